// permutix's memory does not grow with its input: the real program filters
// 1 MiB and then 200 MiB fed through a pipe, and the peak resident size the
// kernel reports for each run must be the same within a small margin.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct FilterRun {
  int exitStatus = -1;
  long peakKiB = 0;    // ru_maxrss of the program
  std::string errors;  // its standard error
};

// Runs permutix with `words`, writing `total` bytes made of `line` repeated
// into its standard input; its output goes to /dev/null.
FilterRun runWithInput(const std::vector<std::string>& words, const std::string& line,
                       std::uint64_t total) {
  FilterRun run;
  int input[2];
  if (pipe(input) != 0) return run;
  char errorsName[] = "/tmp/textkit-permutix-errors-XXXXXX";
  const int errors = mkstemp(errorsName);
  if (errors < 0) return run;
  unlink(errorsName);

  const pid_t child = fork();
  if (child < 0) return run;
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(input[0], 0) < 0 || dup2(null, 1) < 0 || dup2(errors, 2) < 0) _exit(126);
    close(input[0]);
    close(input[1]);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(PERMUTIX_BINARY));
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    execv(PERMUTIX_BINARY, argv.data());
    _exit(127);
  }
  close(input[0]);

  // The generator: whole copies of the line, in writes of about 64 KiB.
  std::string block;
  while (block.size() < 64 * 1024) block += line;
  std::uint64_t sent = 0;
  while (sent < total) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), total - sent));
    const ssize_t n = write(input[1], block.data(), want);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    sent += static_cast<std::uint64_t>(n);
  }
  close(input[1]);

  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return run;
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.peakKiB = usage.ru_maxrss;
  char buf[256];
  lseek(errors, 0, SEEK_SET);
  for (ssize_t n; (n = read(errors, buf, sizeof buf)) > 0;)
    run.errors.append(buf, static_cast<std::size_t>(n));
  close(errors);
  return run;
}

std::string report(std::uint64_t tally) {
  return "\n" + std::to_string(tally) + " replacements made.";
}

TEST(Memory, PeakDoesNotGrowWithTheInput) {
  // The generator's writes fail rather than kill the test if permutix dies.
  signal(SIGPIPE, SIG_IGN);
  struct Workload {
    const char* what;
    const char* key;  // in the names of the recorded figures
    std::vector<std::string> words;
    std::uint64_t perLine;  // replacements in one line
  };
  const std::string line = "a line of text, with a line end as DOS writes it\r\n";  // 50 bytes
  ASSERT_EQ(line.size(), 50u);
  const std::vector<Workload> workloads = {
      {"replace a word", "replace", {"line", "LINE"}, 2},
      {"delete every CR-LF", "delete", {"\\r\\n", "\\0"}, 1},
      {"eight pairs in one pass",
       "pairs",
       {"--pairs", "line", "LINE", "text", "TEXT", "DOS", "Dos", "end", "END", "writes", "wrote",
        "of", "OF", "with", "WITH", "\\r\\n", "\\n"},
       9},
      // Short words, found inside others too: the output of whole groups
      // of positions made at once.
      {"eight bare words in one pass",
       "bare",
       {"--pairs", "a", "an", "e", "E", "in", "IN", "of", "off", "t", "tt", "DOS", "Dos", "is",
        "was", "\\r\\n", "\\n"},
       18},
  };
  constexpr std::uint64_t kSmall = 1ull << 20;
  constexpr std::uint64_t kLarge = 200ull << 20;
  for (const Workload& w : workloads) {
    SCOPED_TRACE(w.what);
    // Whole lines only, so that the tally is known.
    const std::uint64_t smallBytes = kSmall / line.size() * line.size();
    const std::uint64_t largeBytes = kLarge / line.size() * line.size();
    const FilterRun small = runWithInput(w.words, line, smallBytes);
    const FilterRun large = runWithInput(w.words, line, largeBytes);
    ASSERT_EQ(small.exitStatus, 0) << small.errors;
    ASSERT_EQ(large.exitStatus, 0) << large.errors;
    EXPECT_EQ(small.errors, report(smallBytes / line.size() * w.perLine));
    EXPECT_EQ(large.errors, report(largeBytes / line.size() * w.perLine));
    std::printf("permutix, %s: peak %ld KiB for 1 MiB, %ld KiB for 200 MiB\n", w.what,
                small.peakKiB, large.peakKiB);
    RecordProperty(std::string("peak_kib_1MiB_") + w.key, std::to_string(small.peakKiB));
    RecordProperty(std::string("peak_kib_200MiB_") + w.key, std::to_string(large.peakKiB));
    EXPECT_LE(large.peakKiB, small.peakKiB + 1024)
        << "200 times the input took " << large.peakKiB - small.peakKiB << " KiB more";
  }
}

}  // namespace
