// The 16 colours of the PC text palette, and how a terminal's colours are
// brought down to them.
#pragma once

#include <cstdint>

namespace scrmeter {

// The PC colour (0-15) shown for one of a terminal's basic colours 0-15 in
// the ANSI order (0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta,
// 6 cyan, 7 white, 8-15 their bright forms). The orders differ: ANSI blue
// is PC colour 1, ANSI red PC colour 4.
int pcFromAnsi(int ansi);

// The PC colour nearest to a 24-bit colour.
int nearestPc(int red, int green, int blue);

// The PC colour nearest to an entry of the 256-colour palette.
int pcFrom256(int index);

}  // namespace scrmeter
