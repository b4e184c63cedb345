// The ruler's one state record and the geometry of its screen.
#pragma once

#include <cstdint>
#include <string>

namespace scrmeter {

// The ruler's screen: 25 rows of 80 columns, or with --full the whole
// terminal. The last row is the key line; the cursor moves over the rows
// above it (the work area), and the row above the key line is lent to the
// amount prompt while a skip amount is typed. Every movement and skip rule
// takes its bounds from here.
struct Geometry {
  int rows = 25;  // the key line included
  int cols = 80;

  int keyLine() const { return rows - 1; }
  int promptRow() const { return rows - 2; }
  int workRows() const { return rows - 1; }
  int lastRow() const { return rows - 2; }
  int lastCol() const { return cols - 1; }
  // A cell's place in reading order: 0 for (0, 0) up to lastCell().
  int linear(int row, int col) const { return row * cols + col; }
  int lastCell() const { return linear(lastRow(), lastCol()); }
  // The key 5: row 12, column 40 on 24 text rows of 80 columns.
  int centreRow() const { return (rows - 1) / 2; }
  int centreCol() const { return cols / 2; }
};

// The bounds of the design's 80x25 screen, as the geometry gives them by
// default.
inline constexpr int kLastRow = 23;
inline constexpr int kLastCol = 79;
inline constexpr int kKeyLine = 24;
inline constexpr int kPromptRow = 23;
inline constexpr int kWorkRows = 24;
inline constexpr int kWidth = 80;
inline constexpr int kLastCell = kLastRow * kWidth + kLastCol;  // 1919

// A cell's place in reading order on the 80x25 screen.
inline int linearPosition(int row, int col) { return row * kWidth + col; }

struct MeterState {
  Geometry geometry;
  std::int16_t row = 0;  // cursor row, 0 to geometry.lastRow()
  std::int16_t col = 0;  // cursor column, 0 to geometry.lastCol()
  // Cells travelled: every move changes it by the change of the linear
  // position; switching Count on sets it to 0. Wider than the design's 16
  // bits, which a work area of the whole terminal can pass.
  std::int32_t count = 0;
  bool counting = false;    // Count mode: the Count field shows the count
  std::int16_t offset = 0;  // 0 or 1, added to every number shown or recorded
  // The recorded values, comma-separated; every value is kept.
  std::string countList;
  bool saveScreen = false;  // the screen text is written at exit
};

}  // namespace scrmeter
