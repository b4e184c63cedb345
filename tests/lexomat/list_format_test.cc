// The listing's formats line by line, the visible form of a word written to
// a terminal, and the choice between them by what standard output is: a
// terminal (a pseudo-terminal here) gets the controls shown, a file the
// bytes as they are.
#include "lexomat/listing/list_format.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/utf8.h"
#include "lexomat/listing/list_run.h"
#include "temp_files.h"

namespace lexomat {
namespace {

struct LineCase {
  const char* name;
  ListFormat format;
  std::string word;
  bool visible;
  std::string line;
};

TEST(ListFormat, EachFormatWritesItsLine) {
  const std::vector<LineCase> cases = {
      {"tsv as it always was", ListFormat::tsv, "word", false, "7\tword\n"},
      {"tsv keeps a tab in a word", ListFormat::tsv, "a\tb", false, "7\ta\tb\n"},
      {"tsv to a file keeps ESC", ListFormat::tsv, "a\x1b]0;t\x07", false, "7\ta\x1b]0;t\x07\n"},
      {"tsv to a terminal shows ESC and BEL", ListFormat::tsv, "a\x1b]0;t\x07", true,
       "7\ta^[]0;t^G\n"},
      {"csv plain", ListFormat::csv, "word", false, "7,word\r\n"},
      {"csv quotes a comma", ListFormat::csv, "a,b", false, "7,\"a,b\"\r\n"},
      {"csv doubles a quote", ListFormat::csv, "say\"so\"", false, "7,\"say\"\"so\"\"\"\r\n"},
      {"csv leaves a tab unquoted", ListFormat::csv, "a\tb", false, "7,a\tb\r\n"},
      {"csv to a terminal shows the tab", ListFormat::csv, "a\tb", true, "7,a^Ib\r\n"},
      {"json plain", ListFormat::json, "word", false, "{\"word\": \"word\", \"frequency\": 7}\n"},
      {"json escapes", ListFormat::json, "q\"b\\t\tn\x01", false,
       "{\"word\": \"q\\\"b\\\\t\\tn\\u0001\", \"frequency\": 7}\n"},
      {"json keeps valid UTF-8", ListFormat::json, "d\xc3\xa9j\xc3\xa0", false,
       "{\"word\": \"d\xc3\xa9j\xc3\xa0\", \"frequency\": 7}\n"},
      {"json writes a stray byte as its code page 437 letter", ListFormat::json, "caf\x82", false,
       "{\"word\": \"caf\xc3\xa9\", \"frequency\": 7}\n"},
      {"json: a cut character's bytes each as their letter", ListFormat::json, "a\xe2\x80", false,
       "{\"word\": \"a\xce\x93\xc3\x87\", \"frequency\": 7}\n"},
      {"json keeps U+202E for a file", ListFormat::json, "a\xe2\x80\xae", false,
       "{\"word\": \"a\xe2\x80\xae\", \"frequency\": 7}\n"},
      {"json escapes U+202E and DEL for a terminal", ListFormat::json, "a\xe2\x80\xae\x7f", true,
       "{\"word\": \"a\\u202e\\u007f\", \"frequency\": 7}\n"},
  };
  for (const LineCase& c : cases) {
    std::string out;
    appendListingLine(out, c.format, 7, c.word, c.visible);
    EXPECT_EQ(out, c.line) << c.name;
  }
  EXPECT_EQ(listingStart(ListFormat::csv), "frequency,word\r\n");
  EXPECT_EQ(listingStart(ListFormat::tsv), "");
  EXPECT_EQ(listingStart(ListFormat::json), "");
}

TEST(ListFormat, AVisibleWordHoldsNoControlAndEveryOtherCharacterAsItIs) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain", "plain"},
      {"\x1b[2J", "^[[2J"},
      {std::string("a\0b", 3), "a^@b"},
      {"\x7f", "^?"},
      {"\x1f", "^_"},
      {"a\xc2\x85z", "a\\u0085z"},  // NEL, a C1 control
      {"\xc2\x9b"
       "31m",
       "\\u009b31m"},  // CSI in UTF-8
      {"\x9b"
       "31m",
       "\\x9b31m"},  // CSI to an eight-bit terminal
      {"\xe2\x80\xaa\xe2\x80\xae", "\\u202a\\u202e"},
      {"\xe2\x81\xa6x\xe2\x81\xa9", "\\u2066x\\u2069"},
      {"\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad", "\\u202b\\u202c\\u202d"},
      {"\xe2\x80\xaf", "\xe2\x80\xaf"},  // U+202F, no control
      {"\xe2\x81\xa5", "\xe2\x81\xa5"},  // U+2065, none either
      {"caf\xc3\xa9 \xe6\x9d\xb1", "caf\xc3\xa9 \xe6\x9d\xb1"},
      {"\xe9t\xe9", "\xe9t\xe9"},  // Latin-1 bytes, no controls
  };
  for (const auto& [word, shown] : cases) {
    std::string out;
    appendVisible(out, word);
    EXPECT_EQ(out, shown) << word;
  }
}

// Every JSON line is valid UTF-8 and holds no raw control character,
// whatever bytes the word holds.
TEST(ListFormat, JsonIsValidUtf8ForEveryByte) {
  std::string word;
  for (int b = 1; b < 256; ++b) word.push_back(static_cast<char>(b));
  for (const bool visible : {false, true}) {
    std::string line;
    appendListingLine(line, ListFormat::json, 1, word, visible);
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    for (std::size_t i = 0; i < line.size() - 1;) {
      char32_t ch = 0;
      const std::size_t n = base::decodeUtf8(bytes + i, line.size() - i, ch).length;
      ASSERT_GT(n, 0u) << "byte " << i << " of " << line;
      EXPECT_GE(ch, 0x20u) << "a raw control at byte " << i;
      i += n;
    }
  }
}

class ListTerminal : public testing::TempFiles {};

// Runs `lexomat --list ARGS FILE` with standard output on `out`.
void listTo(int out, const std::string& path, std::vector<std::string> args) {
  ListStreams io;
  io.out = out;
  io.err = memfd_create("err", MFD_CLOEXEC);
  args.insert(args.begin(), "--list");
  args.push_back(path);
  runListCommand(args, io);
  close(io.err);
}

// What `lexomat --list ARGS FILE` shows on a terminal (a pseudo-terminal in
// raw mode, so that the bytes come back as written).
std::string shownOnTerminal(const std::string& path, const std::vector<std::string>& args) {
  int master = -1;
  int slave = -1;
  EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios raw;
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  listTo(slave, path, args);
  close(slave);
  fcntl(master, F_SETFL, O_NONBLOCK);
  std::string shown;
  char buf[4096];
  for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;)
    shown.append(buf, static_cast<std::size_t>(n));
  close(master);
  return shown;
}

std::string readAll(int fd) {
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
    text.append(buf, static_cast<std::size_t>(n));
  return text;
}

TEST_F(ListTerminal, ATerminalGetsTheControlsShownAFileTheBytes) {
  const std::string path = file("doc.txt", "title\x1b]0;owned\x07x a\xe2\x80\xaegnp.exe\n");
  for (const std::string format : {"tsv", "csv", "json"}) {
    const std::string shown = shownOnTerminal(path, {"--format", format});
    EXPECT_EQ(shown.find('\x1b'), std::string::npos) << format << ": " << shown;
    EXPECT_EQ(shown.find("\xe2\x80\xae"), std::string::npos) << format << ": " << shown;
    EXPECT_NE(shown.find(format == "json" ? "\\u001b]0;owned\\u0007x" : "^[]0;owned^Gx"),
              std::string::npos)
        << format << ": " << shown;
    EXPECT_NE(shown.find("a\\u202egnp.exe"), std::string::npos) << format << ": " << shown;

    const int memfd = memfd_create("out", MFD_CLOEXEC);
    listTo(memfd, path, {"--format", format});
    lseek(memfd, 0, SEEK_SET);
    const std::string kept = readAll(memfd);
    close(memfd);
    EXPECT_NE(kept.find("a\xe2\x80\xaegnp.exe"), std::string::npos) << format << ": " << kept;
    if (format != "json") {
      EXPECT_NE(kept.find("title\x1b]0;owned\x07x"), std::string::npos) << format << ": " << kept;
    }
  }
  // A partial table on a terminal too; to a file it keeps its bytes (the
  // merge tests read them back).
  const std::string partial = shownOnTerminal(path, {"--partial"});
  EXPECT_EQ(partial.find('\x1b'), std::string::npos) << partial;
  EXPECT_NE(partial.find("title^[]0;owned^Gx"), std::string::npos) << partial;
}

}  // namespace
}  // namespace lexomat
