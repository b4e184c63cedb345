#include "permutix/program.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "permutix/decode.h"
#include "permutix/filter_streams.h"
#include "permutix/help_text.h"
#include "permutix/in_place.h"
#include "permutix/leading_words.h"
#include "permutix/substitution.h"
#include "permutix/temp_file.h"

namespace permutix {

namespace {

// Messages are best effort: with standard error gone there is nowhere left
// to say anything, and the exit status still tells.
void tell(const ProgramStreams& streams, std::string_view text) {
  int error = 0;
  (void)writeAllToFd(streams.errorFd, text.data(), text.size(), &error);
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
  int error = 0;
  if (writeAllToFd(streams.outputFd, text.data(), text.size(), &error)) return kExitCompleted;
  if (error == EPIPE) return kExitFailed;
  return fail(streams, "write error", error);
}

int usageError(const ProgramStreams& streams, std::string_view what) {
  tell(streams, "permutix: " + std::string(what) + "\nTry 'permutix --help' for more.\n");
  return kExitUsage;
}

// Decodes the strings of the added forms: an even number with --pairs,
// exactly two without, and no empty search string. Returns kExitCompleted,
// or the usage error's status after its message.
int decodeSubstitution(const LeadingWords& leading, const ProgramStreams& streams,
                       Substitution& substitution) {
  std::vector<std::string>& strings = substitution.strings;
  if (leading.commandWords.empty()) {
    strings.clear();
  } else if (decodeStringList(leading.commandWords, strings) == DecodeStatus::missingQuote) {
    tell(streams, kMissingQuoteMessage);
    return kExitUsage;
  }
  const std::string given =
      std::to_string(strings.size()) + (strings.size() == 1 ? " string given" : " strings given");
  if (leading.pairs && (strings.empty() || strings.size() % 2 != 0))
    return usageError(streams,
                      "--pairs takes its strings in pairs, SEARCH REPLACE [SEARCH "
                      "REPLACE ...]: " +
                          given);
  if (!leading.pairs && strings.size() != 2)
    return usageError(streams,
                      "--in-place takes two strings after --, SEARCH REPLACE (several "
                      "pairs with --pairs): " +
                          given);
  for (size_t i = 0; i < strings.size(); i += 2) {
    if (!strings[i].empty()) continue;
    return usageError(streams, leading.pairs ? "the search string of pair " +
                                                   std::to_string(i / 2 + 1) + " is empty"
                                             : std::string("the search string is empty"));
  }
  return kExitCompleted;
}

// The filter's outcome as the design's run ends: the report, or the failure.
int endFilterRun(const FilterOutcome& outcome, const ProgramStreams& streams) {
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

// Edits each FILE in turn (each file once, however it is named), telling its
// count or why it failed, then the total. A failed file does not stop the
// others.
int editFiles(const LeadingWords& leading, const Substitution& substitution,
              const ProgramStreams& streams) {
  removeTempFilesOnSignals();
  InPlaceOptions options;
  options.dryRun = leading.dryRun;
  options.blockSize = streams.blockSize;
  // Known before any is edited: an edited file is a new one.
  std::vector<std::optional<FileIdentity>> identities(leading.files.size());
  std::vector<bool> repeated(leading.files.size(), false);
  for (size_t i = 0; i < leading.files.size(); ++i) {
    FileIdentity identity;
    if (!identifyFile(std::string(leading.files[i]), identity)) continue;
    identities[i] = identity;
    for (size_t j = 0; j < i && !repeated[i]; ++j) repeated[i] = identities[j] == identity;
  }
  uint64_t total = 0;
  bool anyFailed = false;
  for (size_t i = 0; i < leading.files.size(); ++i) {
    if (repeated[i]) continue;
    const std::string name(leading.files[i]);
    InPlaceResult result = editInPlace(name, substitution, options);
    if (result.status == InPlaceStatus::failed) {
      anyFailed = true;
      tell(streams, "permutix: " + name + ": " + result.error + "\n");
      continue;
    }
    total += result.replaceTally;
    tell(streams, name + ": " + std::to_string(result.replaceTally) + " replacements\n");
  }
  if (leading.dryRun)
    tell(streams, "\n" + std::to_string(total) + " replacements would be made." +
                      (streams.errorIsTerminal ? "\n" : ""));
  else
    tell(streams, replacementReport(total, streams.errorIsTerminal));
  return anyFailed ? kExitFailed : kExitCompleted;
}

// The forms the leading words ask for: several pairs through standard input
// and output, or files edited in place.
int runAddedForms(std::span<const std::string_view> words, const ProgramStreams& streams) {
  LeadingWords leading;
  std::string err;
  if (!splitLeadingWords(words, leading, &err)) return usageError(streams, err);
  Substitution substitution;
  if (int status = decodeSubstitution(leading, streams, substitution); status != kExitCompleted)
    return status;
  if (leading.inPlace) return editFiles(leading, substitution, streams);
  return endFilterRun(runSubstitution(substitution, fdStreams(streams.inputFd, streams.outputFd),
                                      streams.blockSize),
                      streams);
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

  if (!words.empty() && isLeadingWord(words[0])) return runAddedForms(words, streams);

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
  return endFilterRun(runFilter(settings, fdStreams(streams.inputFd, streams.outputFd)), streams);
}

}  // namespace permutix
