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

// The texts asked for by name go to the output, like any program's; a
// reader that went away is no error worth a message.
int writeAskedText(const ProgramStreams& streams, std::string_view text) {
  int error = writeAllToFd(streams.outputFd, text.data(), text.size());
  if (error == 0) return kExitCompleted;
  if (error == EPIPE) return kExitFailed;
  return fail(streams, "write error", error);
}

}  // namespace

std::string replacementReport(uint64_t replaceTally, bool forTerminal) {
  return "\n" + std::to_string(replaceTally) + " replacements made." + (forTerminal ? "\n" : "");
}

std::string ignoredStringWarning(std::string_view ignored) {
  std::string shown;
  for (char c : ignored) {
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f)
      shown += c;
    else
      shown += "\\" + std::to_string(byte);
  }
  return "permutix: the third string '" + shown + "' is ignored; permutix reads standard input\n";
}

std::string versionText() {
  return std::string("permutix (textkit) ") + TEXTKIT_VERSION + "\n" TEXTKIT_LICENCE "\n";
}

int runPermutix(std::span<const std::string_view> words, const ProgramStreams& streams) {
  // Only these exact single words: any other single word, however much it
  // looks like an option, is a search string without a replacement.
  if (words.size() == 1 && words[0] == "--help") return writeAskedText(streams, usageText());
  if (words.size() == 1 && words[0] == "--version") return writeAskedText(streams, versionText());

  DecodedStrings decoded;
  const DecodeStatus status = decodeStrings(words, decoded);
  if (status == DecodeStatus::missingQuote) {
    tell(streams, kMissingQuoteMessage);
    return kExitUsage;
  }
  // An empty search string would match everywhere without ever consuming
  // input; it gets the help text like a wrong number of strings.
  if (status == DecodeStatus::tooManyStrings || decoded.count < 2) {
    tell(streams, helpText());
    return kExitUsage;
  }
  if (decoded.strings[0].empty()) {
    tell(streams, helpText());
    return kExitUsage;
  }

  // Someone who typed a file name by habit would otherwise wait in silence
  // for the keyboard.
  if (decoded.count == 3 && streams.inputIsTerminal)
    tell(streams, ignoredStringWarning(decoded.strings[2]));

  FilterSettings settings;
  settings.searchStr = decoded.strings[0];
  settings.replaceStr = decoded.strings[1];
  // Reading at least a search string's worth at a time keeps a very long
  // search string from making every read move it along again.
  settings.blockSize = std::max(streams.blockSize, settings.searchStr.size());
  FilterOutcome outcome = runFilter(settings, fdStreams(streams.inputFd, streams.outputFd));
  switch (outcome.status) {
    case FilterStatus::completed:
      tell(streams, replacementReport(outcome.replaceTally, streams.errorIsTerminal));
      return kExitCompleted;
    case FilterStatus::readFailed: return fail(streams, "read error", outcome.errorNumber);
    case FilterStatus::writeFailed:
      // The reader went away (only seen when broken pipes do not end the
      // program outright): end quietly, as filters do.
      if (outcome.errorNumber == EPIPE) return kExitFailed;
      return fail(streams, "write error", outcome.errorNumber);
  }
  return kExitFailed;
}

}  // namespace permutix
