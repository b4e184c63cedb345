// What the terminal description ($TERM in terminfo) says about the terminal.
#pragma once

namespace console {

struct TerminalTraits {
  bool colour = true;          // at least the eight ANSI colours
  bool canPlaceCursor = true;  // cursor addressing (not a dumb or paper terminal)
};

// Without a terminfo entry the answer is an ANSI terminal with colours, as
// every terminal emulator of today is.
TerminalTraits lookUpTerminal(int fd);

}  // namespace console
