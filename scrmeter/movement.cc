/*
 * Keeps the ruler's position and its travelled count in step. Single steps and skips change only
 * the state record, while jumpTo also sets the hardware cursor.
 */
#include "scrmeter/movement.h"

#include "scrmeter/screen_access.h"

namespace scrmeter {

namespace {

// Undoes Geometry::linear: on 80 columns, cell 165 becomes row 2, column 5.
void place(MeterState& s, int linear) {
  s.row = static_cast<std::int16_t>(linear / s.geometry.cols);
  s.col = static_cast<std::int16_t>(linear % s.geometry.cols);
}

void addToCount(MeterState& s, int delta) { s.count += delta; }

int here(const MeterState& s) { return s.geometry.linear(s.row, s.col); }

}  // namespace

void moveRight(MeterState& s) {
  if (here(s) >= s.geometry.lastCell()) return;
  place(s, here(s) + 1);
  addToCount(s, 1);
}

void moveLeft(MeterState& s) {
  if (here(s) <= 0) return;
  place(s, here(s) - 1);
  addToCount(s, -1);
}

void moveUp(MeterState& s) {
  if (s.row <= 0) return;
  --s.row;
  addToCount(s, -s.geometry.cols);
}

void moveDown(MeterState& s) {
  if (s.row >= s.geometry.lastRow()) return;
  ++s.row;
  addToCount(s, s.geometry.cols);
}

void jumpTo(MeterState& s, console::Console& con, int r, int c) {
  int r0 = 0;
  int c0 = 0;
  // Read before setCursor below, or the distance would come out as zero.
  display::getCursor(con, r0, c0);
  s.row = static_cast<std::int16_t>(r);
  s.col = static_cast<std::int16_t>(c);
  display::setCursor(con, r, c);
  addToCount(s, s.geometry.linear(r, c) - s.geometry.linear(r0, c0));
}

bool skipCells(MeterState& s, int n) {
  // In int, so that no amount a 16-bit answer can hold overflows here.
  int target = here(s) + n;
  // From (23, 70), cell 1910, a skip of 9 lands on 1919; a skip of 10 is refused whole, not cut
  // short.
  if (target < 0 || target > s.geometry.lastCell()) return false;
  place(s, target);
  addToCount(s, n);
  return true;
}

}  // namespace scrmeter
