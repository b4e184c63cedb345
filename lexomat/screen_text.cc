#include "lexomat/screen_text.h"

#include <string>

#include "console/text_output.h"
#include "lexomat/listing_layout.h"

namespace lexomat {

void locateAt(Analyser& a, int row, int col) {
  console::setCursor(*a.con, row - 1, col - 1);
}

void locateRowAt(Analyser& a, int row) { console::setCursorRow(*a.con, row - 1); }

void moveToCol(Analyser& a, int col) { console::moveToColumn(*a.con, col - 1); }

void normalColours(Analyser& a) {
  console::setColours(*a.con, kNormalFg, kNormalBg);
}

void colours(Analyser& a, int fg, int bg) { console::setColours(*a.con, fg, bg); }

void say(Analyser& a, std::string_view text) { console::writeText(*a.con, text); }

void newLine(Analyser& a) { console::endLine(*a.con); }

void sayUtf8(Analyser& a, std::string_view text) {
  console::Console& con = *a.con;
  // The layout's rules, so that what is drawn is what was measured.
  if (startsNextRow(con.cursorCol, text, true)) console::endLine(con);
  // Each character in g.cells cells, the console's own width of g.ch: a
  // combining mark joins its character's cell.
  for (std::size_t at = 0; at < text.size();) {
    const Glyph g = glyphAt(text, at, true);
    at += g.bytes;
    console::writeChar(con, g.ch);
  }
}

void drawTitleBanner(Analyser& a, int column) {
  console::setColours(*a.con, 9);  // light blue; the background stays
  moveToCol(a, column);
  say(a, "\xC9" + std::string(7, '\xCD') + "\xBB");
  newLine(a);
  moveToCol(a, column);
  say(a, "\xBA" "LEXOMAT" "\xBA");
  newLine(a);
  moveToCol(a, column);
  say(a, "\xC8" + std::string(7, '\xCD') + "\xBC");
  newLine(a);
  normalColours(a);
}

void promptBar(Analyser& a, std::string_view text) {
  colours(a, 7, 3);
  say(a, "\x11");
  colours(a, 0, 7);
  say(a, text);
  colours(a, 7, 3);
  say(a, "\x10");
  newLine(a);
  normalColours(a);
}

}  // namespace lexomat
