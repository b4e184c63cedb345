// The analyser's program-wide state: one plain record, made fresh by each
// run (and by each test).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"

namespace lexomat {

// The analyser's normal colours: blue on cyan, brown border.
inline constexpr int kNormalFg = 1;
inline constexpr int kNormalBg = 3;
inline constexpr int kNormalBorder = 6;

// Values of acceptTable.
enum Accept : std::uint8_t {
  kStripped = 0,   // removed from the ends of words
  kEitherEnd = 1,  // kept at either end
  kBeginOnly = 2,  // kept only at the beginning
  kEndOnly = 3,    // kept only at the end
};

struct Analyser {
  console::Console* con = nullptr;

  // The 29 punctuation codes the chooser offers, in screen order.
  std::array<std::uint8_t, 29> specialChars{};
  // One value per character code; codes 127-255 stay kStripped.
  std::array<std::uint8_t, 256> acceptTable{};
  bool excludeDigits = false;
  // The chooser reads and writes attribute bytes directly: true when the
  // adapter test found a monochrome display (segment 0xB000).
  bool monochrome = false;

  // Word extraction, case treatment, the word table, error recovery and the
  // results keep their state here too (see their headers).
};

}  // namespace lexomat
