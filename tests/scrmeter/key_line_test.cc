// The key line: its legend, the three status fields and their markers.
#include "scrmeter/key_line.h"

#include <gtest/gtest.h>

#include "console/keys.h"
#include "meter_fixture.h"
#include "scrmeter/screen_access.h"

namespace scrmeter::testing {
namespace {

namespace key = console::key;

// Drives the ruler with key codes and reads the result back from row 24 of a headless console, as
// text and as colour attributes. startMeter() draws the key line first; press() then hands keys to
// handleKey(), and the state they leave carries over to the next keys of the same test. The fields
// checked are the count in columns 52-62, the origin in 64-71 and the position in 73-79.
// rightAligned() is tested on its own, without a console.
TEST_F(MeterTest, KeyLineLegendAndFieldsAtStart) {
  startMeter(m);
  EXPECT_EQ(console::rowText(m.con, 24),
            "↑ ↓ ← → Home End Up Dn Count W"
            "rt *Sv + - 0 1 5 Esc  Count:-OFF- offset 0 ( 0, 0)");
  // Both ends of a span are included. Bright 0x0F marks what to press and 0x07 the rest of a word:
  // the C of "Count" is column 23, "ount" is 24-27.
  struct {
    int first, last;
    console::Attr attr;
  } spans[] = {{0, 0, 0x0F},   {2, 2, 0x0F},   {4, 4, 0x0F},   {6, 6, 0x0F},   {8, 11, 0x0F},
               {13, 15, 0x0F}, {17, 18, 0x0F}, {20, 21, 0x0F}, {23, 23, 0x0F}, {24, 27, 0x07},
               {29, 29, 0x0F}, {30, 31, 0x07}, {33, 33, 0x0F}, {34, 35, 0x07}, {37, 37, 0x0F},
               {39, 39, 0x0F}, {41, 41, 0x0F}, {43, 43, 0x0F}, {45, 45, 0x0F}, {47, 49, 0x0F},
               {52, 62, 0x70}, {64, 71, 0x70}, {73, 79, 0x70}};
  bool written[80] = {};
  for (const auto& span : spans) {
    for (int c = span.first; c <= span.last; ++c) {
      EXPECT_EQ(attr(24, c), span.attr) << "column " << c;
      written[c] = true;
    }
  }
  // The gaps are blanks in the attribute row 24 had before.
  for (int c = 0; c < 80; ++c)
    if (!written[c]) {
      EXPECT_EQ(attr(24, c), 0x1F) << "column " << c;
    }
  // Block cursor at the first cell; the work area untouched.
  EXPECT_EQ(m.con.cursorTop, 0);
  EXPECT_EQ(m.con.cursorBottom, 12);
  EXPECT_EQ(m.con.cursorRow, 0);
  EXPECT_EQ(m.con.cursorCol, 0);
  for (int r = 0; r < 24; ++r) expectRowAsBefore(r);
}

TEST_F(MeterTest, PositionFieldWithBothOrigins) {
  startMeter(m);
  // Left at the first cell moves nothing, so the rewritten text must still read ( 0, 0).
  press({key::Left});  // any key rewrites the field
  EXPECT_EQ(cells(24, 73, 7), "( 0, 0)");
  press({keyOf('1')});
  EXPECT_EQ(cells(24, 64, 16), "offset 1 ( 1, 1)");
  // The cursor goes to (23, 79); origin 1 adds one to both numbers shown. Going back to origin 0
  // below shows 23 and 79 without a move.
  press({key::PgDn});
  EXPECT_EQ(cells(24, 73, 7), "(24,80)");
  press({keyOf('0')});
  EXPECT_EQ(cells(24, 64, 16), "offset 0 (23,79)");
  for (int c = 64; c < 80; ++c) {
    // Column 72 is the gap between the two fields and keeps the colour of the old row.
    if (c != 72) {
      EXPECT_EQ(attr(24, c), 0x70) << c;
    }
  }
}

TEST_F(MeterTest, CountFieldFollowsCountMode) {
  startMeter(m);
  press({key::Right, key::Right});
  EXPECT_EQ(cells(24, 52, 11), "Count:-OFF-");
  press({keyOf('c')});
  EXPECT_EQ(cells(24, 52, 11), "Count:    0");
  // Count went on at (0, 2), so the last cell is 1919 - 2 = 1917 away; origin 1 then shows one
  // more.
  press({key::PgDn});
  EXPECT_EQ(cells(24, 58, 5), " 1917");
  press({keyOf('1')});
  EXPECT_EQ(cells(24, 58, 5), " 1918");
  press({keyOf('C')});
  EXPECT_EQ(cells(24, 52, 11), "Count:-OFF-");
  press({key::Left, key::Left, keyOf('c')});  // on again: from 0 where it stands
  EXPECT_EQ(cells(24, 58, 5), "    1");
  // Three cells back from the new start is -3, shown as -3 + 1 = -2 while the origin is 1.
  press({key::Left, key::Left, key::Left});
  EXPECT_EQ(cells(24, 58, 5), "   -2");
  press({keyOf('0')});
  EXPECT_EQ(cells(24, 58, 5), "   -3");
  for (int c = 52; c < 63; ++c) EXPECT_EQ(attr(24, c), 0x70);
}

TEST_F(MeterTest, CountSwitchedOnShowsTheOriginAtOnce) {
  startMeter(m);
  // The origin is chosen while Count is off, yet the first value shown is already 0 + 1.
  press({keyOf('1'), keyOf('c')});
  EXPECT_EQ(cells(24, 58, 5), "    1");
  EXPECT_EQ(cells(24, 71, 1), "1");
}

TEST_F(MeterTest, OriginKeysRewriteOnlyTheDigit) {
  startMeter(m);
  // Something else in the word's place shows whether it is written again.
  display::setCursor(m.con, 24, 64);
  display::putCharAttr(m.con, U'X', 0x70, 1);
  press({keyOf('1')});
  EXPECT_EQ(cells(24, 64, 8), "Xffset 1");
}

TEST_F(MeterTest, MarkersBlinkUntilTheirFieldIsRedrawn) {
  startMeter(m);
  press({keyOf('w')});  // Count off: no value, no marker
  EXPECT_EQ(attr(24, 57), 0x70);
  EXPECT_EQ(m.state.countList, "");
  press({keyOf('c'), keyOf('w')});
  EXPECT_EQ(cells(24, 57, 1), ":");
  // The blink bit 0x80 added to the field's 0x70. The star below goes from 0x0F to 0x8F in the
  // same way.
  EXPECT_EQ(attr(24, 57), 0xF0);
  press({key::Right});  // moves keep it
  EXPECT_EQ(attr(24, 57), 0xF0);
  press({keyOf('c'), keyOf('c')});  // off and on again redraws the colon
  EXPECT_EQ(attr(24, 57), 0x70);

  press({keyOf('*')});
  EXPECT_EQ(cells(24, 33, 1), "*");
  EXPECT_EQ(attr(24, 33), 0x8F);
  EXPECT_TRUE(m.state.saveScreen);
}

TEST(RightAligned, PadsAndKeepsTheSign) {
  EXPECT_EQ(rightAligned(0, 2), " 0");
  EXPECT_EQ(rightAligned(80, 2), "80");
  EXPECT_EQ(rightAligned(-3, 5), "   -3");
  EXPECT_EQ(rightAligned(-1919, 5), "-1919");
  // A number wider than the field is not cut, so the result can be longer than the width asked
  // for.
  EXPECT_EQ(rightAligned(123456, 5), "123456");
}

}  // namespace
}  // namespace scrmeter::testing
