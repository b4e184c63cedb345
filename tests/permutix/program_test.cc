// The real permutix binary: what it writes where, its exit statuses, and the
// error paths that must neither read input nor write output.
#include "permutix/program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>

#include "permutix/help_text.h"
#include "run_binary.h"

namespace {

using permutix_test::BinaryStreams;
using permutix_test::runPermutixBinary;

std::string blanks(int count) { return std::string(static_cast<size_t>(count), ' '); }

// The help text line by line as the program's users are told it is; line 3
// names the toolkit. The version is the one --version gives.
std::string expectedHelpText() {
  const std::string lines[] = {
      "",
      "permutix V" TEXTKIT_VERSION,
      "textkit: a toolkit of three text utilities",
      "",
      "\"PERMUTIX\" is a filter.. it uses standard i/o.",
      "",
      "Typical usages:",
      "",
      "permutix SEARCH_STR REPLACE_STR < FILENAME > NEWFILE (global search and replace)",
      "permutix STRING SAME_STRING < FILENAME > /dev/null (count char sequence)",
      "permutix '\\r\\n' '\\0' < FILENAME > NEWFILE (strip CR-LFs)",
      "",
      "Strings may be quoted with \"'s. Precede embedded \"'s with \\.",
      "To include the following in string:" + blanks(3) + "Use:",
      "Return character" + blanks(22) + "\\r or \\13",
      "Newline (linefeed)" + blanks(20) + "\\n or \\10",
      "Newpage (formfeed)" + blanks(20) + "\\f or \\12",
      "No" + blanks(2) + "character (nothing)" + blanks(15) +
          "\\0 -- DON'T use this in conjunction",
      blanks(51) + "with other characters",
      "Precede \"'s, spaces, \\'s and any other funnies with \\.",
      "Any character may be represented by \\<decimal val of char>",
  };
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(PermutixHelp, NamesTheVersionThatVersionGives) {
  auto version = runPermutixBinary({"--version"}, BinaryStreams{});
  auto help = runPermutixBinary({}, BinaryStreams{});
  const std::string line = "permutix V" TEXTKIT_VERSION "\n";
  EXPECT_NE(help.errors.find("\n" + line), std::string::npos) << help.errors;
  EXPECT_EQ(version.output.rfind(std::string("permutix (textkit) ") + TEXTKIT_VERSION + "\n", 0),
            0u)
      << version.output;
}

TEST(PermutixHelp, NoLineIsPaddedOrWiderThanATerminal) {
  std::istringstream lines{std::string(permutix::helpText())};
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 80u) << line;
    EXPECT_TRUE(line.empty() || line.back() != ' ') << "padded: '" << line << "'";
  }
}

// The three usage lines, typed into a POSIX shell as they stand with a file
// for FILENAME: the file is left whole, NEWFILE gets the result, and the
// counting form writes nothing but the report.
TEST(PermutixHelp, ItsExamplesRunInAShellWithoutLosingTheFile) {
  std::istringstream lines{std::string(permutix::helpText())};
  std::vector<std::string> examples;
  for (std::string line; std::getline(lines, line);)
    if (line.find(" < FILENAME") != std::string::npos)
      examples.push_back(line.substr(0, line.find(" (")));
  ASSERT_EQ(examples.size(), 3u);
  struct Example {
    std::string search;  // put for the placeholders
    std::string newFile;
    std::string errors;
  };
  const Example wanted[] = {
      {"old new", "a new line\r\nnewer\r\n", "\n2 replacements made."},
      {"old old", "", "\n2 replacements made."},
      {"", "a old lineolder", "\n2 replacements made."},
  };
  const std::string original = "a old line\r\nolder\r\n";
  for (size_t i = 0; i < examples.size(); ++i) {
    textkit_test::TempDir dir("permutix-test");
    permutix_test::writeFile(dir.file("FILENAME"), original);
    std::string command = examples[i];
    for (const char* placeholder : {"SEARCH_STR REPLACE_STR", "STRING SAME_STRING"})
      if (size_t at = command.find(placeholder); at != std::string::npos)
        command.replace(at, std::strlen(placeholder), wanted[i].search);
    command.replace(0, std::strlen("permutix"), permutix_test::permutixPath());
    const std::string shell = "cd '" + dir.path().string() + "' && " + command + " 2>errors";
    ASSERT_EQ(std::system(shell.c_str()), 0) << command;
    EXPECT_EQ(permutix_test::readFile(dir.file("FILENAME")), original) << examples[i];
    if (command.find("NEWFILE") != std::string::npos) {
      EXPECT_EQ(permutix_test::readFile(dir.file("NEWFILE")), wanted[i].newFile) << examples[i];
    }
    EXPECT_EQ(permutix_test::readFile(dir.file("errors")), wanted[i].errors) << examples[i];
  }
}

struct UsageCase {
  const char* what;
  std::vector<std::string> words;
  std::string errors;
};

void PrintTo(const UsageCase& c, std::ostream* out) { *out << c.what; }

const UsageCase kUsageCases[] = {
    {"no words", {}, expectedHelpText()},
    {"one word", {"abc"}, expectedHelpText()},
    {"four words", {"a", "b", "c", "d"}, expectedHelpText()},
    {"an empty search string from quotes", {"\"\"", "x"}, expectedHelpText()},
    {"an empty search string from \\0", {"\\0", "x"}, expectedHelpText()},
    {"an empty search word", {"", "x"}, expectedHelpText()},
    {"a single word that only looks like an option", {"-h"}, expectedHelpText()},
    {"--help with more words", {"--help", "a", "b", "c"}, expectedHelpText()},
    {"an unclosed quote", {"\"abc", "x"}, "\nMissing \""},
    {"an escaped closing quote at the end", {"a", "\"b\\\""}, "\nMissing \""},
};

class PermutixUsage : public testing::TestWithParam<UsageCase> {};

// The help text and the missing-quote message go to standard error alone,
// exactly; the exit status is 1; not one byte of input is read.
TEST_P(PermutixUsage, TellsOnStandardErrorAndReadsNothing) {
  const UsageCase& c = GetParam();
  BinaryStreams streams;
  streams.input = "some input that must stay unread\n";
  auto run = runPermutixBinary(c.words, streams);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.errors, c.errors);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.inputOffset, 0) << "input was read";
}

INSTANTIATE_TEST_SUITE_P(Table, PermutixUsage, testing::ValuesIn(kUsageCases));

// Exactly "--help" or "--version" as the only word: the text asked for on
// standard output, status 0, and still no input read.
TEST(PermutixAskedTexts, HelpAndVersionGoToStandardOutput) {
  struct Asked {
    const char* word;
    std::vector<std::string> mustHold;
  };
  const Asked cases[] = {
      {"--help",
       {"Usage: permutix SEARCH REPLACE", "permutix '\\r\\n' '\\n' < dos.txt > unix.txt",
        "> /dev/null", "Never redirect the output into the file being read", "--in-place",
        "--pairs", "--dry-run", "man permutix"}},
      {"--version", {"permutix (textkit) "}},
  };
  for (const Asked& c : cases) {
    BinaryStreams streams;
    streams.input = "input that must stay unread";
    auto run = runPermutixBinary({c.word}, streams);
    EXPECT_EQ(run.exitStatus, 0) << c.word;
    EXPECT_EQ(run.errors, "") << c.word;
    EXPECT_EQ(run.inputOffset, 0) << c.word << ": input was read";
    ASSERT_FALSE(run.output.empty()) << c.word;
    EXPECT_EQ(run.output.back(), '\n') << c.word;
    for (const std::string& text : c.mustHold)
      EXPECT_NE(run.output.find(text), std::string::npos) << c.word << " lacks: " << text;
  }
}

TEST(PermutixAskedTexts, TheUsageTextFitsAnEightyColumnTerminal) {
  BinaryStreams streams;
  auto run = runPermutixBinary({"--help"}, streams);
  size_t start = 0;
  while (start < run.output.size()) {
    size_t end = run.output.find('\n', start);
    EXPECT_LE(end - start, 80u) << run.output.substr(start, end - start);
    start = end + 1;
  }
}

TEST(PermutixAskedTexts, AFailedWriteIsReported) {
  int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  BinaryStreams streams;
  streams.outputFd = full;
  auto run = runPermutixBinary({"--help"}, streams);
  ::close(full);
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.errors, "permutix: write error: No space left on device\n");
}

// What a person at a terminal is told beyond the design's texts, in-process
// with the terminal flags set: the warning for a third string only with the
// input at a terminal, the report's line break only with standard error at
// one.
TEST(PermutixAtATerminal, WarnsOfAThirdStringAndEndsTheReportLine) {
  struct TerminalCase {
    std::vector<std::string_view> words;
    bool inputIsTerminal;
    bool errorIsTerminal;
    std::string errors;
  };
  const std::string warning =
      "permutix: the third string 'file.txt' is ignored; permutix reads standard input\n";
  const TerminalCase cases[] = {
      {{"a", "b", "file.txt"}, true, false, warning + "\n1 replacements made."},
      {{"a", "b", "file.txt"}, false, false, "\n1 replacements made."},
      {{"a", "b", "file.txt"}, false, true, "\n1 replacements made.\n"},
      {{"a", "b", "file.txt"}, true, true, warning + "\n1 replacements made.\n"},
      {{"a", "b"}, true, false, "\n1 replacements made."},
      {{"a", "b"}, true, true, "\n1 replacements made.\n"},
  };
  for (const TerminalCase& c : cases) {
    textkit_test::TempDir dir("permutix-test");
    permutix_test::writeFile(dir.file("in"), "xay");
    permutix::ProgramStreams streams;
    streams.inputFd = ::open(dir.file("in").c_str(), O_RDONLY | O_CLOEXEC);
    streams.outputFd = ::open(dir.file("out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    streams.errorFd = ::open(dir.file("err").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    streams.inputIsTerminal = c.inputIsTerminal;
    streams.errorIsTerminal = c.errorIsTerminal;
    int status = permutix::runPermutix(c.words, streams);
    for (int fd : {streams.inputFd, streams.outputFd, streams.errorFd}) ::close(fd);
    std::string what = std::to_string(c.words.size()) + " words, input terminal " +
                       std::to_string(c.inputIsTerminal) + ", error terminal " +
                       std::to_string(c.errorIsTerminal);
    EXPECT_EQ(status, 0) << what;
    EXPECT_EQ(permutix_test::readFile(dir.file("out")), "xby") << what;
    EXPECT_EQ(permutix_test::readFile(dir.file("err")), c.errors) << what;
  }
}

TEST(PermutixAtATerminal, TheWarningShowsUnprintableBytesAsEscapes) {
  EXPECT_EQ(permutix::ignoredStringWarning("a\tb\xff"),
            "permutix: the third string 'a\\9b\\255' is ignored; permutix reads standard input\n");
}

TEST(PermutixRun, FiltersAndReportsTheTally) {
  BinaryStreams streams;
  streams.input = "one\r\ntwo\r\nthree\r\n";
  auto run = runPermutixBinary({"\\r\\n", "\\0"}, streams);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.output, "onetwothree");
  EXPECT_EQ(run.errors, "\n3 replacements made.");
}

TEST(PermutixRun, AThirdStringIsIgnored) {
  BinaryStreams streams;
  streams.input = "a b c";
  auto run = runPermutixBinary({"\"b c\"", "X", "ignored"}, streams);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.output, "a X");
  EXPECT_EQ(run.errors, "\n1 replacements made.");
}

TEST(PermutixRun, EmptyInputGivesNothingAndAZeroTally) {
  auto run = runPermutixBinary({"abc", "x"}, BinaryStreams{});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, "\n0 replacements made.");
}

TEST(PermutixRun, EveryByteValueGoesThroughUnchanged) {
  BinaryStreams streams;
  for (int b = 0; b < 256; ++b) streams.input += static_cast<char>(b);
  auto run = runPermutixBinary({"\\255", "\\0"}, streams);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.output, streams.input.substr(0, 255));
  EXPECT_EQ(run.errors, "\n1 replacements made.");
}

TEST(PermutixRun, TheTallyIsNotLimitedTo32Bits) {
  EXPECT_EQ(permutix::replacementReport(5'000'000'000ULL), "\n5000000000 replacements made.");
}

// With a pipe on both sides, each line's result arrives while permutix still
// waits for more input.
TEST(PermutixRun, ShowsEachLineBeforeTheInputEnds) {
  int toPermutix[2], fromPermutix[2];
  ASSERT_EQ(::pipe2(toPermutix, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(fromPermutix, O_CLOEXEC), 0);
  textkit_test::TempDir dir("permutix-test");
  int errorFd = ::open(dir.file("errors").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  pid_t pid = permutix_test::startPermutixBinary({"cat", "dog"}, toPermutix[0], fromPermutix[1],
                                                 errorFd, false);
  ::close(toPermutix[0]);
  ::close(fromPermutix[1]);
  ::close(errorFd);
  ::fcntl(fromPermutix[0], F_SETFL, O_NONBLOCK);

  auto readLine = [&](const std::string& expected) {
    std::string got;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (got.size() < expected.size() && std::chrono::steady_clock::now() < deadline) {
      char buffer[256];
      ssize_t n = ::read(fromPermutix[0], buffer, sizeof buffer);
      if (n > 0)
        got.append(buffer, static_cast<size_t>(n));
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(got, expected);
  };
  ASSERT_EQ(::write(toPermutix[1], "a cat sat\n", 10), 10);
  readLine("a dog sat\n");
  ASSERT_EQ(::write(toPermutix[1], "cats\n", 5), 5);
  readLine("dogs\n");
  ::close(toPermutix[1]);
  int status = permutix_test::waitWithDeadline(pid, 30);
  ::close(fromPermutix[0]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(permutix_test::readFile(dir.file("errors")), "\n2 replacements made.");
}

// The process state letter from /proc (R, S, Z...), or 0 once it is gone.
char processState(pid_t pid) {
  std::string stat = permutix_test::readFile("/proc/" + std::to_string(pid) + "/stat");
  size_t end = stat.rfind(')');
  return end == std::string::npos || end + 2 >= stat.size() ? 0 : stat[end + 2];
}

// An input left non-blocking by whoever started permutix is waited on, not
// taken for a read error.
TEST(PermutixRun, WaitsOnANonBlockingInput) {
  int toPermutix[2];
  ASSERT_EQ(::pipe2(toPermutix, O_CLOEXEC | O_NONBLOCK), 0);
  textkit_test::TempDir dir("permutix-test");
  int output = ::open(dir.file("out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  int errorFd = ::open(dir.file("errors").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  pid_t pid =
      permutix_test::startPermutixBinary({"cat", "dog"}, toPermutix[0], output, errorFd, false);
  ::close(toPermutix[0]);
  ::close(output);
  ::close(errorFd);
  // Let it find the pipe empty first: it must be asleep waiting, not gone.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  char state = processState(pid);
  while (state != 'S' && state != 'Z' && state != 0 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    state = processState(pid);
  }
  if (state != 'S') {
    ::close(toPermutix[1]);
    permutix_test::waitWithDeadline(pid, 30);
    FAIL() << "permutix did not wait for input; process state " << state;
  }
  ASSERT_EQ(::write(toPermutix[1], "a cat\n", 6), 6);
  ::close(toPermutix[1]);
  int status = permutix_test::waitWithDeadline(pid, 30);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(permutix_test::readFile(dir.file("out")), "a dog\n");
  EXPECT_EQ(permutix_test::readFile(dir.file("errors")), "\n1 replacements made.");
}

}  // namespace
