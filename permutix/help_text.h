// The fixed texts permutix writes to standard error when it cannot use its
// command words.
#pragma once

#include <string_view>

namespace permutix {

// The help text, shown for no strings, one string, four or more strings, or
// an empty search string. Ends with a line break.
std::string_view helpText();

// Shown when a quoted section is never closed; no line break after it.
inline constexpr std::string_view kMissingQuoteMessage = "\nMissing \"";

}  // namespace permutix
