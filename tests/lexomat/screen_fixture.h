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

#include "console/cp437.h"
#include "console/screen.h"
#include "console/text_output.h"
#include "headless.h"
#include "lexomat/screens/analyser.h"
#include "lexomat/screens/screen_text.h"
#include "lexomat/words/accept_table.h"
#include "screen_checks.h"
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

  std::size_t readInput(unsigned char* buf, std::size_t size, int timeoutMs) override {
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
    buildAcceptTable(a.words.acceptTable, a.words.excludeDigits);
  }
};

inline constexpr console::Attr kNormalAttr = 0x31;    // blue on cyan
inline constexpr console::Attr kMessageAttr = 0x70;   // black on white
inline constexpr console::Attr kBannerAttr = 0x39;    // light blue on cyan
inline constexpr console::Attr kTriangleAttr = 0x37;  // white on cyan

// The screen checks of tests/support, by the names these tests use.
using textkit_test::attrAt;
using textkit_test::glyph;
using textkit_test::rowAt;
using textkit_test::runHasAttr;
using textkit_test::screenHas;
using textkit_test::textAt;

// `piece` n times over: the long words of the listing's tests.
inline std::string repeated(std::string_view piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

}  // namespace lexomat::testing
