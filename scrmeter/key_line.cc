#include "scrmeter/key_line.h"

#include <algorithm>
#include <string_view>

#include "scrmeter/screen_access.h"

namespace scrmeter {

namespace {

struct LegendItem {
  int col;
  std::string_view text;  // code page 437
  console::Attr attr;
};

// Each key's name stands out; the rest of a word whose first letter is the
// key is grey. 0x18, 0x19, 0x1B and 0x1A are the arrow glyphs.
constexpr LegendItem kLegend[] = {
    {0, "\x18", kKeyName}, {2, "\x19", kKeyName},  {4, "\x1B", kKeyName}, {6, "\x1A", kKeyName},
    {8, "Home", kKeyName}, {13, "End", kKeyName},  {17, "Up", kKeyName},  {20, "Dn", kKeyName},
    {23, "C", kKeyName},   {24, "ount", kKeyWord}, {29, "W", kKeyName},   {30, "rt", kKeyWord},
    {33, "*", kKeyName},   {34, "Sv", kKeyWord},   {37, "+", kKeyName},   {39, "-", kKeyName},
    {41, "0", kKeyName},   {43, "1", kKeyName},    {45, "5", kKeyName},   {47, "Esc", kKeyName},
};

constexpr int kCountField = 52;
// Right behind the six characters of "Count:", which start at column 52.
constexpr int kCountNumber = 58;
constexpr int kCountWidth = 5;
constexpr int kOffsetField = 64;
constexpr int kPositionField = 73;
constexpr int kPositionWidth = 2;

int digits(int value) { return static_cast<int>(std::to_string(value).size()); }

// Where the status fields stand. On 80x25, and on any screen whose numbers
// fit, they stand where the design puts them, in columns 52-79: the count in
// five columns, row and column in two each. A larger screen widens a number
// that needs more, and the fields to its right move along.
struct Layout {
  int countWidth, rowWidth, colWidth;
  int offsetField, positionField;
  // "offset " takes seven columns, so on 80x25 the digit stands at 64 + 7 = 71.
  int offsetDigit() const { return offsetField + 7; }
  int rowNumber() const { return positionField + 1; }
  int comma() const { return rowNumber() + rowWidth; }
  int colNumber() const { return comma() + 1; }
};

Layout layoutFor(const Geometry& g) {
  Layout l;
  // The widest count: minus the last cell's place (with origin 0).
  l.countWidth = std::max(kCountWidth, digits(g.lastCell()) + 1);
  // One more than the last index, because with origin 1 the numbers shown are one higher: a last
  // row of 99 is shown as 100 and needs three columns.
  l.rowWidth = std::max(kPositionWidth, digits(g.lastRow() + 1));
  l.colWidth = std::max(kPositionWidth, digits(g.lastCol() + 1));
  // Only a wider count moves the fields to its right. A last cell of 12000 needs 5 + 1 = 6
  // columns, so the shift is 1 and the two fields start at 65 and 74.
  const int shift = l.countWidth - kCountWidth;
  l.offsetField = kOffsetField + shift;
  l.positionField = kPositionField + shift;
  return l;
}

std::string countFieldText(const Layout& l, std::string_view state) {
  std::string text = "Count:";
  text += state;
  // Padded to the full field, so that writing it also wipes the digits or the -OFF- that stood
  // there.
  text.resize(6 + l.countWidth, ' ');
  return text;
}

}  // namespace

std::string rightAligned(int value, int width) {
  std::string text = std::to_string(value);
  // The test also guards the subtraction: it is unsigned and would wrap round to a huge count for
  // a text wider than the field.
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

void drawKeyLine(const MeterState& state, console::Console& con) {
  const Geometry& g = state.geometry;
  const Layout l = layoutFor(g);
  display::setCursor(con, g.keyLine(), 0);
  display::putChar(con, U' ', g.cols);
  for (const LegendItem& item : kLegend)
    display::putText(con, item.text, item.attr, g.keyLine(), item.col);
  display::putText(con, countFieldText(l, "-OFF-"), kStatus, g.keyLine(), kCountField);
  display::putText(con, "offset 0", kStatus, g.keyLine(), l.offsetField);
  const std::string position =
      "(" + rightAligned(0, l.rowWidth) + "," + rightAligned(0, l.colWidth) + ")";
  display::putText(con, position, kStatus, g.keyLine(), l.positionField);
}

void redrawKeyLine(const MeterState& state, console::Console& con) {
  drawKeyLine(state, con);
  const Layout l = layoutFor(state.geometry);
  const int keyLine = state.geometry.keyLine();
  if (state.counting) display::putText(con, countFieldText(l, ""), kStatus, keyLine, kCountField);
  display::setCursor(con, keyLine, l.offsetDigit());
  display::putCharAttr(con, static_cast<char32_t>(U'0' + state.offset), kStatus, 1);
  if (state.saveScreen) display::putText(con, "*", kSaveMark, keyLine, kSaveMarkCol);
}

void showPosition(const MeterState& state, console::Console& con) {
  const Layout l = layoutFor(state.geometry);
  const int keyLine = state.geometry.keyLine();
  display::putText(con, rightAligned(state.row + state.offset, l.rowWidth), kStatus, keyLine,
                   l.rowNumber());
  display::setCursor(con, keyLine, l.comma());
  display::putCharAttr(con, U',', kStatus, 1);
  display::putText(con, rightAligned(state.col + state.offset, l.colWidth), kStatus, keyLine,
                   l.colNumber());
  display::setCursor(con, state.row, state.col);
}

void showCount(const MeterState& state, console::Console& con) {
  const Layout l = layoutFor(state.geometry);
  display::putText(con, rightAligned(state.count + state.offset, l.countWidth), kStatus,
                   state.geometry.keyLine(), kCountNumber);
  display::setCursor(con, state.row, state.col);
}

void toggleCounting(MeterState& state, console::Console& con) {
  const Layout l = layoutFor(state.geometry);
  const int keyLine = state.geometry.keyLine();
  if (state.counting) {
    state.counting = false;
    display::putText(con, countFieldText(l, "-OFF-"), kStatus, keyLine, kCountField);
    return;
  }
  state.counting = true;
  state.count = 0;
  display::putText(con, countFieldText(l, ""), kStatus, keyLine, kCountField);
  display::setCursor(con, keyLine, l.offsetDigit());
  display::putCharAttr(con, static_cast<char32_t>(U'0' + state.offset), kStatus, 1);
}

void setOffset(MeterState& state, console::Console& con, int delta) {
  state.offset = static_cast<std::int16_t>(delta);
  display::setCursor(con, state.geometry.keyLine(), layoutFor(state.geometry).offsetDigit());
  display::putCharAttr(con, static_cast<char32_t>(U'0' + delta), kStatus, 1);
}

}  // namespace scrmeter
