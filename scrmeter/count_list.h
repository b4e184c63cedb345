// What the ruler hands on at exit: the list of recorded counts (key W) and
// the text of the work area (key *), and the text they make together.
#pragma once

#include <span>
#include <string>

#include "console/screen.h"
#include "scrmeter/meter_state.h"

namespace scrmeter {

// The key W: while counting, appends count + offset to the list and makes
// the colon of the Count field blink.
void recordCount(MeterState& state, console::Console& con);
// The key *: asks for the screen text once and makes the star blink.
void markSave(MeterState& state, console::Console& con);

// One row of cells as a line of UTF-8 text: up to its last character that is
// not a blank, then a line feed; each character followed by the combining
// marks its cell holds. The right halves of wide characters are covered by
// their left halves.
std::string rowLine(std::span<const console::Cell> cells);
// The rows of the work area (24 on 80x25), each cell read with readCell and
// readMarks, each row made a line; the cursor is left at the start of the
// key line.
std::string captureWorkArea(const Geometry& geometry, console::Console& con);

// Whether there is anything to write at exit.
bool hasOutput(const MeterState& state);
// The list as recorded; when the screen text is asked for, a line end ends
// the list (when there is one) and the text follows. Without the text the
// list has no line end.
std::string outputText(const MeterState& state, const std::string& screenText);

}  // namespace scrmeter
