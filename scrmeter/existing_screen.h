// Finding the text that already stands on the terminal, which a Linux
// terminal cannot be asked for in general: inside tmux the pane's contents
// are captured, on a Linux virtual console its screen memory is read, and
// everywhere else the cells stay unknown, so that nothing is redrawn over
// them.
#pragma once

#include <optional>
#include <string>

#include "console/console.h"

namespace scrmeter {

enum class ScreenSource { tmux, linuxConsole, unknown };

struct ExistingScreen {
  ScreenSource source = ScreenSource::unknown;
  // The last 25 rows of the terminal, left-aligned; all cells unknown
  // (blank, light grey) when they could not be read.
  console::Screen screen;
};

// A screen whose every cell is an unknown light grey blank.
console::Screen unknownScreen();

// The output of `tmux capture-pane -p -e -t pane`, run directly (no shell)
// with its output read through a pipe: at most maxBytes, within timeoutMs,
// else nothing (a hung tmux is stopped).
std::optional<std::string> capturePane(const std::string& pane, int timeoutMs,
                                       std::size_t maxBytes);

// Looks where the terminal's text can be had: the tmux pane named by
// TMUX_PANE, then the Linux virtual console the standard streams are on.
ExistingScreen readExistingScreen();

}  // namespace scrmeter
