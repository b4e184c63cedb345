// The real terminal: raw mode on the controlling terminal, the screen (80x25,
// or the whole terminal) drawn where the program's placement says, keys read
// from the terminal.
#pragma once

#include <memory>
#include <string>

#include "console/backend.h"
#include "console/screen.h"

namespace console {

enum class Placement {
  topLeft,        // the 80x25 screen stands at the terminal's top-left
  bottomRows,     // the 80x25 screen is the terminal's last 25 rows
  wholeTerminal,  // the screen is the whole terminal, as large as it is: the
                  // program sizes it (displaySize, followDisplaySize)
};

struct TerminalOptions {
  Placement placement = Placement::topLeft;
  // true: a terminal smaller than 80x25 makes openTerminal fail with a
  // message. false: a clear message is shown until it is large enough.
  bool failWhenSmall = false;
};

// Opens /dev/tty, enters raw mode and installs the handlers that restore the
// terminal on every way out. Returns nullptr with *err set on failure.
std::unique_ptr<Backend> openTerminal(const TerminalOptions& options, std::string* err);

// Brings the display up to date, puts the cursor below what was drawn (or at
// the key line for bottomRows), and restores the terminal's mode, colours,
// cursor shape and visibility. Safe to call more than once.
void closeTerminal(Console& con);

}  // namespace console
