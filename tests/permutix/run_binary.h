// Running the real permutix binary with its standard streams set up the way
// a test needs them (its files in a textkit_test::TempDir).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "temp_dir.h"

namespace permutix_test {

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& content);

// Where the program's standard input and output come from and go to. A
// descriptor of -1 means "closed"; -2 means "a temporary file" (input: holding
// `input`; output: captured into the result).
struct BinaryStreams {
  int inputFd = -2;
  std::string input;
  int outputFd = -2;
  bool sigpipeIgnored = false;  // start with SIGPIPE ignored instead of default
};

struct BinaryRun {
  int exitStatus = -1;    // -1 when ended by a signal
  int killedBy = 0;       // the signal, if any
  std::string output;     // captured standard output (when captured)
  std::string errors;     // captured standard error
  off_t inputOffset = 0;  // how far the input file was read (when a temporary file)
};

// The path of the permutix binary under test.
std::string permutixPath();

// Runs permutix with `words` after its name; waits at most `deadlineSeconds`
// (then kills it and fails the test).
BinaryRun runPermutixBinary(const std::vector<std::string>& words, const BinaryStreams& streams,
                            int deadlineSeconds = 60);

// Starts permutix without waiting; the caller owns the returned pid.
pid_t startPermutixBinary(const std::vector<std::string>& words, int inputFd, int outputFd,
                          int errorFd, bool sigpipeIgnored);

// Waits for `pid` with a deadline; returns the wait status, or kills the
// process and returns -1 when the deadline passes.
int waitWithDeadline(pid_t pid, int deadlineSeconds);

}  // namespace permutix_test
