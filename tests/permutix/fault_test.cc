// permutix under faults: output that cannot be written, input that cannot be
// read, a reader that goes away, and one enormous line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "run_binary.h"

namespace {

using permutix_test::BinaryStreams;
using permutix_test::runPermutixBinary;
using textkit_test::TempDir;

TEST(PermutixFaults, OutputOnDevFullFailsWithTheMessage) {
  int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  BinaryStreams streams;
  streams.input = "a line to filter\n";
  streams.outputFd = full;
  auto run = runPermutixBinary({"line", "row"}, streams);
  ::close(full);
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.errors, "permutix: write error: No space left on device\n")
      << "no report after a failed write";
}

TEST(PermutixFaults, AClosedStandardOutputFailsWithTheMessage) {
  BinaryStreams streams;
  streams.input = "abc";
  streams.outputFd = -1;
  auto run = runPermutixBinary({"b", "x"}, streams);
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.errors, "permutix: write error: Bad file descriptor\n");
}

TEST(PermutixFaults, ADirectoryAsStandardInputIsAReadError) {
  TempDir dir("permutix-test");
  int directory = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(directory, 0);
  BinaryStreams streams;
  streams.inputFd = directory;
  auto run = runPermutixBinary({"a", "b"}, streams);
  ::close(directory);
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, "permutix: read error: Is a directory\n");
}

// A reader that takes a few bytes and goes away, as `permutix a b < big |
// head -c 10` does: permutix ends at once and quietly, killed by SIGPIPE as
// filters are, or, where SIGPIPE is ignored, with status 2 and no message.
void readAFewBytesThenGoAway(bool sigpipeIgnored) {
  TempDir dir("permutix-test");
  std::string big;
  while (big.size() < 8 * 1024 * 1024) big += "a line of text for a reader that leaves early\n";
  permutix_test::writeFile(dir.file("big"), big);
  int input = ::open(dir.file("big").c_str(), O_RDONLY | O_CLOEXEC);
  int errors = ::open(dir.file("errors").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  int pipeFds[2];
  ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
  pid_t pid = permutix_test::startPermutixBinary({"line", "LINE"}, input, pipeFds[1], errors,
                                                 sigpipeIgnored);
  ::close(pipeFds[1]);
  ::close(input);
  ::close(errors);
  char first[10];
  size_t got = 0;
  while (got < sizeof first) {
    ssize_t n = ::read(pipeFds[0], first + got, sizeof first - got);
    ASSERT_GT(n, 0);
    got += static_cast<size_t>(n);
  }
  ::close(pipeFds[0]);
  int status = permutix_test::waitWithDeadline(pid, 60);
  EXPECT_EQ(std::string(first, 10), "a LINE of ");
  if (sigpipeIgnored) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << "status " << status;
  } else {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << "status " << status;
  }
  EXPECT_EQ(permutix_test::readFile(dir.file("errors")), "") << "a reader going away is no error";
}

TEST(PermutixFaults, AReaderThatGoesAwayEndsTheFilterQuietly) { readAFewBytesThenGoAway(false); }

TEST(PermutixFaults, AReaderThatGoesAwayWithSigpipeIgnoredEndsQuietly) {
  readAFewBytesThenGoAway(true);
}

// Reads exactly `length` bytes, or fewer at the end of the file.
std::string readExactly(int fd, size_t length) {
  std::string bytes(length, '\0');
  size_t got = 0;
  while (got < length) {
    ssize_t n = ::read(fd, bytes.data() + got, length - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

// One line of 100 MiB with no line end, with occurrences split across read
// boundaries in every way: streamed through in fixed memory, nothing lost.
TEST(PermutixFaults, OneLineOf100MiBWithNoLineEnd) {
  TempDir dir("permutix-test");
  // The file is 100 chunks of 1 MiB: "z", a body, "xy". Each chunk's "xy"
  // and the next one's "z" make an occurrence across the chunks; the body
  // holds more, some split across the 256 KiB reads.
  const size_t chunkSize = 1024 * 1024;
  const int chunks = 100;
  std::string chunk(chunkSize, 'a');
  chunk[0] = 'z';
  chunk.replace(chunkSize - 2, 2, "xy");
  size_t perChunk = 0;
  for (size_t at = 1000; at + 3 < chunkSize - 2; at += 65536, ++perChunk)
    chunk.replace(at, 3, "xyz");
  for (size_t at : {256 * 1024 - 1, 512 * 1024 - 2, 768 * 1024 - 1}) {
    chunk.replace(at, 3, "xyz");
    ++perChunk;
  }
  std::string body = chunk.substr(1, chunkSize - 3);
  std::string filteredBody;
  for (size_t at = 0; at < body.size();) {
    if (body.compare(at, 3, "xyz") == 0) {
      filteredBody += 'Q';
      at += 3;
    } else {
      filteredBody += body[at++];
    }
  }
  {
    int out = ::open(dir.file("line").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(out, 0);
    for (int i = 0; i < chunks; ++i)
      ASSERT_EQ(::write(out, chunk.data(), chunk.size()), static_cast<ssize_t>(chunk.size()));
    ::close(out);
  }

  int input = ::open(dir.file("line").c_str(), O_RDONLY | O_CLOEXEC);
  int output = ::open(dir.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  BinaryStreams streams;
  streams.inputFd = input;
  streams.outputFd = output;
  auto run = runPermutixBinary({"xyz", "Q"}, streams, 120);
  ::close(input);
  ::close(output);
  EXPECT_EQ(run.exitStatus, 0);
  uint64_t expectedTally = perChunk * chunks + (chunks - 1);
  EXPECT_EQ(run.errors, "\n" + std::to_string(expectedTally) + " replacements made.");

  int result = ::open(dir.file("out").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(result, 0);
  EXPECT_EQ(readExactly(result, 1), "z");
  for (int i = 0; i < chunks - 1; ++i)
    ASSERT_EQ(readExactly(result, filteredBody.size() + 1), filteredBody + "Q") << "chunk " << i;
  EXPECT_EQ(readExactly(result, filteredBody.size() + 2), filteredBody + "xy");
  EXPECT_EQ(readExactly(result, 1), "") << "nothing after the end";
  ::close(result);
}

}  // namespace
