#include "lexomat/screens/listing_layout.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdint>

#include "base/utf8.h"
#include "console/cp437.h"
#include "console/screen.h"

namespace lexomat {

namespace {

// Cells of the frequency field "####": four, or '%' and every digit.
int fieldCells(std::uint64_t frequency) {
  int digits = 1;
  for (std::uint64_t v = frequency; v >= 10; v /= 10) ++digits;
  return digits <= 4 ? 4 : digits + 1;
}

void newRow(LayoutCursor& cursor) {
  ++cursor.row;
  cursor.col = 0;
}

// Cells of the item up to its first line break, counted only as far as
// `enough` (more than a row holds tells the rest).
int leadingCells(std::string_view text, bool utf8, int enough) {
  int cells = 0;
  for (std::size_t at = 0; at < text.size() && cells <= enough;) {
    if (!utf8 && (text[at] == '\r' || text[at] == '\n')) break;
    const Glyph g = glyphAt(text, at, utf8);
    cells += g.cells;
    at += g.bytes;
  }
  return cells;
}

void advanceEntry(LayoutCursor& cursor, int column, std::uint64_t frequency, std::string_view word,
                  bool utf8, long stopRow) {
  if (cursor.col > column) newRow(cursor);
  cursor.col = column;
  cursor.col += fieldCells(frequency);  // at most 21 cells from column 53: no wrap
  advanceOver(cursor, "  ", false, stopRow);
  advanceOver(cursor, word, utf8, stopRow);
}

}  // namespace

Glyph glyphAt(std::string_view word, std::size_t at, bool utf8) {
  const auto byte = static_cast<unsigned char>(word[at]);
  Glyph g;
  g.ch = console::cp437ToUnicode(byte);
  if (!utf8 || byte < 0x80) {
    if (utf8 && byte >= 0x20 && byte < 0x7F) g.ch = byte;
    return g;
  }
  char32_t ch = 0;
  const std::size_t length =
      base::decodeUtf8(reinterpret_cast<const unsigned char*>(word.data()) + at, word.size() - at,
                       ch)
          .length;
  if (length == 0) return g;  // not valid UTF-8 here: the byte's own glyph
  g.bytes = length;
  if (ch < 0xA0) {  // a C1 control has no glyph
    g.ch = 0xFFFD;
    return g;
  }
  g.ch = ch;
  g.cells = console::displayWidth(ch);
  return g;
}

bool startsNextRow(int col, std::string_view text, bool utf8) {
  const int room = console::kCols - col;
  return col != 0 && leadingCells(text, utf8, room) > room;
}

void advanceOver(LayoutCursor& cursor, std::string_view text, bool utf8, long stopRow) {
  if (startsNextRow(cursor.col, text, utf8)) newRow(cursor);
  for (std::size_t at = 0; at < text.size() && cursor.row <= stopRow;) {
    if (!utf8 && (text[at] == '\r' || text[at] == '\n')) {
      newRow(cursor);
      ++at;
      continue;
    }
    const Glyph g = glyphAt(text, at, utf8);
    at += g.bytes;
    if (g.cells == 2 && cursor.col == console::kCols - 1) newRow(cursor);
    cursor.col += g.cells;
    if (cursor.col >= console::kCols) newRow(cursor);
  }
}

bool pageFits(const WordTable& table, std::span<const int> listed, const ListingPage& page,
              bool utf8) {
  // Counting a long word's lines stops below the last line that may be
  // written: the page does not fit whatever follows.
  const long stopRow = kListingLines;
  LayoutCursor c;
  auto entry = [&](int column, int position) {  // column from 1
    const int e = listed[static_cast<std::size_t>(position)];
    advanceEntry(c, column - 1, table.wordFreq[e], table.wordText[e], utf8, stopRow);
  };
  for (int r = page.firstRow; r <= page.lastRow; ++r) {
    for (int k = 0; k < 3; ++k) entry(kEntryColumns[k], 3 * r - 2 + k);
    newRow(c);
  }
  if (isLastPage(page)) {
    const int r = page.lastRow + 1;
    if (3 * r - 2 <= table.uniqueWords) entry(kEntryColumns[0], 3 * r - 2);
    if (3 * r - 1 <= table.uniqueWords) {
      entry(kEntryColumns[1], 3 * r - 1);
      newRow(c);
    }
  }
  // Lines in use: the rows passed, and the one the cursor stands in if
  // anything was written there.
  const long lines = c.row + (c.col > 0 ? 1 : 0);
  return lines <= kListingLines;
}

std::string cutToCells(std::string_view word, int cells, bool utf8) {
  int used = 0;
  std::size_t at = 0;
  while (at < word.size()) {
    const Glyph g = glyphAt(word, at, utf8);
    if (used + g.cells > cells) break;
    used += g.cells;
    at += g.bytes;
  }
  if (at == word.size()) return std::string(word);
  // Cut where the mark has a cell of its own: at the last grapheme boundary
  // that leaves it one, so that a letter keeps its marks and vowel signs;
  // only when the first grapheme alone is too wide (a long chain of
  // joiners), before its last character that fits. Never before a
  // character of no width: it belongs to the one before it.
  std::size_t graphemeCut = 0, charCut = 0;
  utf8proc_int32_t state = 0;
  char32_t previous = 0;
  used = 0;
  for (std::size_t i = 0; i < word.size();) {
    const Glyph g = glyphAt(word, i, utf8);
    const bool startsGrapheme =
        i == 0 || !utf8 ||
        utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(previous),
                                         static_cast<utf8proc_int32_t>(g.ch), &state);
    previous = g.ch;
    if (g.cells > 0) {
      if (used > cells - 1) break;
      charCut = i;
      if (startsGrapheme) graphemeCut = i;
    }
    used += g.cells;
    i += g.bytes;
  }
  const std::size_t keep = graphemeCut > 0 ? graphemeCut : charCut;
  std::string out(word.substr(0, keep));
  if (utf8)
    out += kCutMarkUtf8;
  else
    out += kCutMarkCp437;
  return out;
}

}  // namespace lexomat
