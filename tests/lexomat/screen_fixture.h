// The analyser on the headless console: a recording backend that keeps the
// screen the user saw each time the program waited for a key, and may
// choose the next keys by looking at that screen.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/headless.h"
#include "lexomat/accept_table.h"
#include "lexomat/analyser.h"
#include "temp_files.h"

namespace lexomat::testing {

struct Seen {
  console::Screen screen;
  int cursorRow;  // 0-based, as the console keeps it
  int cursorCol;
};

class RecordingBackend : public console::HeadlessBackend {
 public:
  const console::Console* con = nullptr;
  std::vector<Seen> seen;  // one per wait for a key
  // Called when the script has run out, with the screen the user sees; it
  // may append more input (or leave the script empty to end the run).
  std::function<void(const console::Console&, RecordingBackend&)> whenIdle;

  std::size_t readInput(unsigned char* buf, std::size_t size,
                        int timeoutMs) override {
    if (timeoutMs < 0) {
      seen.push_back({con->screen, con->cursorRow, con->cursorCol});
      if (input.empty() && whenIdle) whenIdle(*con, *this);
    }
    return HeadlessBackend::readInput(buf, size, timeoutMs);
  }
};

struct ScreenFixture {
  console::Console con;
  RecordingBackend* keys = nullptr;
  Analyser a;

  ScreenFixture() {
    auto backend = std::make_unique<RecordingBackend>();
    keys = backend.get();
    keys->con = &con;
    console::attachBackend(con, std::move(backend));
    a.con = &con;
  }
  // The state the driver leaves before the file-name prompt.
  void readyForFileName() {
    console::setColours(con, kNormalFg, kNormalBg, kNormalBorder);
    console::clearScreen(con);
    buildAcceptTable(a);
  }
};

inline constexpr console::Attr kNormalAttr = 0x31;   // blue on cyan
inline constexpr console::Attr kMessageAttr = 0x70;  // black on white
inline constexpr console::Attr kBannerAttr = 0x39;   // light blue on cyan
inline constexpr console::Attr kTriangleAttr = 0x37; // white on cyan

// Text of (row, col) .. (row, col + len - 1), 1-based like the screens.
inline std::string textAt(const console::Screen& s, int row, int col, int len) {
  console::Console view;
  view.screen = s;
  return console::cellsText(view, row - 1, col - 1, len);
}
inline std::string textAt(const console::Console& con, int row, int col,
                          int len) {
  return textAt(con.screen, row, col, len);
}
inline std::string rowAt(const console::Screen& s, int row) {
  return textAt(s, row, 1, 80);
}
inline console::Attr attrAt(const console::Screen& s, int row, int col) {
  return s.cells[row - 1][col - 1].attr;
}
// True when every cell of the run has the attribute.
inline bool runHasAttr(const console::Screen& s, int row, int col, int len,
                       console::Attr attr) {
  for (int c = col; c < col + len; ++c)
    if (attrAt(s, row, c) != attr) return false;
  return true;
}
inline bool screenHas(const console::Screen& s, std::string_view text) {
  for (int r = 1; r <= console::kRows; ++r)
    if (rowAt(s, r).find(text) != std::string::npos) return true;
  return false;
}
// `piece` n times over: the long words of the listing's tests.
inline std::string repeated(std::string_view piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}
// The glyph of a code page 437 character, as a cell shows it (UTF-8).
inline std::string glyph(unsigned char code) {
  console::Console view;
  view.screen.cells[0][0].ch = console::cp437ToUnicode(code);
  return console::cellsText(view, 0, 0, 1);
}

}  // namespace lexomat::testing
