// Finding the text that already stands on the terminal, which a Linux
// terminal cannot be asked for in general: inside tmux the pane's contents
// are captured, inside GNU screen a hardcopy of the window is taken, inside
// kitty (with remote control allowed) its get-text is asked, on a Linux
// virtual console its screen memory is read, and everywhere else the cells
// stay unknown, so that nothing is redrawn over them. Each program is run
// directly, never through a shell, with the same time limit and size cap.
#pragma once

#include <optional>
#include <string>

#include "console/screen.h"

namespace scrmeter {

enum class ScreenSource { tmux, gnuScreen, kitty, linuxConsole, unknown };

struct ExistingScreen {
  ScreenSource source = ScreenSource::unknown;
  // The last 25 rows of the terminal (or as many rows and columns as asked
  // for), left-aligned; all cells unknown (blank, light grey) when they
  // could not be read.
  console::Screen screen;
};

// A screen whose every cell is an unknown light grey blank.
console::Screen unknownScreen(int rows = console::kRows, int cols = console::kCols);

// The output of `tmux capture-pane -p -e -t pane`, run directly (no shell)
// with its output read through a pipe: at most maxBytes, within timeoutMs,
// else nothing (a hung tmux is stopped).
std::optional<std::string> capturePane(const std::string& pane, int timeoutMs,
                                       std::size_t maxBytes);

// The output of `kitty @ get-text --match id:N --extent screen --ansi
// --add-wrap-markers` for the kitty window N, under the same rules; nothing
// when kitty refuses remote control.
std::optional<std::string> kittyText(const std::string& windowId, int timeoutMs,
                                     std::size_t maxBytes);

// Looks where the terminal's text can be had, in this order: the tmux pane
// named by TMUX_PANE (with TMUX set), the GNU screen session STY (window
// WINDOW), the kitty window KITTY_WINDOW_ID, then the Linux virtual console
// the standard streams are on. A source that fails passes on to the next.
ExistingScreen readExistingScreen(int rows = console::kRows, int cols = console::kCols);

}  // namespace scrmeter
