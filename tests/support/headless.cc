#include "headless.h"

#include <algorithm>
#include <cstring>

#include "base/utf8.h"
#include "console/marks.h"

namespace console {

void HeadlessBackend::present(const Console&) { ++presents; }

void HeadlessBackend::adopt(const Screen&) {}

// An empty item in the script is a pause: a read that waits with a limit
// times out on it, a read without limit passes over it.
std::size_t HeadlessBackend::readInput(unsigned char* buf, std::size_t size, int timeoutMs) {
  for (;;) {
    if (input.empty()) {
      if (timeoutMs >= 0) return 0;
      throw Closed();
    }
    std::string& front = input.front();
    if (front.empty()) {
      input.pop_front();
      if (timeoutMs >= 0) return 0;
      continue;
    }
    std::size_t n = std::min(size, front.size());
    std::memcpy(buf, front.data(), n);
    if (n == front.size())
      input.pop_front();
    else
      front.erase(0, n);
    return n;
  }
}

void HeadlessBackend::beep() { ++beeps; }

bool HeadlessBackend::hasColour() const { return colour; }

bool HeadlessBackend::displaySize(int& r, int& c) const {
  r = rows;
  c = cols;
  return true;
}

HeadlessBackend& useHeadless(Console& con) {
  auto backend = std::make_unique<HeadlessBackend>();
  HeadlessBackend& hb = *backend;
  attachBackend(con, std::move(backend));
  return hb;
}

void scriptKeys(HeadlessBackend& hb, std::initializer_list<std::uint16_t> codes) {
  for (std::uint16_t code : codes) {
    hb.input.push_back(bytesForKey(code));
    // A typed Esc stands alone: the pause keeps the next key's bytes from
    // being read as the rest of an escape sequence.
    if (code == key::Esc) hb.input.push_back("");
  }
}

void scriptText(HeadlessBackend& hb, std::string_view text) {
  for (char c : text) hb.input.push_back(std::string(1, c == '\n' ? '\r' : c));
}

std::string cellsText(const Console& con, int row, int col, int len) {
  std::string out;
  if (row < 0 || row >= con.screen.rows()) return out;
  for (int c = std::max(col, 0); c < std::min(col + len, con.screen.cols()); ++c) {
    const Cell& cell = con.screen.cells[row][c];
    if (cell.ch == kWideTail) continue;  // covered by the wide character before it
    base::appendUtf8(out, cell.ch == 0 ? U' ' : cell.ch);
    appendMarks(out, cell);
  }
  return out;
}

std::string rowText(const Console& con, int row) {
  return cellsText(con, row, 0, con.screen.cols());
}

}  // namespace console
