/*
 * Brings terminal colours down to the 16 PC colours: basic ones are reordered, the other palette
 * entries become RGB and go to the closest match.
 */
#include "scrmeter/pc_colours.h"

#include "console/colours.h"

namespace scrmeter {

namespace {

struct Rgb {
  int red, green, blue;
};

// The colours the PC text palette shows, in PC order.
constexpr Rgb kPcPalette[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// Levels of the 6x6x6 colour cube of the 256-colour palette.
constexpr int kCubeLevel[6] = {0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};

}  // namespace

int pcFromAnsi(int ansi) {
  ansi &= 15;
  // The bright bit keeps its value in both orders: ANSI 12, bright blue, gives 1 + 8 = 9.
  return console::pcColourOfAnsi(ansi) + (ansi & 8);
}

int nearestPc(int red, int green, int blue) {
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < 16; ++i) {
    long dr = red - kPcPalette[i].red;
    long dg = green - kPcPalette[i].green;
    long db = blue - kPcPalette[i].blue;
    long distance = dr * dr + dg * dg + db * db;
    // The comparison is strict, so on a tie the lower PC number stays.
    if (bestDistance < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

int pcFrom256(int index) {
  index &= 255;
  if (index < 16) return pcFromAnsi(index);
  if (index < 232) {
    int cube = index - 16;
    // Index 196 is cube 180, levels 5, 0, 0, so red FF, 00, 00, which lands on PC colour 4.
    return nearestPc(kCubeLevel[cube / 36], kCubeLevel[cube / 6 % 6], kCubeLevel[cube % 6]);
  }
  // Runs from 8 at index 232 to 238 at index 255.
  int grey = 8 + (index - 232) * 10;
  return nearestPc(grey, grey, grey);
}

}  // namespace scrmeter
