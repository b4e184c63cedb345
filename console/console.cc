// The screen model and every console operation on it. Nothing here knows
// what display is attached: the backend is told to catch up (present) and is
// asked for key bytes (readInput).
#include "console/console.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/marks.h"

namespace console {
namespace {

// Every row but the last scrolls (rows 0-23 of 25); the last stays.
int scrollRows(const Console& con) { return con.screen.rows() - 1; }
// How long the bytes after an ESC may take to arrive before the ESC counts
// as the Esc key on its own.
constexpr int kLoneEscWaitMs = 50;
// presentIfDue looks at the clock only this often, so that a run of single
// characters costs almost nothing ...
constexpr std::uint32_t kCallsPerClockCheck = 256;
// ... and draws at most this often (about 30 frames a second).
constexpr std::uint64_t kPresentIntervalNs = 33'000'000;

std::uint64_t monotonicNs() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

int clampInt(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

void blankRow(Console& con, int row, Attr attr) {
  for (int c = 0; c < con.screen.cols(); ++c) {
    con.screen.cells[row][c] = Cell{U' ', attr};
    con.screen.known[row][c] = true;
  }
}

void scrollUp(Console& con) {
  const int cols = con.screen.cols();
  for (int r = 0; r + 1 < scrollRows(con); ++r) {
    std::copy(con.screen.cells[r + 1], con.screen.cells[r + 1] + cols, con.screen.cells[r]);
    std::copy(con.screen.known[r + 1], con.screen.known[r + 1] + cols, con.screen.known[r]);
  }
  blankRow(con, scrollRows(con) - 1, con.textAttr);
  ++con.scrollCount;
}

// The start of the next row; below row 23 (and from row 24, which never
// scrolls) the text rows scroll up and the cursor stays on row 23.
void newRow(Console& con) {
  con.cursorCol = 0;
  if (con.cursorRow >= scrollRows(con) - 1) {
    scrollUp(con);
    con.cursorRow = scrollRows(con) - 1;
  } else {
    ++con.cursorRow;
  }
}

// One glyph at the cursor in `width` cells (a wide one's right half holds
// kWideTail), which then moves on; right after the last column it is
// already on the next row.
void putGlyph(Console& con, char32_t ch, bool keepAttr, int width = 1) {
  const int row = con.cursorRow, col = con.cursorCol;
  const std::uint64_t scrolls = con.scrollCount;
  for (int i = 0; i < width; ++i) {
    Cell& cell = con.screen.cells[row][col + i];
    cell.ch = i == 0 ? ch : kWideTail;
    cell.marks = {};
    if (!keepAttr) cell.attr = con.textAttr;
    con.screen.known[row][col + i] = true;
  }
  con.cursorCol += width;
  if (con.cursorCol >= con.screen.cols()) newRow(con);
  // Where the cell now stands: a new row below the last one scrolled the
  // text rows (and this one with them, unless it is the row that stays).
  int rowNow = row;
  if (con.scrollCount != scrolls && row < scrollRows(con)) --rowNow;
  con.lastGlyph = {rowNow, col, con.cursorRow, con.cursorCol, con.scrollCount};
}

// The cell a character of no width written now would join: the one written
// last while the cursor stays where that left it, else the character left
// of the cursor on its row (a wide one's left half); none at a row's start.
Cell* cellBeforeCursor(Console& con) {
  const Console::LastGlyph& last = con.lastGlyph;
  if (last.row >= 0 && last.row < con.screen.rows() && last.col < con.screen.cols() &&
      last.cursorRow == con.cursorRow && last.cursorCol == con.cursorCol &&
      last.scrollCount == con.scrollCount)
    return &con.screen.cells[last.row][last.col];
  int col = std::min(con.cursorCol, con.screen.cols()) - 1;
  Cell* row = con.screen.cells[con.cursorRow];
  if (col > 0 && row[col].ch == kWideTail) --col;
  if (col < 0 || row[col].ch == kWideTail) return nullptr;
  return &row[col];
}

// What the cell services store for a character: control codes stand for
// their code page 437 glyphs, everything else is a glyph already.
char32_t cellCharFor(char32_t ch) {
  if (ch < 0x20 || ch == 0x7F) return cp437ToUnicode(static_cast<std::uint8_t>(ch));
  if (ch > 0x10FFFF && ch != kWideTail) return 0xFFFD;
  return ch;
}

template <typename Fill>
void fillFromCursor(Console& con, int n, Fill fill) {
  const int cols = con.screen.cols();
  int pos = con.cursorRow * cols + con.cursorCol;
  int end = std::min(con.screen.rows() * cols, pos + std::max(n, 0));
  for (; pos < end; ++pos) {
    fill(con.screen.cells[pos / cols][pos % cols]);
    con.screen.known[pos / cols][pos % cols] = true;
  }
  presentIfDue(con);
}

std::string decimal(std::int64_t value) {
  std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value)
                                      : static_cast<std::uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  return value < 0 ? "-" + digits : digits;
}

}  // namespace

void attachBackend(Console& con, std::unique_ptr<Backend> backend) {
  con.screen = Screen();
  for (int r = 0; r < kRows; ++r) blankRow(con, r, 0x07);
  con.cursorRow = con.cursorCol = 0;
  con.cursorTop = 11;
  con.cursorBottom = 12;
  con.cursorVisible = true;
  con.textAttr = 0x07;
  con.border = 0;
  con.decoder = KeyDecoder{};
  con.backend = std::move(backend);
  con.lastPresentNs = 0;
  con.writesSincePresent = 0;
  con.scrollCount = 0;
  con.lastGlyph = {};
}

void adoptScreen(Console& con, const Screen& screen) {
  con.screen = screen;
  con.cursorRow = clampInt(con.cursorRow, 0, screen.rows() - 1);
  con.cursorCol = clampInt(con.cursorCol, 0, screen.cols() - 1);
  if (con.backend) con.backend->adopt(screen);
}

void resizeScreen(Console& con, int rows, int cols) {
  if (rows == con.screen.rows() && cols == con.screen.cols()) return;
  Screen resized(rows, cols);
  resized.known.fill(false);
  for (int r = 0; r < std::min(rows, con.screen.rows()); ++r)
    for (int c = 0; c < std::min(cols, con.screen.cols()); ++c) {
      resized.cells[r][c] = con.screen.cells[r][c];
      resized.known[r][c] = con.screen.known[r][c];
    }
  con.screen = std::move(resized);
  con.cursorRow = clampInt(con.cursorRow, 0, con.screen.rows() - 1);
  con.cursorCol = clampInt(con.cursorCol, 0, con.screen.cols() - 1);
}

bool followDisplaySize(Console& con, int minRows, int minCols) {
  int rows = 0, cols = 0;
  if (!con.backend || !con.backend->displaySize(rows, cols)) return false;
  if (rows < minRows || cols < minCols) return false;
  if (rows == con.screen.rows() && cols == con.screen.cols()) return false;
  resizeScreen(con, rows, cols);
  return true;
}

// ---- Cell services ----

void setCursor(Console& con, int row, int col) {
  con.cursorRow = clampInt(row, 0, con.screen.rows() - 1);
  con.cursorCol = clampInt(col, 0, con.screen.cols() - 1);
}

void getCursor(const Console& con, int& row, int& col) {
  row = con.cursorRow;
  col = con.cursorCol;
}

Cell readCellAtCursor(const Console& con) {
  return con.screen.cells[con.cursorRow][con.cursorCol];
}

void putCharAttr(Console& con, char32_t ch, Attr attr, int n) {
  Cell cell{cellCharFor(ch), attr};
  fillFromCursor(con, n, [&](Cell& c) { c = cell; });
}

void putChar(Console& con, char32_t ch, int n) {
  char32_t stored = cellCharFor(ch);
  fillFromCursor(con, n, [&](Cell& c) {
    c.ch = stored;
    c.marks = {};  // they belonged to the character replaced
  });
}

void setCursorShape(Console& con, int top, int bottom) {
  con.cursorTop = top;
  con.cursorBottom = bottom;
}

std::uint16_t readKey(Console& con) {
  if (!con.backend) throw Closed();
  present(con);
  KeyDecoder& decoder = con.decoder;
  std::string& pending = decoder.pending;
  unsigned char buf[256];
  bool waited = false;  // the short wait after an unfinished sequence is over
  for (;;) {
    Decoded d = decodeKey(decoder, waited);
    if (d.kind == Decoded::key) {
      pending.erase(0, d.used);
      return d.code;
    }
    if (d.kind == Decoded::dropped) {
      pending.erase(0, std::max<std::size_t>(d.used, 1));
      waited = false;
      continue;
    }
    if (waited) {  // only with nothing pending (the wait ended a skip); never loop on it
      pending.clear();
      waited = false;
      continue;
    }
    // The rest of a sequence being skipped gets the same short wait as an
    // unfinished one: a pause ends it.
    bool unfinished = !pending.empty() || decoder.skipping;
    int timeout = unfinished ? kLoneEscWaitMs : -1;
    std::size_t n = con.backend->readInput(buf, sizeof buf, timeout);
    if (n == 0) {
      waited = unfinished;
      continue;
    }
    pending.append(reinterpret_cast<const char*>(buf), std::min(n, sizeof buf));
  }
}

// ---- Text output ----

void setColours(Console& con, std::optional<int> fg, std::optional<int> bg,
                std::optional<int> border) {
  if (fg) {
    int f = *fg & 31;  // 16-31: the same colours, blinking
    Attr blink = f >= 16 ? 0x80 : 0x00;
    con.textAttr = static_cast<Attr>((con.textAttr & 0x70) | blink | (f & 15));
  }
  if (bg) con.textAttr = static_cast<Attr>((con.textAttr & 0x8F) | ((*bg & 7) << 4));
  if (border) con.border = *border & 15;
}

void clearScreen(Console& con) {
  for (int r = 0; r < con.screen.rows(); ++r) blankRow(con, r, con.textAttr);
  con.cursorRow = con.cursorCol = 0;
  presentIfDue(con);
}

void locate(Console& con, int row, int col) { setCursor(con, row, col); }

void locateRow(Console& con, int row) {
  con.cursorRow = clampInt(row, 0, con.screen.rows() - 1);
}

void writeText(Console& con, std::string_view text) {
  // Only the part before a line break has to fit on this row.
  std::size_t firstRun = std::min(text.find_first_of("\r\n"), text.size());
  if (con.cursorCol != 0 && firstRun > static_cast<std::size_t>(con.screen.cols() - con.cursorCol))
    newRow(con);
  for (char c : text) {
    if (c == '\r' || c == '\n')
      newRow(con);
    else
      putGlyph(con, cp437ToUnicode(static_cast<std::uint8_t>(c)), false);
  }
  presentIfDue(con);
}

void writeChar(Console& con, char32_t ch) {
  const int width = displayWidth(ch);
  if (width == 0) {
    if (Cell* cell = cellBeforeCursor(con)) addMark(*cell, ch);
  } else {
    const int cols = con.screen.cols();
    // A wide character never straddles two rows; on a screen one column
    // wide it cannot stand at all and shows as one that fits.
    if (width == 2 && cols < 2) ch = 0xFFFD;
    if (width == 2 && cols >= 2 && con.cursorCol == cols - 1) newRow(con);
    putGlyph(con, ch, false, cols >= 2 ? width : 1);
  }
  presentIfDue(con);
}

void endLine(Console& con) { newRow(con); }

void writeInteger(Console& con, std::int64_t value) {
  std::string text = decimal(value);
  if (value >= 0) text.insert(text.begin(), ' ');
  writeText(con, text + " ");
}

void writeField4(Console& con, std::int64_t value) {
  std::string text = decimal(value);
  if (text.size() <= 4)
    text.insert(0, 4 - text.size(), ' ');
  else
    text.insert(text.begin(), '%');
  writeText(con, text);
}

void moveToColumn(Console& con, int col) {
  col = clampInt(col, 0, con.screen.cols() - 1);
  if (con.cursorCol > col) newRow(con);
  if (con.cursorCol < col) writeText(con, std::string(col - con.cursorCol, ' '));
}

void beep(Console& con) {
  if (!con.backend) return;
  present(con);  // the beep goes with what it is about
  con.backend->beep();
}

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
    long row = e.row - static_cast<long>(con.scrollCount - e.scrolls);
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
    echoes.push_back({con.cursorRow, con.cursorCol, con.scrollCount});
    typed += static_cast<char>(c);
    putGlyph(con, cp437ToUnicode(c), how.keepAttributes);
  }
  std::string line;
  for (char c : typed) {
    auto code = static_cast<std::uint8_t>(c);
    if (code < 0x80)
      line += c;
    else
      appendUtf8(line, cp437ToUnicode(code));
  }
  return line;
}

std::string readKeyText(Console& con) {
  std::uint16_t k = readKey(con);
  if (charCode(k) != 0) return std::string(1, static_cast<char>(charCode(k)));
  return std::string(1, '\0') + static_cast<char>(scanCode(k));
}

// ---- Direct screen access ----

Attr readAttr(const Console& con, int row, int col) {
  if (row < 0 || row >= con.screen.rows() || col < 0 || col >= con.screen.cols()) return 0;
  return con.screen.cells[row][col].attr;
}

void writeAttr(Console& con, int row, int col, Attr attr) {
  if (row < 0 || row >= con.screen.rows() || col < 0 || col >= con.screen.cols()) return;
  con.screen.cells[row][col].attr = attr;
  con.screen.known[row][col] = true;
  presentIfDue(con);
}

std::uint8_t equipmentByte(const Console& con) {
  bool colour = !con.backend || con.backend->hasColour();
  return colour ? 0x20 : 0x30;  // 80x25 colour, or monochrome
}

// ---- Bringing the display up to date ----

void present(Console& con) {
  if (con.backend) con.backend->present(con);
  con.lastPresentNs = monotonicNs();
  con.writesSincePresent = 0;
}

void presentIfDue(Console& con) {
  if (++con.writesSincePresent < kCallsPerClockCheck) return;
  con.writesSincePresent = 0;
  if (monotonicNs() - con.lastPresentNs >= kPresentIntervalNs) present(con);
}

}  // namespace console
