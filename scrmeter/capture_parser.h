// Reading back the screen of a tmux pane: the text `tmux capture-pane -p -e`
// prints (one line per pane row, colours as SGR escape sequences) turned into
// cells of characters and attribute bytes.
#pragma once

#include <string_view>

#include "console/console.h"

namespace scrmeter {

// The pane's last 25 rows, left-aligned: columns beyond 79 are dropped, rows
// shorter than 80 columns are filled with light grey blanks, and a capture
// of fewer than 25 lines stands at the bottom with blank rows above it.
// Colours become the nearest of the 16 PC colours, bold makes the text
// colour bright, reverse video swaps the colours; a wide character takes
// its cell and the next (console::kWideTail), a combining mark is dropped.
// Every cell is known. Any text at all gives a whole screen.
console::Screen parseCapture(std::string_view text);

}  // namespace scrmeter
