// How the cursor moves over the work area and how the count follows it: every
// change of the position changes the count by the change of the linear
// position, and a move that is refused changes neither.
#pragma once

#include "console/screen.h"
#include "scrmeter/meter_state.h"

namespace scrmeter {

// Right and left run on in reading order across row ends and stop at the
// work area's last cell, (23, 79) on 80x25, and at (0, 0); up and down stop
// at the first and last row.
void moveRight(MeterState& state);
void moveLeft(MeterState& state);
void moveUp(MeterState& state);
void moveDown(MeterState& state);

// Moves to the fixed cell (`row`, `col`). The distance is measured from the hardware
// cursor, which the key loop always leaves at the ruler's position.
void jumpTo(MeterState& state, console::Console& con, int row, int col);

// Walks `count` cells in reading order (backwards for a negative `count`) when the
// target lies in the work area; otherwise nothing moves. Returns whether it
// moved.
bool skipCells(MeterState& state, int count);

}  // namespace scrmeter
