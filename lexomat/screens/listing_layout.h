// Where the rows of a listing page fall on the screen, worked out before
// anything is drawn. A page whose rows, with their long words running on,
// fit into the 22 lines above the help bar is drawn as it stands; a page
// that would not fit has its long words cut to their columns, so that the
// screen never scrolls its rows (and the help bar) out of sight.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "lexomat/screens/paging.h"
#include "lexomat/words/word_table.h"

namespace lexomat {

// Screen lines above the help bar on row 23.
inline constexpr int kListingLines = 22;
// The columns (from 1) where the three entries of a listing row begin:
// each with its frequency field.
inline constexpr int kEntryColumns[3] = {3, 28, 54};
// The last character of a word cut to its column: "»" (code page 437 code
// 175; U+00BB in a UTF-8 listing).
inline constexpr char kCutMarkCp437 = '\xAF';
inline constexpr std::string_view kCutMarkUtf8 = "\xC2\xBB";

// One character of a listed word as the screen shows it. Classic words are
// code page 437 bytes, one cell each. A UTF-8 word's characters take their
// display width; a byte that is not part of valid UTF-8 is its code page
// 437 glyph in one cell.
struct Glyph {
  char32_t ch = U' ';
  int cells = 1;  // 0 for a mark that joins the character before it
  std::size_t bytes = 1;
};
Glyph glyphAt(std::string_view word, std::size_t at, bool utf8);

// The cursor of the console's text output, as far as the layout needs it:
// 0-based row and column on an unbounded screen.
struct LayoutCursor {
  long row = 0;
  int col = 0;
};
// True when `text`, written as one item from column `col`, does not fit the
// rest of the row and so begins the next one.
bool startsNextRow(int col, std::string_view text, bool utf8);
// The cursor after writing `text` as one item of the console's text output
// (an item that does not fit the rest of a row begins the next one; text
// wraps after the last column; a wide character never straddles two rows).
// Stops early once the row passes `stopRow`.
void advanceOver(LayoutCursor& cursor, std::string_view text, bool utf8, long stopRow);

// True when rows firstRow..lastRow of the page (with the remainder row on
// the last page) take at most kListingLines lines as the listing writes
// them: the entry at position p is listed[p] (by default alphaOrder).
bool pageFits(const WordTable& table, std::span<const int> listed, const ListingPage& page,
              bool utf8);
inline bool pageFits(const WordTable& table, const ListingPage& page, bool utf8) {
  return pageFits(table, table.alphaOrder, page, utf8);
}

// The word as shown in `cells` cells at most: whole when it fits, otherwise
// as many of its graphemes (a letter with its marks and vowel signs) as
// leave one cell, then the cut mark.
std::string cutToCells(std::string_view word, int cells, bool utf8);

}  // namespace lexomat
