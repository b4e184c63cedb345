// The ruler's control flow: the start sequence, the key loop with its two
// dispatch tables, and the part of the exit sequence that happens while the
// ruler still owns the screen.
#pragma once

#include <cstdint>
#include <string>

#include "console/screen.h"
#include "scrmeter/amount_prompt.h"
#include "scrmeter/meter_state.h"

namespace scrmeter {

// Everything one run works on; a test makes a fresh one.
struct Meter {
  MeterState state;
  console::Console con;
  AmountInput amounts;
  // --full: the ruler covers the whole terminal and takes a new size of it
  // at the next key.
  bool followsTerminal = false;
};

// Draws the key line and takes the block cursor at (0, 0). Nothing of the
// work area (rows 0-23) is touched.
void startMeter(Meter& meter);

// Acts on one key and refreshes the status fields. Returns false for the
// keys that end the ruler (Esc, E, e), which do nothing else here.
bool handleKey(Meter& meter, std::uint16_t key);

// When the display has another size (of at least 80x25), the screen and the
// geometry take it: the cursor is kept inside, the key line drawn on the new
// last row. Returns whether the size changed.
bool takeTerminalSize(Meter& meter);

enum class Ending {
  byKey,         // Esc or E
  terminalGone,  // the keyboard went away
};

struct MeterRun {
  Ending ending = Ending::byKey;
  // The work area's text as it stood at the end, when the screen is to be
  // saved; read before the terminal is given back.
  std::string screenText;
};

// Starts the ruler, runs the key loop to its end, then gives the key line
// back as light grey blanks with the underline cursor at (24, 0) and reads
// the work area's text when it is wanted. With followsTerminal, a new size
// of the terminal is taken before each key is acted on.
MeterRun runMeter(Meter& meter);

}  // namespace scrmeter
