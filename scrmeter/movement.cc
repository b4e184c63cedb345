#include "scrmeter/movement.h"

#include "scrmeter/screen_access.h"

namespace scrmeter {

namespace {

void place(MeterState& s, int linear) {
  s.row = static_cast<std::int16_t>(linear / kWidth);
  s.col = static_cast<std::int16_t>(linear % kWidth);
}

void addToCount(MeterState& s, int delta) {
  s.count = static_cast<std::int16_t>(s.count + delta);
}

}  // namespace

void moveRight(MeterState& s) {
  if (linearPosition(s.row, s.col) >= kLastCell) return;
  place(s, linearPosition(s.row, s.col) + 1);
  addToCount(s, 1);
}

void moveLeft(MeterState& s) {
  if (linearPosition(s.row, s.col) <= 0) return;
  place(s, linearPosition(s.row, s.col) - 1);
  addToCount(s, -1);
}

void moveUp(MeterState& s) {
  if (s.row <= 0) return;
  --s.row;
  addToCount(s, -kWidth);
}

void moveDown(MeterState& s) {
  if (s.row >= kLastRow) return;
  ++s.row;
  addToCount(s, kWidth);
}

void jumpTo(MeterState& s, console::Console& con, int r, int c) {
  int r0 = 0;
  int c0 = 0;
  display::getCursor(con, r0, c0);
  s.row = static_cast<std::int16_t>(r);
  s.col = static_cast<std::int16_t>(c);
  display::setCursor(con, r, c);
  addToCount(s, linearPosition(r, c) - linearPosition(r0, c0));
}

bool skipCells(MeterState& s, int n) {
  // In int, so that no amount a 16-bit answer can hold overflows here.
  int target = linearPosition(s.row, s.col) + n;
  if (target < 0 || target > kLastCell) return false;
  place(s, target);
  addToCount(s, n);
  return true;
}

}  // namespace scrmeter
