// Reading back the screen of a tmux pane: the text `tmux capture-pane -p -e`
// prints (one line per pane row, colours as SGR escape sequences) turned into
// cells of characters and attribute bytes.
#pragma once

#include <string_view>

#include "console/screen.h"

namespace scrmeter {

// The pane's last 25 rows (or `rows`), left-aligned: columns beyond 79 (the
// last of `cols`) are dropped, shorter rows are filled with light grey
// blanks, and a capture of fewer lines stands at the bottom with blank rows
// above it.
// Colours become the nearest of the 16 PC colours, bold makes the text
// colour bright, reverse video swaps the colours; a wide character takes
// its cell and the next (console::kWideTail), a combining mark is kept in
// its character's cell (console/marks.h).
// Every cell is known. Any text at all gives a whole screen.
console::Screen parseCapture(std::string_view text, int rows = console::kRows,
                             int cols = console::kCols);

// The text of `kitty @ get-text --extent screen --ansi --add-wrap-markers`:
// read like tmux's capture, with the colours by the same SGR reader; a
// carriage return marks where kitty wrapped a long line, so it ends a row
// as a line end does.
console::Screen parseKittyText(std::string_view text, int rows = console::kRows,
                               int cols = console::kCols);

// A GNU screen hardcopy: the window's rows as plain text, without colours.
// The characters are placed as parseCapture places them, but every cell is
// marked unknown: the terminal shows it in colours this program cannot
// know, so it must keep them and never redraw the cell. GNU screen 4 keeps
// only the low byte of a character there: text that is not UTF-8 has each
// cell of a character beyond ASCII as U+FFFD.
console::Screen parseHardcopy(std::string_view text, int rows = console::kRows,
                              int cols = console::kCols);

}  // namespace scrmeter
