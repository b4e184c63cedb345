#include "permutix/program.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "permutix/decode.h"
#include "permutix/filter_streams.h"
#include "permutix/help_text.h"

namespace permutix {

namespace {

// Messages are best effort: with standard error gone there is nowhere left
// to say anything, and the exit status still tells.
void tell(const ProgramStreams& streams, std::string_view text) {
  (void)writeAllToFd(streams.errorFd, text.data(), text.size());
}

int fail(const ProgramStreams& streams, std::string_view what, int errorNumber) {
  std::string message = "permutix: ";
  message += what;
  message += ": ";
  message += std::strerror(errorNumber);
  message += '\n';
  tell(streams, message);
  return kExitFailed;
}

}  // namespace

std::string replacementReport(uint64_t replaceTally) {
  return "\n" + std::to_string(replaceTally) + " replacements made.";
}

int runPermutix(std::span<const std::string_view> words, const ProgramStreams& streams) {
  DecodedStrings decoded;
  int result = decodeStrings(words, decoded);
  if (result == kDecodeMissingQuote) {
    tell(streams, kMissingQuoteMessage);
    return kExitUsage;
  }
  // An empty search string would match everywhere without ever consuming
  // input; it gets the help text like a wrong number of strings.
  if (result != 2 && result != 3) {
    tell(streams, helpText());
    return kExitUsage;
  }
  if (decoded.strings[0].empty()) {
    tell(streams, helpText());
    return kExitUsage;
  }

  FilterSettings settings;
  settings.searchStr = decoded.strings[0];
  settings.replaceStr = decoded.strings[1];
  // Reading at least a search string's worth at a time keeps a very long
  // search string from making every read move it along again.
  settings.blockSize = std::max(streams.blockSize, settings.searchStr.size());
  FilterOutcome outcome = runFilter(settings, fdStreams(streams.inputFd, streams.outputFd));
  switch (outcome.status) {
    case FilterStatus::completed:
      tell(streams, replacementReport(outcome.replaceTally));
      return kExitCompleted;
    case FilterStatus::readFailed:
      return fail(streams, "read error", outcome.errorNumber);
    case FilterStatus::writeFailed:
      // The reader went away (only seen when broken pipes do not end the
      // program outright): end quietly, as filters do.
      if (outcome.errorNumber == EPIPE) return kExitFailed;
      return fail(streams, "write error", outcome.errorNumber);
  }
  return kExitFailed;
}

}  // namespace permutix
