// For the console's own sources, never for a program (the layering test
// refuses it elsewhere): the bookkeeping a Console keeps from its programs,
// and the steps of the text output that the screen model and the line input
// share.
#pragma once

#include "console/screen.h"

namespace console {

// The one door to Console's private part.
struct ConsoleInternals {
  using Bookkeeping = Console::Bookkeeping;
  static Bookkeeping& of(Console& con) { return con.bookkeeping; }
  static const Bookkeeping& of(const Console& con) { return con.bookkeeping; }
};

inline ConsoleInternals::Bookkeeping& bookkeeping(Console& con) {
  return ConsoleInternals::of(con);
}
inline const ConsoleInternals::Bookkeeping& bookkeeping(const Console& con) {
  return ConsoleInternals::of(con);
}

// The row in blanks of this attribute, every cell known.
void blankRow(Console& con, int row, Attr attr);
// The start of the next row; below row 23 (and from row 24, which never
// scrolls) the text rows scroll up and the cursor stays on row 23.
void newRow(Console& con);
// One glyph at the cursor in `width` cells (a wide one's right half holds
// kWideTail), in the text colours unless keepAttr; the cursor then moves
// on, and right after the last column it is already on the next row.
void putGlyph(Console& con, char32_t ch, bool keepAttr, int width = 1);
// presentIfDue for `writes` writes done in one step: the clock is looked at
// as often as when they come one at a time.
void presentIfDueAfter(Console& con, std::uint64_t writes);

}  // namespace console
