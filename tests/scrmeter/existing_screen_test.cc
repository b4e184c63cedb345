// Taking the screen over from tmux, GNU screen and kitty: each source run as
// a program of its own, with a stand-in on the PATH that answers, hangs,
// floods, refuses or fails.
#include "scrmeter/existing_screen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "scrmeter/screen_hardcopy.h"
#include "scrmeter/source_command.h"
#include "temp_dir.h"

namespace scrmeter {
namespace {

namespace fs = std::filesystem;

struct FakeTmux : ::testing::Test {
  textkit_test::TempDir made{"scrmeter-tmux"};
  const fs::path& dir = made.path();
  std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";

  FakeTmux() { ::setenv("PATH", (dir.string() + ":" + savedPath).c_str(), 1); }
  ~FakeTmux() override { ::setenv("PATH", savedPath.c_str(), 1); }
  // Makes `program` the shell script `body`.
  void programIs(const std::string& program, const std::string& body) {
    fs::path script = dir / program;
    std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(script, fs::perms::owner_all);
  }
  void tmuxIs(const std::string& body) { programIs("tmux", body); }
};

TEST_F(FakeTmux, RunsTheCaptureWithItsArgumentsAndReadsItsOutput) {
  tmuxIs("printf 'args:'; printf ' [%s]' \"$@\"; printf '\\n'");
  auto text = capturePane("%7 ; rm -rf /", 5000, 1 << 20);
  ASSERT_TRUE(text.has_value());
  // Run directly: the pane name reaches tmux as one argument, untouched.
  EXPECT_EQ(*text, "args: [capture-pane] [-p] [-e] [-t] [%7 ; rm -rf /]\n");
}

TEST_F(FakeTmux, AHungTmuxIsStoppedInTime) {
  tmuxIs("printf 'partial'; exec sleep 30");
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(capturePane("%1", 300, 1 << 20).has_value());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(FakeTmux, AFloodIsCutOff) {
  tmuxIs("exec yes");
  EXPECT_FALSE(capturePane("%1", 5000, 1 << 16).has_value());
}

TEST_F(FakeTmux, AFailedCaptureGivesNothing) {
  tmuxIs("echo 'no server'; exit 1");
  EXPECT_FALSE(capturePane("%1", 5000, 1 << 20).has_value());
  fs::remove(dir / "tmux");
  ::setenv("PATH", dir.c_str(), 1);  // no tmux at all
  EXPECT_FALSE(capturePane("%1", 5000, 1 << 20).has_value());
}

TEST_F(FakeTmux, InsideTmuxThePaneIsTakenOver) {
  tmuxIs("printf '\\033[31mred\\n'");
  ::setenv("TMUX", "/tmp/fake,1,0", 1);
  ::setenv("TMUX_PANE", "%1", 1);
  ExistingScreen screen = readExistingScreen();
  ::unsetenv("TMUX");
  ::unsetenv("TMUX_PANE");
  EXPECT_EQ(screen.source, ScreenSource::tmux);
  EXPECT_EQ(screen.screen.cells[24][0].ch, U'r');
  EXPECT_EQ(screen.screen.cells[24][0].attr, 0x04);
  EXPECT_TRUE(screen.screen.known[0][0]);
}

// ---- GNU screen: a hardcopy into a private file ----

// A stand-in `screen` that, like the real one, writes the hardcopy from
// another process after the command has ended: the file named by its last
// argument gets `text` (after `delay` seconds), behind a line that tells
// the arguments and the modes of the file and its directory.
struct FakeScreen : FakeTmux {
  fs::path tmp = dir / "tmp";
  std::string savedTmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
  FakeScreen() {
    fs::create_directory(tmp);
    ::setenv("TMPDIR", tmp.c_str(), 1);
    ::unsetenv("TMUX");
  }
  ~FakeScreen() override {
    if (savedTmp.empty())
      ::unsetenv("TMPDIR");
    else
      ::setenv("TMPDIR", savedTmp.c_str(), 1);
  }
  void writesLater(const std::string& text, const std::string& delay = "0.2") {
    programIs("screen",
              "for last; do :; done\n"
              "args=$(printf ' [%s]' \"$@\")\n"
              "modes=\"$(stat -c %a \"$(dirname \"$last\")\") $(stat -c %a \"$last\")\"\n"
              "(sleep " +
                  delay + "; printf 'args:%s modes %s\\n" + text +
                  "' \"$args\" \"$modes\" >\"$last\") >/dev/null 2>&1 &");
  }
  bool tmpIsEmpty() const { return fs::is_empty(tmp); }
};

TEST_F(FakeScreen, TheWindowIsCopiedThroughAPrivateFileThatIsRemoved) {
  writesLater("first row\\nsecond");
  auto deadline = SourceClock::now() + std::chrono::seconds(5);
  auto text = readScreenHardcopy("123.pts-0.host", "2", deadline, 1 << 20);
  ASSERT_TRUE(text.has_value());
  const std::regex want(
      "args: \\[-S\\] \\[123\\.pts-0\\.host\\] \\[-p\\] \\[2\\] \\[-X\\] "
      "\\[hardcopy\\] \\[" +
      tmp.string() +
      "/scrmeter-[A-Za-z0-9]{6}/hardcopy\\] "
      "modes 700 600\nfirst row\nsecond");
  EXPECT_TRUE(std::regex_match(*text, want)) << *text;
  EXPECT_TRUE(tmpIsEmpty());
}

TEST_F(FakeScreen, WithoutAWindowNumberNoneIsNamed) {
  writesLater("x", "0");
  auto text = readScreenHardcopy("s", "", SourceClock::now() + std::chrono::seconds(5), 1 << 20);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->rfind("args: [-S] [s] [-X] [hardcopy] [", 0), 0u) << *text;
}

TEST_F(FakeScreen, NoCopyInTimeHungOrTooBigGivesNothingAndLeavesNothing) {
  struct {
    const char* what;
    std::string body;
    std::size_t maxBytes;
  } cases[] = {
      {"never written", "exit 0", 1 << 20},
      {"screen fails", "echo 'No screen session found.'; exit 1", 1 << 20},
      {"screen hangs", "exec sleep 30", 1 << 20},
      {"too big", "for last; do :; done; (yes | head -c 100000 >\"$last\") >/dev/null 2>&1 &",
       1000},
  };
  for (const auto& c : cases) {
    programIs("screen", c.body);
    auto start = SourceClock::now();
    auto text = readScreenHardcopy("s", "0", start + std::chrono::milliseconds(400), c.maxBytes);
    EXPECT_FALSE(text.has_value()) << c.what;
    EXPECT_LT(SourceClock::now() - start, std::chrono::seconds(3)) << c.what;
    EXPECT_TRUE(tmpIsEmpty()) << c.what;
  }
}

TEST_F(FakeScreen, InsideScreenTheTextIsTakenOverWithoutColours) {
  writesLater("\\033[31mred text");
  ::setenv("STY", "77.session", 1);
  ::setenv("WINDOW", "0", 1);
  ExistingScreen screen = readExistingScreen();
  ::unsetenv("STY");
  ::unsetenv("WINDOW");
  EXPECT_EQ(screen.source, ScreenSource::gnuScreen);
  // The last line of the copy is the bottom row; nothing of it is known, so
  // nothing is redrawn, but its characters are there for the copy.
  EXPECT_EQ(screen.screen.cells[24][0].ch, U'r');
  EXPECT_EQ(screen.screen.cells[24][7].ch, U't');
  for (int r = 0; r < console::kRows; ++r)
    for (int c = 0; c < console::kCols; ++c) {
      ASSERT_FALSE(screen.screen.known[r][c]);
      ASSERT_EQ(screen.screen.cells[r][c].attr, 0x07);
    }
}

// ---- kitty: get-text over its remote control ----

TEST_F(FakeTmux, KittyIsAskedForItsOwnWindowsScreenWithColours) {
  programIs("kitty", "printf 'args:'; printf ' [%s]' \"$@\"; printf '\\n'");
  auto text = kittyText("5", 5000, 1 << 20);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text,
            "args: [@] [get-text] [--match] [id:5] [--extent] [screen] [--ansi] "
            "[--add-wrap-markers]\n");
}

TEST_F(FakeTmux, InsideKittyTheScreenIsTakenOverAndARefusalFallsBack) {
  ::unsetenv("TMUX");
  ::unsetenv("STY");
  ::setenv("KITTY_WINDOW_ID", "1", 1);
  programIs("kitty", "printf '\\033[m\\033[32mgreen\\033[39m\\n'");
  ExistingScreen screen = readExistingScreen();
  EXPECT_EQ(screen.source, ScreenSource::kitty);
  EXPECT_EQ(screen.screen.cells[24][0].ch, U'g');
  EXPECT_EQ(screen.screen.cells[24][0].attr, 0x02);
  EXPECT_TRUE(screen.screen.known[24][0]);
  // With remote control not allowed, kitty says so and fails: the cells
  // stay unknown (the test runs on no virtual console).
  programIs("kitty", "echo 'Error: Remote control is disabled' >&2; exit 1");
  screen = readExistingScreen();
  ::unsetenv("KITTY_WINDOW_ID");
  if (screen.source != ScreenSource::linuxConsole) {
    EXPECT_EQ(screen.source, ScreenSource::unknown);
    EXPECT_FALSE(screen.screen.known[24][0]);
  }
}

TEST(UnknownScreen, EveryCellIsAnUnknownBlank) {
  console::Screen s = unknownScreen();
  for (int r = 0; r < console::kRows; ++r)
    for (int c = 0; c < console::kCols; ++c) {
      ASSERT_FALSE(s.known[r][c]);
      ASSERT_EQ(s.cells[r][c], (console::Cell{U' ', 0x07}));
    }
}

}  // namespace
}  // namespace scrmeter
