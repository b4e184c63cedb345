// The fixed texts permutix writes when it cannot use its command words, and
// the ones it writes when asked for them.
#pragma once

#include <string_view>

namespace permutix {

// The help text, shown for no strings, one string, four or more strings, or
// an empty search string. Ends with a line break.
std::string_view helpText();

// Written to standard output for `permutix --help`: how to use permutix on
// Linux, with Linux examples. Ends with a line break.
std::string_view usageText();

// Shown when a quoted section is never closed; no line break after it.
inline constexpr std::string_view kMissingQuoteMessage = "\nMissing \"";

}  // namespace permutix
