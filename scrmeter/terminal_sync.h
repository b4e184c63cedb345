// Making sure a terminal emulator has taken in everything written to it
// before it is asked what it shows. A terminal that runs in another process
// (GNU screen) reads its window's output on its own time: the output that
// the previous program printed the instant before the ruler started may
// still be waiting in the pseudo-terminal. A device status request (ESC [ 5
// n) written behind that output is answered only once the terminal has
// processed everything before it.
#pragma once

#include "scrmeter/source_command.h"

namespace scrmeter {

// Asks the controlling terminal for its status and waits for the answer
// (ESC [ 0 n, or ESC [ 3 n) until `deadline`; the terminal's mode is put back
// as it was. Returns whether it answered. Bytes typed meanwhile are
// consumed with the answer.
bool catchUpWithTerminal(SourceClock::time_point deadline);

}  // namespace scrmeter
