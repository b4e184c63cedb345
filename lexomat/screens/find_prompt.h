// The listing's bottom rows, below the help bar, which the design leaves
// empty: the line naming the listing's own keys (/ and F) and the order on
// show, and the question for the word to find.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "lexomat/words/word_order.h"

namespace lexomat {

// Where the key line and the question stand (rows from 1).
inline constexpr int kKeysRow = 24;
inline constexpr int kAnswerRow = 25;
inline constexpr int kBottomColumn = 4;  // under the help bar's text

struct OrderKeysLine {
  WordOrder order;
  std::string_view text;
};
inline constexpr OrderKeysLine kOrderKeysLines[] = {
    {WordOrder::alphabetical, "Alphabetical order.  / to find a word; F for frequency order"},
    {WordOrder::frequency, "Frequency order.  / to find a word; F for alphabetical order"},
};
inline constexpr std::string_view kFindQuestion = "Find word: ";
inline constexpr std::string_view kFindHelp = "Enter to find it, Esc to go back";
// Characters of a word typed: as many as row 24 holds after the question.
inline constexpr std::size_t kFindLength = 64;

// Rows 24 and 25 with the key line for `order`, the rest blank.
void drawOrderKeys(console::Console& con, WordOrder order);

// Asks for a word on rows 24 and 25 (Backspace and Ctrl-U edit it). The
// word typed when Enter is pressed, in the listing's encoding (UTF-8 by
// today's rules, code page 437 by the classic ones), without the blanks at
// its ends; nothing for Esc or a word of blanks alone. Leaves the question on the rows: the caller
// redraws them.
std::optional<std::string> askFindWord(console::Console& con, bool unicode);

}  // namespace lexomat
