#include "lexomat/screens/screen_text.h"

#include <string>

#include "console/text_output.h"
#include "lexomat/screens/listing_layout.h"

namespace lexomat {

void locateAt(console::Console& con, int row, int col) {
  console::setCursor(con, row - 1, col - 1);
}

void locateRowAt(console::Console& con, int row) { console::setCursorRow(con, row - 1); }

void moveToCol(console::Console& con, int col) { console::moveToColumn(con, col - 1); }

int cursorColumn(const console::Console& con) { return con.cursorCol + 1; }

void normalColours(console::Console& con) { console::setColours(con, kNormalFg, kNormalBg); }

void colours(console::Console& con, int foreground, int background) {
  console::setColours(con, foreground, background);
}

void startColours(console::Console& con) {
  console::setColours(con, kNormalFg, kNormalBg, kNormalBorder);
}

void clearWholeScreen(console::Console& con) { console::clearScreen(con); }

void say(console::Console& con, std::string_view text) { console::writeText(con, text); }

void sayRepeated(console::Console& con, char ch, std::uint64_t count) {
  console::writeRun(con, ch, count);
}

void sayNumber(console::Console& con, std::int64_t value) { console::writeInteger(con, value); }

void sayField4(console::Console& con, std::int64_t value) { console::writeField4(con, value); }

void newLine(console::Console& con) { console::endLine(con); }

void sayAll(console::Console& con, std::span<const PlacedText> texts) {
  for (const PlacedText& t : texts) {
    locateAt(con, t.row, t.col);
    say(con, t.text);
  }
}

void sayUtf8(console::Console& con, std::string_view text) {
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

std::string waitForKey(console::Console& con) { return console::readKeyText(con); }

std::string readTypedLine(console::Console& con, std::size_t maxLength) {
  console::LineInput how;
  how.maxLength = maxLength;
  return console::readLine(con, how);
}

void showNow(console::Console& con) { console::present(con); }

void ringBell(console::Console& con) { console::beep(con); }

console::Attr attrAt(const console::Console& con, int row, int col) {
  return console::readAttr(con, row - 1, col - 1);
}

void setAttrAt(console::Console& con, int row, int col, console::Attr attr) {
  console::writeAttr(con, row - 1, col - 1, attr);
}

bool monochromeDisplay(const console::Console& con) {
  return ((console::equipmentByte(con) & 0x30) >> 4) == 3;
}

void drawTitleBanner(console::Console& con, int column) {
  console::setColours(con, 9);  // light blue; the background stays
  moveToCol(con, column);
  say(con, "\xC9" + std::string(7, '\xCD') + "\xBB");
  newLine(con);
  moveToCol(con, column);
  say(con,
      "\xBA"
      "LEXOMAT"
      "\xBA");
  newLine(con);
  moveToCol(con, column);
  say(con, "\xC8" + std::string(7, '\xCD') + "\xBC");
  newLine(con);
  normalColours(con);
}

void promptBar(console::Console& con, std::string_view text) {
  colours(con, 7, 3);
  say(con, "\x11");
  colours(con, 0, 7);
  say(con, text);
  colours(con, 7, 3);
  say(con, "\x10");
  newLine(con);
  normalColours(con);
}

}  // namespace lexomat
