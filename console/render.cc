#include "console/render.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "console/colours.h"
#include "console/cp437.h"
#include "console/marks.h"

namespace console {
namespace {

void appendNumber(std::string& out, int n) { out += std::to_string(n); }

void moveCursor(std::string& out, int terminalRow, int col) {
  out += "\x1b[";
  appendNumber(out, terminalRow + 1);
  out += ';';
  appendNumber(out, col + 1);
  out += 'H';
}

// How a monochrome adapter shows an attribute.
struct Mono {
  bool reverse, underline, invisible, bold, blink;
};
Mono monoFor(Attr a) {
  int fg = a & 7, bg = (a >> 4) & 7;
  return {bg == 7 && fg == 0, bg == 0 && fg == 1, bg == 0 && fg == 0, (a & 0x08) != 0,
          (a & 0x80) != 0};
}

bool isWideHead(const Console& con, int r, int c, const RenderOptions& o) {
  return o.utf8 && c + 1 < con.screen.cols() && displayWidth(con.screen.cells[r][c].ch) == 2 &&
         con.screen.cells[r][c + 1].ch == kWideTail && con.screen.known[r][c + 1];
}

// The bytes of one cell's glyph, one column wide unless `wide`: its
// character, then its marks, which the terminal draws in the same cell.
void appendGlyph(std::string& out, const Cell& cell, bool wide, const RenderOptions& o) {
  if (!o.colour && monoFor(cell.attr).invisible) {
    out += wide ? "  " : " ";
    return;
  }
  char32_t ch = cell.ch;
  if (ch == kWideTail) {
    out += ' ';  // a right half without its left: its marks went with it
    return;
  }
  if (ch == 0) ch = U' ';
  if (o.utf8 && (wide || displayWidth(ch) == 1)) {
    base::appendUtf8(out, ch);
    appendMarks(out, cell);
  } else {
    out += asciiStandIn(ch);  // a wide character without room, a control, ...
  }
}

// A display of the screen's size; when it had another, nothing of it is
// valid any more.
void fitDisplay(Display& d, const Screen& screen) {
  if (d.cells.rows() == screen.rows() && d.cells.cols() == screen.cols()) return;
  d.cells = Grid<Cell>(screen.rows(), screen.cols());
  d.valid = Grid<bool>(screen.rows(), screen.cols(), false);
}

}  // namespace

void invalidate(Display& display, bool clearFirst) {
  display.valid.fill(false);
  display.clearFirst = display.clearFirst || clearFirst;
  display.cursorRow = display.cursorCol = -1;
  display.attr = display.cursorStyle = display.cursorShown = -1;
}

void adoptCells(Display& display, const Screen& screen) {
  fitDisplay(display, screen);
  for (int r = 0; r < screen.rows(); ++r)
    for (int c = 0; c < screen.cols(); ++c) {
      display.cells[r][c] = screen.cells[r][c];
      display.valid[r][c] = screen.known[r][c];
    }
}

std::string sgrFor(Attr attr, bool colour) {
  std::string s = "\x1b[0";
  if (colour) {
    s += ';';
    appendNumber(s, ((attr & 0x08) ? 90 : 30) + ansiColourOfPc(attr));
    s += ';';
    appendNumber(s, 40 + ansiColourOfPc(attr >> 4));
    if (attr & 0x80) s += ";5";
  } else {
    Mono m = monoFor(attr);
    if (m.reverse) s += ";7";
    if (m.underline) s += ";4";
    if (m.bold) s += ";1";
    if (m.blink) s += ";5";
  }
  return s + "m";
}

int cursorStyleFor(int top, int bottom) {
  // Bit 5 of the first scan line switches the cursor off, as does a first
  // line below the last.
  if ((top & 0x20) || (top & 0x1F) > (bottom & 0x1F)) return 0;
  return (bottom & 0x1F) - (top & 0x1F) >= 3 ? 1 : 3;
}

std::string renderFrame(Display& display, const Console& con, const RenderOptions& options) {
  std::string out;
  if (display.clearFirst) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    display.clearFirst = false;
    display.attr = -1;
    display.cursorRow = display.cursorCol = -1;
  }
  fitDisplay(display, con.screen);
  const int rows = std::min(con.screen.rows(), options.visibleRows - options.top);
  const int cols = std::min(con.screen.cols(), options.visibleCols);
  // The cursor is hidden while cells are drawn, so that it never shows
  // wandering over the screen on a slow terminal.
  bool hidden = false;
  std::vector<bool> changed(static_cast<std::size_t>(std::max(cols, 0)) + 1, false);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c)
      changed[c] = !display.valid[r][c] || !(display.cells[r][c] == con.screen.cells[r][c]);
    changed[cols] = false;  // beyond the terminal's edge nothing is drawn
    for (int c = 0; c < cols; ++c) {
      if (!con.screen.known[r][c]) continue;
      const Cell& want = con.screen.cells[r][c];
      bool wide = isWideHead(con, r, c, options);
      if (want.ch == kWideTail && c > 0 && isWideHead(con, r, c - 1, options)) continue;
      // A two-column character and the cell to its right stand or fall
      // together: a change to either redraws both.
      bool dirty = changed[c] ||
                   (c + 1 < cols && changed[c + 1] &&
                    (displayWidth(want.ch) == 2 || displayWidth(display.cells[r][c].ch) == 2)) ||
                   (c > 0 && changed[c - 1] &&
                    (want.ch == kWideTail || display.cells[r][c].ch == kWideTail));
      if (!dirty) continue;
      if (!hidden && display.cursorShown != 0) {
        out += "\x1b[?25l";
        hidden = true;
      }
      if (display.cursorRow != r || display.cursorCol != c) moveCursor(out, options.top + r, c);
      if (display.attr != want.attr) {
        out += sgrFor(want.attr, options.colour);
        display.attr = want.attr;
      }
      appendGlyph(out, want, wide, options);
      int width = wide ? 2 : 1;
      for (int i = 0; i < width; ++i) {
        display.cells[r][c + i] = con.screen.cells[r][c + i];
        display.valid[r][c + i] = true;
      }
      display.cursorRow = r;
      display.cursorCol = c + width;
      // At the right edge terminals differ in where the cursor stands.
      if (display.cursorCol >= con.screen.cols()) display.cursorRow = display.cursorCol = -1;
      c += width - 1;
    }
  }
  if (hidden) display.cursorShown = 0;
  int style = cursorStyleFor(con.cursorTop, con.cursorBottom);
  int shown = con.cursorVisible && style != 0 ? 1 : 0;
  if (display.cursorRow != con.cursorRow || display.cursorCol != con.cursorCol) {
    moveCursor(out, options.top + con.cursorRow, con.cursorCol);
    display.cursorRow = con.cursorRow;
    display.cursorCol = con.cursorCol;
  }
  if (shown && display.cursorStyle != style) {
    out += "\x1b[";
    appendNumber(out, style);
    out += " q";
    display.cursorStyle = style;
  }
  if (display.cursorShown != shown) {
    out += shown ? "\x1b[?25h" : "\x1b[?25l";
    display.cursorShown = shown;
  }
  return out;
}

std::string leaveSequence(const Screen& screen, const RenderOptions& options, int terminalRows) {
  std::string s = "\x1b[0m";
  if (!options.clearBelow) {
    // A screen over the terminal's last rows ends on its bottom row (the
    // key line): that row is blanked in the terminal's own colours and the
    // cursor left at its start, so the shell's next line does not stand
    // over what the program drew there.
    moveCursor(s, std::min(options.top + screen.rows(), terminalRows) - 1, 0);
    s += "\x1b[2K";
  } else {
    int below = 0;  // the first row after the last one holding text
    for (int r = 0; r < screen.rows(); ++r)
      for (int c = 0; c < screen.cols(); ++c)
        if (screen.known[r][c] && ((screen.cells[r][c].ch != U' ' && screen.cells[r][c].ch != 0) ||
                                   screen.cells[r][c].marks[0] != 0))
          below = r + 1;
    int row = options.top + below;
    if (row < terminalRows) {
      moveCursor(s, row, 0);
      s += "\x1b[J";
    } else {
      moveCursor(s, terminalRows - 1, 0);
      s += "\r\n";  // a fresh line below the text, the terminal scrolls
    }
  }
  return s + "\x1b[0 q\x1b[?25h";
}

}  // namespace console
