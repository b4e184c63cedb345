// Which characters join the cell before them, from utf8proc's Unicode data
// (widths and grapheme breaks).
#include "console/marks.h"

#include <utf8proc.h>

#include "base/utf8.h"
#include "console/char_width.h"
#include "console/cp437.h"

namespace console {

int markCount(const Cell& cell) {
  int n = 0;
  while (n < kMarksPerCell && cell.marks[n] != 0) ++n;
  return n;
}

bool joinsCell(const Cell& cell, char32_t ch) {
  if (ch < 0xA0 || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return false;
  if (displayWidth(ch) != 0) return false;
  if (cell.ch == kWideTail || cell.ch > 0x10FFFF) return false;  // not a character
  const int n = markCount(cell);
  const char32_t last = n > 0 ? cell.marks[n - 1] : (cell.ch == 0 ? U' ' : cell.ch);
  // The break between two characters alone: what decides a mark's place
  // (the rules for marks and joiners look only at the pair).
  utf8proc_int32_t state = 0;
  return !utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(last),
                                           static_cast<utf8proc_int32_t>(ch), &state);
}

bool addMark(Cell& cell, char32_t ch) {
  const int n = markCount(cell);
  if (n >= kMarksPerCell || !joinsCell(cell, ch)) return false;
  cell.marks[n] = ch;
  return true;
}

void appendMarks(std::string& out, const Cell& cell) {
  for (int i = 0; i < kMarksPerCell && cell.marks[i] != 0; ++i)
    base::appendUtf8(out, cell.marks[i]);
}

}  // namespace console
