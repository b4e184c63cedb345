// The whole permutix run: decode the command words, then show the help text
// or the missing-quote message, or run the filter and report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "permutix/filter.h"

namespace permutix {

inline constexpr int kExitCompleted = 0;
inline constexpr int kExitUsage = 1;   // help text or missing-quote message
inline constexpr int kExitFailed = 2;  // reading or writing failed

struct ProgramStreams {
  int inputFd = 0;
  int outputFd = 1;
  int errorFd = 2;
  size_t blockSize = kDefaultBlockSize;
};

// Runs permutix over the command words (the arguments after the program's
// name) and returns its exit status. Messages go to the error stream only;
// nothing is read and nothing written to the output unless the filter runs.
int runPermutix(std::span<const std::string_view> words, const ProgramStreams& streams);

// The report written after a completed run: "\n<tally> replacements made."
std::string replacementReport(uint64_t replaceTally);

}  // namespace permutix
