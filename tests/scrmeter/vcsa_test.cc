// Reading a Linux virtual console's screen memory.
#include "scrmeter/vcsa.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace scrmeter {
namespace {

// vcsa contents for a console of rows x cols whose cell (r, c) holds the
// byte 'a' + (r + c) % 26 in the attribute r.
std::string vcsaOf(int rows, int cols) {
  std::string data = {static_cast<char>(rows), static_cast<char>(cols), 0, 0};
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      data += static_cast<char>('a' + (r + c) % 26);
      data += static_cast<char>(r);
    }
  return data;
}

TEST(Vcsa, TakesTheLastRowsLeftAligned) {
  auto screen = parseVcsa(vcsaOf(30, 100), "");
  ASSERT_TRUE(screen.has_value());
  EXPECT_EQ(screen->cells[0][0].ch, U'a' + 5);  // console row 5
  EXPECT_EQ(screen->cells[0][0].attr, 5);
  EXPECT_EQ(screen->cells[24][79].ch, U'a' + (29 + 79) % 26);
  EXPECT_EQ(screen->cells[24][79].attr, 29);
  EXPECT_TRUE(screen->known[12][40]);
}

TEST(Vcsa, CodePageGlyphsAndUnicodeCharacters) {
  std::string vcsa = vcsaOf(25, 80);
  vcsa[4] = static_cast<char>(0x18);  // cell (0, 0): the up arrow glyph
  vcsa[6] = static_cast<char>(0xDB);  // cell (0, 1): the full block
  vcsa[8] = 0;                        // cell (0, 2): nothing
  EXPECT_EQ(parseVcsa(vcsa, "")->cells[0][0].ch, U'↑');
  EXPECT_EQ(parseVcsa(vcsa, "")->cells[0][1].ch, U'█');
  EXPECT_EQ(parseVcsa(vcsa, "")->cells[0][2].ch, U' ');

  std::string vcsu(25 * 80 * 4, '\0');
  char32_t chars[] = {U'ä', U'€', 0x07, 0x110000};
  for (int i = 0; i < 4; ++i) std::memcpy(&vcsu[4 * i], &chars[i], 4);
  auto screen = parseVcsa(vcsa, vcsu);
  EXPECT_EQ(screen->cells[0][0].ch, U'ä');
  EXPECT_EQ(screen->cells[0][1].ch, U'€');
  EXPECT_EQ(screen->cells[0][2].ch, U' ');  // never a control or beyond Unicode
  EXPECT_EQ(screen->cells[0][3].ch, U' ');
  EXPECT_EQ(screen->cells[0][0].attr, 0);
}

TEST(Vcsa, ContentsThatDoNotMatchTheirHeaderAreRefused) {
  EXPECT_FALSE(parseVcsa("", "").has_value());
  EXPECT_FALSE(parseVcsa(std::string("\x19\x50\0\0", 4), "").has_value());
  std::string cut = vcsaOf(25, 80);
  cut.pop_back();
  EXPECT_FALSE(parseVcsa(cut, "").has_value());
  // A wrong-sized vcsu is passed over for the code page.
  EXPECT_EQ(parseVcsa(vcsaOf(25, 80), "xyz")->cells[0][0].ch, U'a');
}

}  // namespace
}  // namespace scrmeter
