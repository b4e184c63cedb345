// The amount prompt of the two skip keys: row 23 is lent to a label and the
// typed answer, then given back exactly as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"

namespace scrmeter {

// Characters of an answer that count; the rest of a longer one is dropped.
inline constexpr std::size_t kAnswerLength = 19;

// Where the answers come from. Typed at the terminal, they are echoed on
// row 23 behind the label; from a redirected standard input, each prompt
// takes one line.
struct AmountInput {
  bool typed = true;
  int fd = -1;          // the redirected input; -1 when only `pending` is left
  std::string pending;  // bytes read but not yet taken by a prompt
  bool ended = false;   // no more bytes will come from fd
  int readError = 0;    // errno of a failed read, which ended the input
};

// The first kAnswerLength characters of the next line (without its line
// end), or nothing at the end of the input.
std::optional<std::string> nextAnswerLine(AmountInput& input);

// The number an answer holds: leading blanks skipped, an optional sign, the
// digits up to the first other character; 0 when it holds none. A number
// beyond the 16-bit range is held at its nearest end, so that it is refused
// as a skip rather than wrapping round to a small one.
std::int16_t parseAmount(std::string_view answer);

// The prompt row's characters, their combining marks and attributes while
// the prompt is shown: row 23, the row above the key line.
struct PromptSave {
  int row = 0;
  std::vector<console::Cell> cells;
};
PromptSave savePromptRow(console::Console& con);
void restorePromptRow(console::Console& con, const PromptSave& save);

// Shows the label on row 23, reads one answer and gives row 23 back.
std::int16_t askAmount(console::Console& con, AmountInput& input, std::string_view label);

}  // namespace scrmeter
