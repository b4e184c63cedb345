// The question whether digits belong to words, asked on the chooser screen
// once the chooser is left with Esc.
#pragma once

#include <string_view>

#include "lexomat/screens/analyser.h"

namespace lexomat {

// The question's text; the answer is echoed right after it, at column 70.
inline constexpr std::string_view kDigitsQuestion =
    "Should numbers (digits) be included in analysis (y/n)?  ";

// Asks until the answer is y, n, Y or N (every other key beeps and asks
// again); n or N sets excludeDigits. Each echoed answer stays on screen for
// analyser.answerEchoPause before it is judged.
void askDigits(Analyser& analyser);

}  // namespace lexomat
