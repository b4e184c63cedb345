#include "scrmeter/key_line.h"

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
    {0, "\x18", kKeyName},  {2, "\x19", kKeyName},  {4, "\x1B", kKeyName},
    {6, "\x1A", kKeyName},  {8, "Home", kKeyName},  {13, "End", kKeyName},
    {17, "Up", kKeyName},   {20, "Dn", kKeyName},   {23, "C", kKeyName},
    {24, "ount", kKeyWord}, {29, "W", kKeyName},    {30, "rt", kKeyWord},
    {33, "*", kKeyName},    {34, "Sv", kKeyWord},   {37, "+", kKeyName},
    {39, "-", kKeyName},    {41, "0", kKeyName},    {43, "1", kKeyName},
    {45, "5", kKeyName},    {47, "Esc", kKeyName},  {52, "Count:-OFF-", kStatus},
    {64, "offset 0", kStatus}, {73, "( 0, 0)", kStatus},
};

constexpr int kCountField = 52;
constexpr int kCountNumber = 58;
constexpr int kOffsetDigit = 71;
constexpr int kRowNumber = 74;
constexpr int kComma = 76;
constexpr int kColNumber = 77;

}  // namespace

std::string rightAligned(int value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

void drawKeyLine(console::Console& con) {
  display::setCursor(con, kKeyLine, 0);
  display::putChar(con, U' ', kWidth);
  for (const LegendItem& item : kLegend) display::putText(con, item.text, item.attr, kKeyLine, item.col);
}

void showPosition(const MeterState& s, console::Console& con) {
  display::putText(con, rightAligned(s.row + s.offset, 2), kStatus, kKeyLine, kRowNumber);
  display::setCursor(con, kKeyLine, kComma);
  display::putCharAttr(con, U',', kStatus, 1);
  display::putText(con, rightAligned(s.col + s.offset, 2), kStatus, kKeyLine, kColNumber);
  display::setCursor(con, s.row, s.col);
}

void showCount(const MeterState& s, console::Console& con) {
  display::putText(con, rightAligned(s.count + s.offset, 5), kStatus, kKeyLine, kCountNumber);
  display::setCursor(con, s.row, s.col);
}

void toggleCounting(MeterState& s, console::Console& con) {
  if (s.counting) {
    s.counting = false;
    display::putText(con, "Count:-OFF-", kStatus, kKeyLine, kCountField);
    return;
  }
  s.counting = true;
  s.count = 0;
  display::putText(con, "Count:     ", kStatus, kKeyLine, kCountField);
  display::setCursor(con, kKeyLine, kOffsetDigit);
  display::putCharAttr(con, static_cast<char32_t>(U'0' + s.offset), kStatus, 1);
}

void setOffset(MeterState& s, console::Console& con, int d) {
  s.offset = static_cast<std::int16_t>(d);
  display::setCursor(con, kKeyLine, kOffsetDigit);
  display::putCharAttr(con, static_cast<char32_t>(U'0' + d), kStatus, 1);
}

}  // namespace scrmeter
