#include "lexomat/screen_text.h"

#include <string>

namespace lexomat {

void locateAt(Analyser& a, int row, int col) {
  console::locate(*a.con, row - 1, col - 1);
}

void locateRowAt(Analyser& a, int row) { console::locateRow(*a.con, row - 1); }

void moveToCol(Analyser& a, int col) { console::moveToColumn(*a.con, col - 1); }

void normalColours(Analyser& a) {
  console::setColours(*a.con, kNormalFg, kNormalBg);
}

void colours(Analyser& a, int fg, int bg) { console::setColours(*a.con, fg, bg); }

void say(Analyser& a, std::string_view text) { console::writeText(*a.con, text); }

void newLine(Analyser& a) { console::endLine(*a.con); }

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
