// The skip amount: its prompt on row 23, the answer typed or read from a
// redirected standard input, and the number read from it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "console/keys.h"
#include "headless.h"
#include "meter_fixture.h"
#include "scrmeter/amount_prompt.h"

namespace scrmeter::testing {
namespace {

namespace key = console::key;

TEST(ParseAmount, ReadsLeadingBlanksASignAndDigits) {
  struct {
    const char* answer;
    int want;
  } cases[] = {
      {"", 0},
      {"   ", 0},
      {"abc", 0},
      {"-", 0},
      {"+-5", 0},
      {"42", 42},
      {"  42", 42},
      {"\t7", 7},
      {"+13", 13},
      {"-13", -13},
      {"12abc", 12},
      {"1 2", 1},
      {"007", 7},
      {"- 5", 0},
      {"32767", 32767},
      {"32768", 32767},
      {"-32768", -32768},
      {"-99999999999999999", -32768},
      {"9999999999999999999", 32767},
  };
  for (const auto& c : cases) EXPECT_EQ(parseAmount(c.answer), c.want) << '"' << c.answer << '"';
}

TEST(NextAnswerLine, OneLineAPromptAndTheFirstNineteenCharacters) {
  AmountInput in;
  in.typed = false;
  in.pending = "12\n" + std::string(30, '7') + "9\n\nlast";
  EXPECT_EQ(nextAnswerLine(in), "12");
  EXPECT_EQ(nextAnswerLine(in), std::string(19, '7'));
  EXPECT_EQ(nextAnswerLine(in), "");
  EXPECT_EQ(nextAnswerLine(in), "last");  // a last line without its line end
  EXPECT_EQ(nextAnswerLine(in), std::nullopt);
  EXPECT_EQ(nextAnswerLine(in), std::nullopt);
}

TEST(NextAnswerLine, ReadsAPipeAsItComes) {
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  // A line far longer than a read, then two short ones.
  std::string text = "5" + std::string(100000, ' ') + "x\n-3\n8";
  std::thread writer([&] {
    std::size_t done = 0;
    while (done < text.size()) {
      ssize_t n = ::write(p[1], text.data() + done, std::min<std::size_t>(777, text.size() - done));
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(p[1]);
  });
  AmountInput in;
  in.typed = false;
  in.fd = p[0];
  EXPECT_EQ(nextAnswerLine(in), "5" + std::string(18, ' '));
  EXPECT_LT(in.pending.size(), 8192u);  // the long line was not kept
  EXPECT_EQ(nextAnswerLine(in), "-3");
  EXPECT_EQ(nextAnswerLine(in), "8");
  EXPECT_EQ(nextAnswerLine(in), std::nullopt);
  writer.join();
  ::close(p[0]);
  EXPECT_EQ(in.readError, 0);
}

TEST(NextAnswerLine, AFailedReadEndsTheInputAndIsKept) {
  int fd = ::open("/", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  AmountInput in;
  in.typed = false;
  in.fd = fd;
  EXPECT_EQ(nextAnswerLine(in), std::nullopt);
  EXPECT_EQ(in.readError, EISDIR);
  ::close(fd);
}

// Keeps row 23 of every frame the console shows.
struct RowRecorder : console::HeadlessBackend {
  struct Frame {
    std::string text;
    std::array<console::Cell, console::kCols> cells;
  };
  std::vector<Frame> frames;
  void present(const console::Console& con) override {
    Frame f;
    f.text = console::rowText(con, 23);
    std::copy(con.screen.cells[23], con.screen.cells[23] + console::kCols, f.cells.begin());
    frames.push_back(f);
  }
};

struct PromptTest : MeterTest {
  RowRecorder* recorder = nullptr;
  PromptTest() {
    auto backend = std::make_unique<RowRecorder>();
    recorder = backend.get();
    console::attachBackend(m.con, std::move(backend));
    console::adoptScreen(m.con, before);
  }
};

TEST_F(PromptTest, TypedAnswerIsEchoedBehindTheLabelAndRowComesBack) {
  m.amounts.typed = true;
  startMeter(m);
  console::scriptText(*recorder, "12x");
  console::scriptKeys(*recorder, {key::Backspace});
  console::scriptText(*recorder, "3\r");
  handleKey(m, keyOf('+'));
  EXPECT_EQ(m.state.row * 80 + m.state.col, 123);
  // While typing, the row showed the label in bright white and the answer
  // in the row's own attributes.
  const RowRecorder::Frame* typing = nullptr;
  for (const auto& frame : recorder->frames)
    if (frame.text == "Skip +12x" + std::string(71, ' ')) typing = &frame;
  ASSERT_NE(typing, nullptr);
  for (int c = 0; c < 6; ++c) EXPECT_EQ(typing->cells[c].attr, 0x0F);
  for (int c = 6; c < 80; ++c) EXPECT_EQ(typing->cells[c].attr, before.cells[23][c].attr);
  expectRowAsBefore(23);
  for (int r = 0; r < 23; ++r) expectRowAsBefore(r);
}

TEST_F(PromptTest, TerminalGoneMidAnswerStillGivesTheRowBack) {
  m.amounts.typed = true;
  startMeter(m);
  console::scriptText(*recorder, "7");
  // Looked at before Enter: the next read finds the script used up.
  EXPECT_THROW(askAmount(m.con, m.amounts, "Skip -"), console::Closed);
  // The terminal went away mid-answer; the row is still given back.
  expectRowAsBefore(23);
}

TEST_F(MeterTest, LongTypedAnswerKeepsNineteenCharacters) {
  m.amounts.typed = true;
  startMeter(m);
  console::scriptText(hb, std::string(19, '0') + "1234\r");
  EXPECT_EQ(askAmount(m.con, m.amounts, "Skip +"), 0);
  EXPECT_GE(hb.beeps, 1);
  expectRowAsBefore(23);
}

TEST_F(MeterTest, RedirectedAnswerTakesItsFirstNineteenCharacters) {
  startMeter(m);
  m.amounts.pending = std::string(18, '0') + "1234\n";
  EXPECT_EQ(askAmount(m.con, m.amounts, "Skip +"), 1);
  expectRowAsBefore(23);
  EXPECT_EQ(askAmount(m.con, m.amounts, "Skip +"), 0);  // end of input
}

TEST_F(MeterTest, RowComesBackAfterARefusedSkip) {
  // Wide characters and odd attributes on row 23 survive the prompt too.
  before.cells[23][10] = console::Cell{U'漢', 0x5A};
  before.cells[23][11] = console::Cell{console::kWideTail, 0x5A};
  before.cells[23][12] = console::Cell{0x2591, 0xCE};
  console::adoptScreen(m.con, before);
  startMeter(m);
  m.amounts.pending = "5000\n";
  handleKey(m, keyOf('-'));
  EXPECT_EQ(m.state.row, 0);
  EXPECT_EQ(m.state.col, 0);
  expectRowAsBefore(23);
}

TEST_F(MeterTest, CombiningMarksOnTheRowComeBack) {
  // "café" with its accent as a mark, a wide character with two marks and
  // a blank with one, given back by a typed and by a redirected answer.
  const std::u32string text = U"cafe 漢  ";
  for (int c = 0; c < static_cast<int>(text.size()); ++c) before.cells[23][c].ch = text[c];
  before.cells[23][3].marks = {0x0301};
  before.cells[23][5].marks = {0x0308, 0x0323};
  before.cells[23][6].ch = console::kWideTail;
  before.cells[23][8].marks = {0x0301};
  for (bool typed : {true, false}) {
    console::adoptScreen(m.con, before);
    startMeter(m);
    m.amounts.typed = typed;
    if (typed)
      console::scriptText(hb, "2\r");
    else
      m.amounts.pending = "2\n";
    EXPECT_EQ(askAmount(m.con, m.amounts, "Skip +"), 2);
    expectRowAsBefore(23);
  }
}

}  // namespace
}  // namespace scrmeter::testing
