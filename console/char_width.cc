// Terminal column widths of characters, for drawing cells and for placing
// text taken over from a terminal into cells, from utf8proc's Unicode data:
// the renderer and the reader of a terminal's text take them from this one
// place, or every character after a wide one would land in the wrong column.
#include "console/char_width.h"

#include <utf8proc.h>

namespace console {

int displayWidth(char32_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return 1;                          // the common case, first
  if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) return 0;           // controls
  if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return 0;  // not characters
  const auto c = static_cast<utf8proc_int32_t>(ch);
  // A spacing mark (the vowel signs of Indic scripts, say) takes a column of
  // its own in the terminals, which measure with the C library; utf8proc
  // counts it with the combining marks.
  if (utf8proc_category(c) == UTF8PROC_CATEGORY_MC) return 1;
  return utf8proc_charwidth(c);
}

}  // namespace console
