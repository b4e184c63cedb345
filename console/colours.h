// The eight basic colours in the PC palette's order and in a terminal's
// (ANSI, SGR) order. The two orders give blue and red, and cyan and yellow,
// each other's numbers (PC 1 blue is ANSI 4, PC 4 red is ANSI 1), so one
// table turns either number into the other.
#pragma once

#include <array>

namespace console {

inline constexpr std::array<int, 8> kPcAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

// The ANSI number (0-7) of PC colour `pcColour`'s basic colour (`pcColour` & 7).
constexpr int ansiColourOfPc(int pcColour) {
  return kPcAnsiColour[static_cast<unsigned>(pcColour) & 7];
}
// The PC number (0-7) of ANSI colour ansi's basic colour (ansi & 7).
constexpr int pcColourOfAnsi(int ansi) { return kPcAnsiColour[static_cast<unsigned>(ansi) & 7]; }

// One table serves both ways only because it is its own inverse.
static_assert([] {
  for (int c = 0; c < 8; ++c)
    if (pcColourOfAnsi(ansiColourOfPc(c)) != c) return false;
  return true;
}());

}  // namespace console
