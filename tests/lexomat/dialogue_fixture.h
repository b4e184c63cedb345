// A fresh analyser on a headless console, in the analyser's normal colours
// on a cleared screen, as the driver leaves it before the dialogue starts.
// Positions in these helpers are (row, column) from 1, as the analyser's
// screens are laid out.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/headless.h"
#include "lexomat/analyser.h"
#include "lexomat/screen_text.h"

namespace dialogue_test {

// The chooser's characters in screen order: ! " & ' ( ) * + , - . / : ; < =
// > ? @ [ \ ] ^ _ ` { | } ~
inline constexpr std::array<std::uint8_t, 29> kChooserCodes = {
    33, 34, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 58,  59,  60,
    61, 62, 63, 64, 91, 92, 93, 94, 95, 96, 123, 124, 125, 126};

// The digits question as the user reads it; the answer follows at column 70.
inline constexpr std::string_view kQuestion =
    "Should numbers (digits) be included in analysis (y/n)?  ";

class DialogueTest : public ::testing::Test {
 protected:
  console::Console con;
  console::HeadlessBackend* keys = nullptr;
  lexomat::Analyser a;

  void SetUp() override {
    keys = &console::useHeadless(con);
    a.con = &con;
    a.specialChars = kChooserCodes;
    lexomat::normalColours(a);
    console::clearScreen(con);
  }

  // A lone Esc is told from the start of a key sequence by the pause after
  // it, as on a terminal.
  void pressEsc() {
    keys->input.push_back("\x1b");
    keys->input.push_back("");
  }
  void press(std::initializer_list<std::uint16_t> codes) {
    console::scriptKeys(*keys, codes);
  }
  void type(std::string_view text) { console::scriptText(*keys, text); }

  std::string text(int row, int col, int len) const {
    return console::cellsText(con, row - 1, col - 1, len);
  }
  console::Attr attr(int row, int col) const {
    return console::readAttr(con, row - 1, col - 1);
  }
  char32_t glyph(int row, int col) const {
    return con.screen.cells[row - 1][col - 1].ch;
  }
  // True when every cell of columns col .. col+len-1 has attribute want.
  ::testing::AssertionResult allAttr(int row, int col, int len,
                                     console::Attr want) const {
    for (int c = col; c < col + len; ++c) {
      if (attr(row, c) != want) {
        return ::testing::AssertionFailure()
               << "(" << row << ", " << c << ") has attribute 0x" << std::hex
               << int(attr(row, c)) << ", want 0x" << int(want);
      }
    }
    return ::testing::AssertionSuccess();
  }
  // Column (from 1) of the row's first non-blank cell; 0 for a blank row.
  int firstInk(int row) const {
    for (int c = 1; c <= console::kCols; ++c)
      if (glyph(row, c) != U' ') return c;
    return 0;
  }
  int lastInk(int row) const {
    for (int c = console::kCols; c >= 1; --c)
      if (glyph(row, c) != U' ') return c;
    return 0;
  }
  bool rowContains(int row, std::string_view what) const {
    return console::rowText(con, row - 1).find(what) != std::string::npos;
  }
};

}  // namespace dialogue_test
