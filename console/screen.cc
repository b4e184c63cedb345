// The screen model and the cell services on it. Nothing here knows what
// display is attached: the backend is told to catch up (present) and is
// asked for key bytes (readInput).
#include "console/screen.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "console/cp437.h"
#include "console/internals.h"

namespace console {
namespace {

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

}  // namespace

void blankRow(Console& con, int row, Attr attr) {
  for (int c = 0; c < con.screen.cols(); ++c) {
    con.screen.cells[row][c] = Cell{U' ', attr};
    con.screen.known[row][c] = true;
  }
}

void attachBackend(Console& con, std::unique_ptr<Backend> backend) {
  con.screen = Screen();
  for (int r = 0; r < kRows; ++r) blankRow(con, r, 0x07);
  con.cursorRow = con.cursorCol = 0;
  con.cursorTop = 11;
  con.cursorBottom = 12;
  con.cursorVisible = true;
  con.textAttr = 0x07;
  con.backend = std::move(backend);
  bookkeeping(con) = {};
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

void setCursorRow(Console& con, int row) {
  con.cursorRow = clampInt(row, 0, con.screen.rows() - 1);
}

void getCursor(const Console& con, int& row, int& col) {
  row = con.cursorRow;
  col = con.cursorCol;
}

Cell readCellAtCursor(const Console& con) { return con.screen.cells[con.cursorRow][con.cursorCol]; }

void putCharAttr(Console& con, char32_t ch, Attr attr, int count) {
  Cell cell{cellCharFor(ch), attr};
  fillFromCursor(con, count, [&](Cell& c) { c = cell; });
}

void putChar(Console& con, char32_t ch, int count) {
  char32_t stored = cellCharFor(ch);
  fillFromCursor(con, count, [&](Cell& c) {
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
  KeyDecoder& decoder = bookkeeping(con).decoder;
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

// ---- Bringing the display up to date ----

void present(Console& con) {
  if (con.backend) con.backend->present(con);
  bookkeeping(con).lastPresentNs = monotonicNs();
  bookkeeping(con).writesSincePresent = 0;
}

void presentIfDue(Console& con) { presentIfDueAfter(con, 1); }

void presentIfDueAfter(Console& con, std::uint64_t writes) {
  auto& book = bookkeeping(con);
  if (writes < kCallsPerClockCheck - book.writesSincePresent) {
    book.writesSincePresent += static_cast<std::uint32_t>(writes);
    return;
  }
  book.writesSincePresent = 0;
  if (monotonicNs() - book.lastPresentNs >= kPresentIntervalNs) present(con);
}

}  // namespace console
