// The three introduction screens: their fixed texts, colours and layout, and
// which keys turn the page or skip.
#include <string>
#include <vector>

#include "dialogue_fixture.h"
#include "lexomat/screens/introduction.h"

namespace {

using dialogue_test::DialogueTest;
using namespace textkit_test;  // the screen checks
using lexomat::drawClosingScreen;
using lexomat::drawPotentialProblemsScreen;
using lexomat::drawWhatItDoesScreen;

constexpr console::Attr kNormal = 0x31;    // blue on cyan
constexpr console::Attr kEmphasis = 0x1B;  // light cyan on blue
constexpr console::Attr kDark = 0x30;      // black on cyan
constexpr console::Attr kKeyCap = 0x70;    // black on white
constexpr console::Attr kBanner = 0x39;    // light blue on cyan
constexpr console::Attr kTriangle = 0x37;  // white on cyan

class IntroductionTest : public DialogueTest {
 protected:
  // The bar on row 23: triangles at `left` and `left` + text length + 1.
  void expectPromptBar(int left, std::string_view barText) {
    const int right = left + static_cast<int>(barText.size()) + 1;
    EXPECT_EQ(glyphAt(con.screen, 23, left), U'\u25C4');
    EXPECT_EQ(attrAt(con.screen, 23, left), kTriangle);
    EXPECT_EQ(textAt(con, 23, left + 1, barText.size()), barText);
    EXPECT_TRUE(runHasAttr(con.screen, 23, left + 1, barText.size(), kKeyCap));
    EXPECT_EQ(glyphAt(con.screen, 23, right), U'\u25BA');
    EXPECT_EQ(attrAt(con.screen, 23, right), kTriangle);
    EXPECT_EQ(firstInk(con.screen, 23), left);
    EXPECT_EQ(lastInk(con.screen, 23), right);
  }
};

TEST_F(IntroductionTest, FirstScreenFixedTextsAndColours) {
  drawWhatItDoesScreen(con);
  // The banner: nine columns wide, 34-42, rows 1-3.
  EXPECT_EQ(textAt(con, 1, 34, 9), "╔═══════╗");
  EXPECT_EQ(textAt(con, 2, 34, 9), "║LEXOMAT║");
  EXPECT_EQ(textAt(con, 3, 34, 9), "╚═══════╝");
  for (int row = 1; row <= 3; ++row) {
    EXPECT_TRUE(runHasAttr(con.screen, row, 34, 9, kBanner));
    EXPECT_EQ(glyphAt(con.screen, row, 33), U' ');
    EXPECT_EQ(glyphAt(con.screen, row, 43), U' ');
  }
  EXPECT_EQ(textAt(con, 2, 2, 28), "(Esc to bypass introduction)");
  EXPECT_EQ(attrAt(con.screen, 2, 2), kDark);
  EXPECT_TRUE(runHasAttr(con.screen, 2, 3, 3, kKeyCap));
  EXPECT_TRUE(runHasAttr(con.screen, 2, 6, 24, kDark));

  EXPECT_EQ(textAt(con, 4, 14, 49), "LEXOMAT does three things with an ASCII document:");
  EXPECT_EQ(textAt(con, 9, 14, 54), "Essentially, the program goes through the document and");
  EXPECT_EQ(textAt(con, 17, 9, 59), "program in a simple way not to strip a particular character");
  EXPECT_TRUE(runHasAttr(con.screen, 17, 9, 24, kNormal));
  EXPECT_TRUE(runHasAttr(con.screen, 17, 33, 3, kEmphasis));
  EXPECT_TRUE(runHasAttr(con.screen, 17, 36, 44, kNormal));

  // "different" on row 6 stands out; everything else on the row is normal.
  const std::string row6 = console::rowText(con, 5);
  const int at = static_cast<int>(row6.find("different")) + 1;
  ASSERT_GT(at, 0);
  EXPECT_TRUE(runHasAttr(con.screen, 6, 1, at - 1, kNormal));
  EXPECT_TRUE(runHasAttr(con.screen, 6, at, 9, kEmphasis));
  EXPECT_TRUE(runHasAttr(con.screen, 6, at + 9, 80 - (at + 8), kNormal));

  expectPromptBar(23, " Press any key to see next screen ");
  EXPECT_EQ(attrAt(con.screen, 25, 1), kNormal);
}

TEST_F(IntroductionTest, SecondScreenFixedTexts) {
  drawPotentialProblemsScreen(con);
  EXPECT_EQ(textAt(con, 2, 31, 18), "Potential Problems");
  EXPECT_TRUE(runHasAttr(con.screen, 2, 31, 18, kDark));
  EXPECT_EQ(textAt(con, 4, 14, 58), "LEXOMAT tries to keep proper words capitalized, \"all-caps\"");
  EXPECT_TRUE(rowHas(con.screen, 8, "\"The\" and \"the,\""));
  // The table's real capacity is named, nowhere an older figure.
  bool names2900 = false;
  for (int row = 13; row <= 22; ++row) names2900 |= rowHas(con.screen, row, "2900");
  EXPECT_TRUE(names2900);
  for (int row = 1; row <= 25; ++row) EXPECT_FALSE(rowHas(con.screen, row, "2700"));
  for (int row = 4; row <= 22; ++row) EXPECT_TRUE(runHasAttr(con.screen, row, 1, 80, kNormal));
  expectPromptBar(23, " Press any key to see next screen ");
}

TEST_F(IntroductionTest, ThirdScreenNamesTheToolkitAndItsDocumentation) {
  drawClosingScreen(con);
  EXPECT_EQ(textAt(con, 2, 9, 58), "for TOTAL NUMBER OF WORDS IN DOCUMENT with the size of the");
  EXPECT_EQ(textAt(con, 8, 14, 53), "This program will probably not prove as useful as the");
  EXPECT_EQ(textAt(con, 13, 14, 55), "If you find this program useful, nifty, interesting, or");
  std::string readMore;
  for (int row = 18; row <= 21; ++row) {
    EXPECT_EQ(firstInk(con.screen, row), 31) << "row " << row;
    EXPECT_TRUE(runHasAttr(con.screen, row, 31, lastInk(con.screen, row) - 30, kDark))
        << "row " << row;
    readMore += console::rowText(con, row - 1);
  }
  EXPECT_NE(readMore.find("textkit"), std::string::npos);
  EXPECT_NE(readMore.find("man lexomat"), std::string::npos);
  EXPECT_NE(readMore.find("README"), std::string::npos);
  // No telephone number or postal address: nothing but the page name and
  // words (no digits at all).
  EXPECT_EQ(readMore.find_first_of("0123456789"), std::string::npos);
  for (int row : {7, 17, 22}) EXPECT_EQ(firstInk(con.screen, row), 0) << "row " << row;
  expectPromptBar(29, " Press any key to begin ");
}

// Every line of the screens opens at its column (14 for a paragraph's first
// line, 9 otherwise) and ends inside the row, so none has wrapped.
struct Layout {
  const char* screen;
  void (*draw)(console::Console&);
  std::vector<int> paragraphRows;
  int firstRow;
  std::vector<int> otherRows;  // rows with their own columns or empty
};

class IntroductionLayoutTest : public IntroductionTest,
                               public ::testing::WithParamInterface<Layout> {};

TEST_P(IntroductionLayoutTest, LinesStartAtTheirColumnsAndStayInTheRow) {
  const Layout& layout = GetParam();
  layout.draw(con);
  for (int row = layout.firstRow; row <= 22; ++row) {
    bool own = false;
    for (int r : layout.otherRows) own |= r == row;
    if (own) continue;
    bool opens = false;
    for (int r : layout.paragraphRows) opens |= r == row;
    EXPECT_EQ(firstInk(con.screen, row), opens ? 14 : 9) << layout.screen << " row " << row;
    EXPECT_LE(lastInk(con.screen, row), 79) << layout.screen << " row " << row;
  }
  // Nothing spilled onto the bar's row before the bar.
  EXPECT_EQ(textAt(con, 23, 1, 22), std::string(22, ' '));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, IntroductionLayoutTest,
    ::testing::Values(Layout{"first", drawWhatItDoesScreen, {4, 9}, 4, {}},
                      Layout{"second", drawPotentialProblemsScreen, {4, 12}, 4, {}},
                      Layout{"third", drawClosingScreen, {8, 13}, 2, {7, 17, 18, 19, 20, 21, 22}}),
    [](const auto& info) { return std::string(info.param.screen); });

// Which screen the run ended on, told by a text only that screen has.
std::string screenShown(const console::Console& con) {
  const std::string row2 = console::rowText(con, 1);
  if (row2.find("bypass introduction") != std::string::npos) return "first";
  if (row2.find("Potential Problems") != std::string::npos) return "second";
  if (row2.find("TOTAL NUMBER OF WORDS") != std::string::npos) return "third";
  return "none";
}

TEST_F(IntroductionTest, EscOnTheFirstScreenSkipsTheRest) {
  pressEsc();
  lexomat::showIntroduction(con);
  EXPECT_EQ(screenShown(con), "first");
  EXPECT_TRUE(keys->input.empty());
}

TEST_F(IntroductionTest, AnExtendedKeyOnTheFirstScreenTurnsThePage) {
  press({console::key::Right});
  // The second screen waits for a key the script does not have.
  EXPECT_THROW(lexomat::showIntroduction(con), console::Closed);
  EXPECT_EQ(screenShown(con), "second");
}

TEST_F(IntroductionTest, EscOnTheLaterScreensOnlyTurnsThePage) {
  press({console::key::F1});
  pressEsc();
  EXPECT_THROW(lexomat::showIntroduction(con), console::Closed);
  EXPECT_EQ(screenShown(con), "third");
}

TEST_F(IntroductionTest, ThreeKeysGoThroughAllScreens) {
  type("x");
  pressEsc();
  pressEsc();
  lexomat::showIntroduction(con);
  EXPECT_EQ(screenShown(con), "third");
  EXPECT_TRUE(keys->input.empty());
}

}  // namespace
