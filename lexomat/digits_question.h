// The question whether digits belong to words, asked on the chooser screen
// once the chooser is left with Esc.
#pragma once

#include <chrono>
#include <string_view>

#include "lexomat/analyser.h"

namespace lexomat {

// How long the echoed answer stays on screen before it is judged: long
// enough to be read, short enough not to be noticed as a delay.
inline constexpr std::chrono::milliseconds kAnswerEchoPause{150};

// The question's text; the answer is echoed right after it, at column 70.
inline constexpr std::string_view kDigitsQuestion =
    "Should numbers (digits) be included in analysis (y/n)?  ";

// Asks until the answer is y, n, Y or N (every other key beeps and asks
// again); n or N sets excludeDigits. echoPause is the pause after each
// echoed answer (tests pass zero).
void askDigitsWithPause(Analyser& a, std::chrono::milliseconds echoPause);

}  // namespace lexomat
