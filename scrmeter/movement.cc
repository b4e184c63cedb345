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

void moveRight(MeterState& state) {
  if (here(state) >= state.geometry.lastCell()) return;
  place(state, here(state) + 1);
  addToCount(state, 1);
}

void moveLeft(MeterState& state) {
  if (here(state) <= 0) return;
  place(state, here(state) - 1);
  addToCount(state, -1);
}

void moveUp(MeterState& state) {
  if (state.row <= 0) return;
  --state.row;
  addToCount(state, -state.geometry.cols);
}

void moveDown(MeterState& state) {
  if (state.row >= state.geometry.lastRow()) return;
  ++state.row;
  addToCount(state, state.geometry.cols);
}

void jumpTo(MeterState& state, console::Console& con, int row, int col) {
  int r0 = 0;
  int c0 = 0;
  display::getCursor(con, r0, c0);
  state.row = static_cast<std::int16_t>(row);
  state.col = static_cast<std::int16_t>(col);
  display::setCursor(con, row, col);
  addToCount(state, state.geometry.linear(row, col) - state.geometry.linear(r0, c0));
}

bool skipCells(MeterState& state, int count) {
  // In int, so that no amount a 16-bit answer can hold overflows here.
  int target = here(state) + count;
  if (target < 0 || target > state.geometry.lastCell()) return false;
  place(state, target);
  addToCount(state, count);
  return true;
}

}  // namespace scrmeter
