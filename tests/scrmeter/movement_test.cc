// The movement rules and the count that follows them, through the keys.
#include "scrmeter/movement.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "console/keys.h"
#include "meter_fixture.h"
#include "scrmeter/screen_access.h"

namespace scrmeter::testing {
namespace {

namespace key = console::key;

// Checks where keys and skips take the cursor and that the count changes by the same number of
// cells. Positions are compared as linear numbers, row * 80 + column, from 0 to 1919 in the work
// area of 24 rows. A table of cases goes through handleKey() with prepared answers to the skip
// prompts, skipCells() is called directly at its limits, and a long random key sequence checks the
// relation between position and count after each key.
struct MoveCase {
  // Also becomes the test's name, so two cases must still differ once their punctuation is
  // replaced by underscores.
  const char* name;
  int row, col;  // where the cursor stands before the keys
  std::vector<std::uint16_t> keys;
  // An empty string means the input has ended, which differs from "\n", an empty answer.
  std::string amounts;  // answers to the skip prompts, one a line
  int wantRow, wantCol;
  int wantCountChange;
};

// Limits come in pairs, the last amount that fits and the first that does not: from (10, 10),
// linear 810, a skip back of 810 reaches the first cell and 811 is refused whole, not shortened.
// 65537 would be 1 if cut to 16 bits.
const MoveCase kMoveCases[] = {
    {"right at the last cell stays", 23, 79, {key::Right}, "", 23, 79, 0},
    {"right at a row end wraps", 5, 79, {key::Right}, "", 6, 0, 1},
    {"left at the first cell stays", 0, 0, {key::Left}, "", 0, 0, 0},
    {"left at a row start wraps", 6, 0, {key::Left}, "", 5, 79, -1},
    {"up in row 0 does nothing", 0, 17, {key::Up}, "", 0, 17, 0},
    {"up", 7, 17, {key::Up}, "", 6, 17, -80},
    {"down in row 23 does nothing", 23, 5, {key::Down}, "", 23, 5, 0},
    {"down", 3, 5, {key::Down}, "", 4, 5, 80},
    {"PgDn from the first cell", 0, 0, {key::PgDn}, "", 23, 79, 1919},
    {"PgDn then PgUp", 0, 0, {key::PgDn, key::PgUp}, "", 0, 0, 0},
    {"Home then End in one row", 9, 33, {key::Home, key::End}, "", 9, 79, 46},
    {"End from Home adds 79", 9, 0, {key::End}, "", 9, 79, 79},
    {"5 from the first cell", 0, 0, {keyOf('5')}, "", 12, 40, 1000},
    {"skip forward to the last cell", 0, 0, {keyOf('+')}, "1919\n", 23, 79, 1919},
    {"skip forward past the last cell is refused", 0, 0, {keyOf('+')}, "1920\n", 0, 0, 0},
    {"skip back to the first cell", 10, 10, {keyOf('-')}, "810\n", 0, 0, -810},
    {"skip back past the first cell is refused", 10, 10, {keyOf('-')}, "811\n", 10, 10, 0},
    {"a negative skip back walks forward", 2, 78, {keyOf('-')}, "-5\n", 3, 3, 5},
    {"a negative skip forward walks back", 3, 3, {keyOf('+')}, "-5\n", 2, 78, -5},
    {"an empty answer moves nothing", 4, 4, {keyOf('+')}, "\n", 4, 4, 0},
    {"an answer without digits moves nothing", 4, 4, {keyOf('-')}, "abc\n", 4, 4, 0},
    {"the end of the input moves nothing", 4, 4, {keyOf('+')}, "", 4, 4, 0},
    {"a huge amount is refused, not wrapped", 0, 0, {keyOf('+')}, "65537\n", 0, 0, 0},
    {"keys without a meaning do nothing",
     4,
     4,
     {key::F1, 0x4A00, 0x4C00, 0x4E00, key::Insert, keyOf('x'), keyOf('9')},
     "",
     4,
     4,
     0},
};

// GoogleTest finds this by argument lookup and prints the case's name in messages instead of the
// bytes of the struct.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class MoveTable : public MeterTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveTable, CursorAndCountFollowTheRules) {
  const MoveCase& c = GetParam();
  startMeter(m);
  // A started ruler stands at (0, 0), so the case's position is set after the start. Assigning the
  // state does not move the console's cursor, which is therefore set as well.
  m.state.row = static_cast<std::int16_t>(c.row);
  m.state.col = static_cast<std::int16_t>(c.col);
  m.state.count = 100;  // any value: only its change matters
  display::setCursor(m.con, c.row, c.col);
  m.amounts.pending = c.amounts;
  press(c.keys);
  EXPECT_EQ(m.state.row, c.wantRow);
  EXPECT_EQ(m.state.col, c.wantCol);
  EXPECT_EQ(m.state.count - 100, c.wantCountChange);
  // The key loop leaves the hardware cursor on the ruler's position.
  EXPECT_EQ(m.con.cursorRow, c.wantRow);
  EXPECT_EQ(m.con.cursorCol, c.wantCol);
}

INSTANTIATE_TEST_SUITE_P(Rules, MoveTable, ::testing::ValuesIn(kMoveCases), [](const auto& info) {
  std::string name = info.param.name;
  // GoogleTest accepts only letters, digits and underscores in the name of a parameterized test.
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

TEST(SkipCells, TheBoundsAreTheWorkArea) {
  // The 32767 and -32768 cases lie at the ends of the 16-bit range: 5 + 32767 no longer fits in 16
  // bits and must be refused rather than wrap to a valid cell.
  struct {
    int from, n;
    bool moves;
  } cases[] = {{0, 0, true},       {0, -1, false},    {1919, 1, false}, {1919, -1919, true},
               {5, -32768, false}, {5, 32767, false}, {5, -5, true},    {1000, 919, true}};
  for (const auto& c : cases) {
    MeterState s;
    s.row = static_cast<std::int16_t>(c.from / 80);
    s.col = static_cast<std::int16_t>(c.from % 80);
    // A start other than 0 shows that a skip adds to the count instead of setting it, and that a
    // refused one leaves it alone.
    s.count = 7;
    EXPECT_EQ(skipCells(s, c.n), c.moves) << c.from << " by " << c.n;
    int now = linearPosition(s.row, s.col);
    EXPECT_EQ(now, c.moves ? c.from + c.n : c.from);
    EXPECT_EQ(s.count, 7 + (now - c.from));
  }
}

// Any mix of keys keeps the count equal to the linear position minus the
// position at which Count was last switched on (0 before that).
TEST_F(MeterTest, CountAlwaysFollowsTheLinearPosition) {
  const std::uint16_t keys[] = {key::Right, key::Left,  key::Up,    key::Down,
                                key::Home,  key::End,   key::PgUp,  key::PgDn,
                                keyOf('5'), keyOf('+'), keyOf('-'), keyOf('c')};
  // The fixed seed makes a failure repeatable with the same standard library; the distributions
  // may give other sequences with another one.
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> pick(0, std::size(keys) - 1);
  // Wider than the 1919 cells a skip can cover, so that refused skips occur among the accepted
  // ones.
  std::uniform_int_distribution<int> amount(-2500, 2500);
  // Two of the twelve keys ask for an amount, about 500 prompts in 3000 keys, so the later ones
  // are likely to meet the end of the input.
  for (int i = 0; i < 400; ++i) m.amounts.pending += std::to_string(amount(random)) + "\n";
  startMeter(m);
  int base = 0;
  for (int i = 0; i < 3000; ++i) {
    std::uint16_t k = keys[pick(random)];
    // Read before the key is handled, because the key itself flips the flag. Switching off leaves
    // the base as it was.
    bool switchesOn = k == keyOf('c') && !m.state.counting;
    ASSERT_TRUE(handleKey(m, k));
    if (switchesOn) base = linearPosition(m.state.row, m.state.col);
    int pos = linearPosition(m.state.row, m.state.col);
    ASSERT_GE(pos, 0);
    ASSERT_LE(pos, 1919);
    ASSERT_EQ(m.state.count, pos - base) << "after key " << i;
    ASSERT_EQ(m.con.cursorRow, m.state.row);
    ASSERT_EQ(m.con.cursorCol, m.state.col);
  }
}

}  // namespace
}  // namespace scrmeter::testing
