// Row 24, the key line: a legend of the keys on the left and three status
// fields on the right (the Count field in columns 52-62, the offset field in
// 64-71, the position field in 73-79); and the two display settings it shows,
// Count mode and the origin 0 or 1. On a larger screen (--full) the key line
// is the last row, and the fields stay in those columns while their
// numbers fit.
#pragma once

#include <string>

#include "console/screen.h"
#include "scrmeter/meter_state.h"

namespace scrmeter {

// Attribute bytes of the key line.
inline constexpr console::Attr kKeyName = 0x0F;     // bright white on black
inline constexpr console::Attr kKeyWord = 0x07;     // light grey on black
inline constexpr console::Attr kStatus = 0x70;      // black on light grey
inline constexpr console::Attr kSaveMark = 0x8F;    // blinking bright white on black
inline constexpr console::Attr kRecordMark = 0xF0;  // blinking black on light grey

// value in decimal, right-aligned in `width` characters, a minus sign in
// front of a negative value; wider values are given whole.
std::string rightAligned(int value, int width);

// Columns of the two markers of the count list and the screen copy.
inline constexpr int kRecordMarkCol = 57;
inline constexpr int kSaveMarkCol = 33;

// The legend and the fields as they stand before the first key; the blanks
// between them keep the attributes row 24 had.
void drawKeyLine(const MeterState& state, console::Console& con);
// The key line drawn anew on the key line's row (after the screen took
// another size), with the Count field, the origin and the save marker as
// they stand.
void redrawKeyLine(const MeterState& state, console::Console& con);
// Both leave the hardware cursor at the ruler's position.
void showPosition(const MeterState& state, console::Console& con);
void showCount(const MeterState& state, console::Console& con);
// The key C: on sets the count to 0, off only changes what is shown.
void toggleCounting(MeterState& state, console::Console& con);
// The keys 0 and 1.
void setOffset(MeterState& state, console::Console& con, int delta);

}  // namespace scrmeter
