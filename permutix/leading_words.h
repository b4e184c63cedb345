// The words that may lead permutix's command line, --in-place, --dry-run and
// --pairs, recognised only as exact whole words before anything else, in any
// order. There is no option parser: no abbreviation, no reordering, and every
// other word is command text, decoded as always ("--" and "-v" included).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace permutix {

struct LeadingWords {
  bool inPlace = false;
  bool dryRun = false;
  bool pairs = false;
  // With --in-place: the FILE names, raw (never decoded), up to the "--".
  std::vector<std::string_view> files;
  // What is decoded into strings: after the "--" with --in-place, else
  // everything after the leading words.
  std::span<const std::string_view> commandWords;

  bool any() const { return inPlace || dryRun || pairs; }
};

// --in-place, --dry-run or --pairs.
bool isLeadingWord(std::string_view word);

// Splits the command words. False with *err set for a usage error: --dry-run
// without --in-place, --in-place without "--", or with no FILE.
bool splitLeadingWords(std::span<const std::string_view> words, LeadingWords& leading,
                       std::string* err);

}  // namespace permutix
