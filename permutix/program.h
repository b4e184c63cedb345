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
  // What the descriptors are connected to. A person waiting at a terminal
  // is told what scripts reading a redirected stream are not.
  bool inputIsTerminal = false;  // a third string gets a warning
  bool errorIsTerminal = false;  // the report ends with a line break
};

// Runs permutix over the command words (the arguments after the program's
// name) and returns its exit status. Messages go to the error stream only;
// nothing is read and nothing written to the output unless the filter runs,
// except for the two words that ask for a text: "--help" writes the usage
// text and "--version" the version to the output, with exit status 0.
int runPermutix(std::span<const std::string_view> words, const ProgramStreams& streams);

// The report written after a completed run: "\n<tally> replacements made.",
// and a line break after it for a terminal, so the prompt starts a line.
std::string replacementReport(uint64_t replaceTally, bool forTerminal = false);

// The one-line warning for an ignored third string, with bytes that are not
// printable ASCII shown as permutix's decimal escapes.
std::string ignoredStringWarning(std::string_view ignored);

// "permutix (textkit) <version>\n" and the licence line
std::string versionText();

}  // namespace permutix
