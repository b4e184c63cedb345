// The ruler's one state record and the geometry of its screen.
#pragma once

#include <cstdint>
#include <string>

namespace scrmeter {

// The cursor moves over the work area, rows 0-23; row 24 is the key line and
// row 23 is lent to the amount prompt while a skip amount is typed.
inline constexpr int kLastRow = 23;
inline constexpr int kLastCol = 79;
inline constexpr int kKeyLine = 24;
inline constexpr int kPromptRow = 23;
inline constexpr int kWorkRows = 24;
inline constexpr int kWidth = 80;
inline constexpr int kLastCell = kLastRow * kWidth + kLastCol;  // 1919

// A cell's place in reading order: 0 for (0, 0) up to 1919 for (23, 79).
inline int linearPosition(int row, int col) { return row * kWidth + col; }

struct MeterState {
  std::int16_t row = 0;  // cursor row, 0-23
  std::int16_t col = 0;  // cursor column, 0-79
  // Cells travelled: every move changes it by the change of the linear
  // position; switching Count on sets it to 0.
  std::int16_t count = 0;
  bool counting = false;     // Count mode: the Count field shows the count
  std::int16_t offset = 0;   // 0 or 1, added to every number shown or recorded
  // The recorded values, comma-separated; every value is kept.
  std::string countList;
  bool saveScreen = false;   // the screen text is written at exit
  int outFile = -1;          // descriptor of the output, open only while it is written
};

}  // namespace scrmeter
