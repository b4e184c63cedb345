// scrmeter's reading of `tmux capture-pane -p -e` output (and of kitty's
// get-text and GNU screen's hardcopy, which go through it), over any bytes.
// Whatever tmux (or anything in its place) prints, the result is a whole
// screen of known cells: no control character in a cell, every cell a
// Unicode scalar value or the right half of a wide character standing to
// its right, a cell's marks characters of no width that belong to it (at
// most as many as a cell keeps). Plain printable ASCII lines must come out
// exactly as printed: the last 25 lines at the bottom, each cut at 80
// columns (or the rows and columns of a larger screen). The larger screens
// of --full are a target of their own (built with SCRMETER_FUZZ_FULL): each
// input's screen is several times the 80x25 ones, and together they halved
// the inputs a second of both.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/char_width.h"
#include "console/marks.h"
#include "console/screen.h"
#include "fuzz_check.h"
#include "scrmeter/capture_parser.h"

namespace {

// The checks below walk every cell of four screens for each input; their
// comparisons, traced for coverage, were most of the target's time and tell
// the fuzzer nothing the parser's own do not.
#define TEXTKIT_UNTRACED __attribute__((no_sanitize("coverage")))

// Columns a character takes. Below the first combining mark (U+0300) every
// printable character takes one; asking only above it keeps the thousands
// of blank cells of every run cheap.
TEXTKIT_UNTRACED int widthOf(char32_t ch) { return ch < 0x300 ? 1 : console::displayWidth(ch); }

TEXTKIT_UNTRACED bool isCellCharacter(char32_t ch) {
  if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) return false;
  if (ch >= 0xD800 && ch <= 0xDFFF) return false;
  return ch <= 0x10FFFF && widthOf(ch) != 0;
}

TEXTKIT_UNTRACED bool isPlainText(std::string_view text) {
  for (char c : text)
    if (c != '\n' && (c < 0x20 || c > 0x7E)) return false;
  return true;
}

TEXTKIT_UNTRACED void checkPlainText(std::string_view text, const console::Screen& screen) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  const int rows = screen.rows();
  const int cols = screen.cols();
  const std::size_t kept = std::min<std::size_t>(lines.size(), rows);
  for (int r = 0; r < rows; ++r) {
    const int fromBottom = rows - 1 - r;
    std::string_view line;
    if (static_cast<std::size_t>(fromBottom) < kept) line = lines[lines.size() - 1 - fromBottom];
    const console::Cell* cells = screen.cells[r];
    for (int c = 0; c < cols; ++c) {
      const char32_t want =
          c < static_cast<int>(line.size()) ? static_cast<unsigned char>(line[c]) : U' ';
      FUZZ_CHECK(cells[c].ch == want);
      FUZZ_CHECK(cells[c].attr == 0x07);
      FUZZ_CHECK(cells[c].marks[0] == 0);
    }
  }
}

// A cell's marks: characters of no width that join it, in the slots from
// the first on; none on a right half.
TEXTKIT_UNTRACED void checkMarks(const console::Cell& cell) {
  if (cell.marks[0] == 0) {  // most cells: no mark, and nothing after
    for (const char32_t m : cell.marks) FUZZ_CHECK(m == 0);
    return;
  }
  const int n = console::markCount(cell);
  for (int i = n; i < console::kMarksPerCell; ++i) FUZZ_CHECK(cell.marks[i] == 0);
  if (cell.ch == console::kWideTail) FUZZ_CHECK(n == 0);
  console::Cell before{cell.ch, cell.attr};
  for (int i = 0; i < n; ++i) {
    FUZZ_CHECK(console::addMark(before, cell.marks[i]));
  }
}

// Every cell a Unicode scalar value that takes a cell, or the right half of
// a wide character standing to its left; `known` as the parser promises.
TEXTKIT_UNTRACED void checkCells(const console::Screen& screen, bool known) {
  for (int r = 0; r < screen.rows(); ++r) {
    const console::Cell* cells = screen.cells[r];
    const bool* knownCells = screen.known[r];
    for (int c = 0; c < screen.cols(); ++c) {
      FUZZ_CHECK(knownCells[c] == known);
      checkMarks(cells[c]);
      const char32_t ch = cells[c].ch;
      if (ch == console::kWideTail) {
        FUZZ_CHECK(c > 0 && widthOf(cells[c - 1].ch) == 2);
        continue;
      }
      FUZZ_CHECK(isCellCharacter(ch));
      if (widthOf(ch) == 2 && c + 1 < screen.cols())
        FUZZ_CHECK(cells[c + 1].ch == console::kWideTail);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
#ifdef SCRMETER_FUZZ_FULL
  // The whole terminal (--full): a geometry from the input's length, from
  // 80x25 up to 200x55, under the same rules.
  const int rows = console::kRows + static_cast<int>(size % 31);
  const int cols = console::kCols + static_cast<int>(size % 121);
  const console::Screen full = scrmeter::parseCapture(text, rows, cols);
  FUZZ_CHECK(full.rows() == rows && full.cols() == cols);
  checkCells(full, true);
  if (isPlainText(text)) checkPlainText(text, full);
#else
  const console::Screen screen = scrmeter::parseCapture(text);
  checkCells(screen, true);
  if (isPlainText(text)) checkPlainText(text, screen);
  // kitty's text: the same reader, with carriage returns ending rows; plain
  // text without them comes out as tmux's does.
  const console::Screen kitty = scrmeter::parseKittyText(text);
  checkCells(kitty, true);
  if (isPlainText(text)) checkPlainText(text, kitty);
  // GNU screen's hardcopy: nothing known, every cell still sound.
  const console::Screen hardcopy = scrmeter::parseHardcopy(text);
  checkCells(hardcopy, false);
  for (int r = 0; r < hardcopy.rows(); ++r)
    for (int c = 0; c < hardcopy.cols(); ++c) FUZZ_CHECK(hardcopy.cells[r][c].attr == 0x07);
#endif
  return 0;
}
