// The line input with its echo and editing, and a key as lexomat's text.
#include <string>
#include <vector>

#include "base/utf8.h"
#include "console/cp437.h"
#include "console/internals.h"
#include "console/text_output.h"

namespace console {

std::string readLine(Console& con, const LineInput& how) {
  struct Echo {
    int row, col;
    std::uint64_t scrolls;  // the screen may scroll under a long line
  };
  std::vector<Echo> echoes;
  std::string typed;  // code page 437 codes
  auto eraseLast = [&] {
    Echo e = echoes.back();
    echoes.pop_back();
    typed.pop_back();
    long row = e.row - static_cast<long>(scrollCount(con) - e.scrolls);
    if (row < 0) return;  // scrolled off the top
    con.cursorRow = static_cast<int>(row);
    con.cursorCol = e.col;
    Cell& cell = con.screen.cells[con.cursorRow][con.cursorCol];
    cell.ch = U' ';
    cell.marks = {};
    if (!how.keepAttributes) cell.attr = con.textAttr;
  };
  for (;;) {
    std::uint16_t k = readKey(con);
    unsigned char c = charCode(k);
    if (c == '\r' || c == '\n') {
      if (how.newLineAfter) newRow(con);
      break;
    }
    if (c == 0x08) {  // Backspace
      if (!echoes.empty()) eraseLast();
      continue;
    }
    if (c == 0x15 || c == 0x1B) {  // Ctrl-U or Esc: start the line again
      while (!echoes.empty()) eraseLast();
      continue;
    }
    if (c < 0x20 || c == 0x7F) continue;  // extended keys and other controls
    if (typed.size() >= how.maxLength) {
      beep(con);
      continue;
    }
    echoes.push_back({con.cursorRow, con.cursorCol, scrollCount(con)});
    typed += static_cast<char>(c);
    putGlyph(con, cp437ToUnicode(c), how.keepAttributes);
  }
  std::string line;
  for (char c : typed) {
    auto code = static_cast<std::uint8_t>(c);
    if (code < 0x80)
      line += c;
    else
      base::appendUtf8(line, cp437ToUnicode(code));
  }
  return line;
}

std::string readKeyText(Console& con) {
  std::uint16_t k = readKey(con);
  if (charCode(k) != 0) return std::string(1, static_cast<char>(charCode(k)));
  return std::string(1, '\0') + static_cast<char>(scanCode(k));
}

}  // namespace console
