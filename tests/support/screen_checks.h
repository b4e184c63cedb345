// What a test reads off a console screen: text, attributes and ink of cells,
// with positions (row, column) from 1 as the programs' screens are laid out.
// The screen fixtures of lexomat's and scrmeter's tests build on these.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/screen.h"

namespace textkit_test {

// Text of (row, col) .. (row, col + len - 1) as UTF-8, each character with
// its marks; cells past the screen's edge give nothing.
std::string textAt(const console::Screen& s, int row, int col, int len);
std::string textAt(const console::Console& con, int row, int col, int len);
// The whole row, trailing blanks kept.
std::string rowAt(const console::Screen& s, int row);

console::Attr attrAt(const console::Screen& s, int row, int col);
char32_t glyphAt(const console::Screen& s, int row, int col);
// Success when every cell of the run has the attribute; else names the first
// cell that has another.
::testing::AssertionResult runHasAttr(const console::Screen& s, int row, int col, int len,
                                      console::Attr want);

bool rowHas(const console::Screen& s, int row, std::string_view text);
bool screenHas(const console::Screen& s, std::string_view text);
// Column of the row's first (last) cell that is not blank; 0 for a blank row.
int firstInk(const console::Screen& s, int row);
int lastInk(const console::Screen& s, int row);

// The glyph of a code page 437 character, as a cell shows it (UTF-8).
std::string glyph(unsigned char code);

}  // namespace textkit_test
