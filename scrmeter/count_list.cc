#include "scrmeter/count_list.h"

#include "base/utf8.h"
#include "console/cp437.h"
#include "console/marks.h"
#include "scrmeter/key_line.h"
#include "scrmeter/screen_access.h"

namespace scrmeter {

namespace {

// What a cell's character becomes in the text: a character that is not
// text (NUL, another control, a value outside Unicode) would corrupt the
// file and is written as what the screen shows for it.
char32_t textChar(char32_t c) {
  if (c == 0) return U' ';
  if (c < 0x20 || c == 0x7F) return console::cp437ToUnicode(static_cast<std::uint8_t>(c));
  if ((c >= 0x80 && c < 0xA0) || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 0xFFFD;
  return c;
}

}  // namespace

void recordCount(MeterState& state, console::Console& con) {
  if (!state.counting) return;
  if (!state.countList.empty()) state.countList += ',';
  state.countList += std::to_string(state.count + state.offset);
  display::putText(con, ":", kRecordMark, state.geometry.keyLine(), kRecordMarkCol);
}

void markSave(MeterState& state, console::Console& con) {
  if (state.saveScreen) return;
  state.saveScreen = true;
  display::putText(con, "*", kSaveMark, state.geometry.keyLine(), kSaveMarkCol);
}

std::string rowLine(std::span<const console::Cell> cells) {
  // A blank that carries a mark shows the mark, so it is not a trailing
  // blank.
  auto blank = [](const console::Cell& cell) {
    return cell.ch == console::kWideTail ||
           (textChar(cell.ch) == U' ' && console::markCount(cell) == 0);
  };
  int end = static_cast<int>(cells.size());
  while (end > 0 && blank(cells[end - 1])) --end;
  std::string line;
  for (int c = 0; c < end; ++c) {
    if (cells[c].ch == console::kWideTail) continue;
    base::appendUtf8(line, textChar(cells[c].ch));
    console::appendMarks(line, cells[c]);
  }
  line += '\n';
  return line;
}

std::string captureWorkArea(const Geometry& geometry, console::Console& con) {
  // Every cell is read before any line is made, as the copy must show the
  // screen of one moment.
  console::Grid<console::Cell> rows(geometry.workRows(), geometry.cols);
  for (int r = 0; r < geometry.workRows(); ++r) {
    for (int c = 0; c < geometry.cols; ++c) {
      char32_t ch = U' ';
      console::Attr attr = display::readCell(con, ch, r, c);
      rows[r][c] = console::Cell{ch, attr, display::readMarks(con)};
    }
  }
  display::setCursor(con, geometry.keyLine(), 0);
  std::string text;
  for (int r = 0; r < geometry.workRows(); ++r)
    text += rowLine({rows[r], static_cast<std::size_t>(geometry.cols)});
  return text;
}

bool hasOutput(const MeterState& state) { return !state.countList.empty() || state.saveScreen; }

std::string outputText(const MeterState& state, const std::string& screenText) {
  std::string text = state.countList;
  if (!state.saveScreen) return text;
  // Row 0 may begin with a digit, a comma or a minus: on the list's line it
  // would read as part of the last count.
  if (!text.empty()) text += '\n';
  return text + screenText;
}

}  // namespace scrmeter
