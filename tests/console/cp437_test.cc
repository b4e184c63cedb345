// The code page 437 glyph table and the ways back from a glyph.
#include "console/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "console/screen.h"

namespace console {
namespace {

// Samples the table where it departs from ASCII: codes below 0x20 and 127 are pictures rather than
// controls, 0 is a blank, and 0xFF is the no-break space.
TEST(Cp437, GlyphsOfTheCodesTheProgramsWrite) {
  struct {
    std::uint8_t code;
    char32_t glyph;
  } cases[] = {{0, U' '},    {1, U'☺'},     {7, U'•'},    {9, U'○'},    {13, U'♪'},   {16, U'►'},
               {17, U'◄'},   {24, U'↑'},    {25, U'↓'},   {26, U'→'},   {27, U'←'},   {31, U'▼'},
               {'A', U'A'},  {127, U'⌂'},   {0x80, U'Ç'}, {0xB1, U'▒'}, {0xBA, U'║'}, {0xBB, U'╗'},
               {0xBC, U'╝'}, {0xC8, U'╚'},  {0xC9, U'╔'}, {0xCD, U'═'}, {0xDB, U'█'}, {0xE1, U'ß'},
               {0xFE, U'■'}, {0xFF, 0x00A0}};
  for (auto c : cases) EXPECT_EQ(cp437ToUnicode(c.code), c.glyph) << int(c.code);
}

// Code 0 is left out because it shares the space with 0x20, so it would be neither unique nor able
// to come back.
TEST(Cp437, EveryCodeHasItsOwnGlyphAndComesBack) {
  std::set<char32_t> seen;
  for (int code = 1; code < 256; ++code) {
    char32_t g = cp437ToUnicode(static_cast<std::uint8_t>(code));
    // insert reports false in second when an earlier code already gave this glyph.
    EXPECT_TRUE(seen.insert(g).second) << code;
    EXPECT_EQ(unicodeToCp437(g), code) << code;
    char s = asciiStandIn(g);
    EXPECT_TRUE(s >= 0x20 && s < 0x7F) << code;
  }
  EXPECT_EQ(unicodeToCp437(U'€'), std::nullopt);
}

TEST(Cp437, StandInsLookLikeTheGlyph) {
  std::string box;
  // The expected string matches this list position by position; the euro sign, which has no
  // likeness, ends it as a question mark.
  for (char32_t g : {U'╔', U'═', U'╗', U'║', U'│', U'─', U'█', U'►', U'◄', U'↑', U'é', U'€'})
    box += asciiStandIn(g);
  EXPECT_EQ(box, "+=+||-#><^e?");
}

TEST(Width, WideAndNarrowCharacters) {
  EXPECT_EQ(displayWidth(U'a'), 1);
  EXPECT_EQ(displayWidth(U'═'), 1);
  EXPECT_EQ(displayWidth(U'世'), 2);
  EXPECT_EQ(displayWidth(U'😀'), 2);
  // It takes no column because it is drawn over the character before it.
  EXPECT_EQ(displayWidth(0x0301), 0);  // combining acute accent
}

}  // namespace
}  // namespace console
