// The digits question: the answers it takes, the keys it refuses, and the
// lines it blanks on the chooser screen.
#include <string>
#include <vector>

#include "dialogue_fixture.h"
#include "lexomat/screens/chooser.h"
#include "lexomat/screens/digits_question.h"

namespace {

using dialogue_test::DialogueTest;
using namespace textkit_test;  // the screen checks
namespace key = console::key;

class DigitsTest : public DialogueTest {
 protected:
  // The chooser screen the question is asked on, with its cursor on "!".
  void drawChooser() {
    lexomat::ChooserState s;
    lexomat::drawFrame(con);
    lexomat::locateAt(con, 12, 12);
    for (std::uint8_t c : a.specialChars) lexomat::say(con, std::string{static_cast<char>(c), ' '});
    lexomat::drawChooserScreen(con, s);
  }
};

struct Answer {
  const char* key;
  bool excludeDigits;
};

class DigitsAnswerTest : public DigitsTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(DigitsAnswerTest, SetsExcludeDigitsAndEchoesTheAnswer) {
  drawChooser();
  type(GetParam().key);
  lexomat::askDigits(a);
  EXPECT_EQ(a.words.excludeDigits, GetParam().excludeDigits);
  EXPECT_EQ(keys->beeps, 0);
  EXPECT_EQ(textAt(con, 17, 14, 57), std::string(dialogue_test::kQuestion) + GetParam().key);
  EXPECT_TRUE(keys->input.empty());
}

INSTANTIATE_TEST_SUITE_P(Answers, DigitsAnswerTest,
                         ::testing::Values(Answer{"y", false}, Answer{"Y", false},
                                           Answer{"n", true}, Answer{"N", true}),
                         [](const auto& info) {
                           return std::string(info.param.excludeDigits ? "No" : "Yes") +
                                  (info.param.key[0] < 'a' ? "Upper" : "Lower");
                         });

TEST_F(DigitsTest, BlanksTheLowerLinesAndKeepsTheRest) {
  drawChooser();
  type("y");
  lexomat::askDigits(a);
  EXPECT_EQ(firstInk(con.screen, 16), 1);  // the frame only
  EXPECT_EQ(lastInk(con.screen, 16), 80);
  EXPECT_EQ(textAt(con, 16, 2, 78), std::string(78, ' '));
  EXPECT_EQ(textAt(con, 18, 2, 78), std::string(78, ' '));
  EXPECT_EQ(firstInk(con.screen, 23), 0);
  EXPECT_EQ(textAt(con, 12, 12, 3), "! \"");
  EXPECT_EQ(textAt(con, 3, 32, 18), "SPECIAL CHARACTERS");
  EXPECT_EQ(glyphAt(con.screen, 22, 80), U'╝');
  // The blanks are in the normal colours.
  EXPECT_TRUE(runHasAttr(con.screen, 23, 1, 79, 0x31));
  EXPECT_TRUE(runHasAttr(con.screen, 18, 2, 77, 0x31));
}

TEST_F(DigitsTest, RefusedKeysBeepAndAskAgainWithTheEchoBlanked) {
  drawChooser();
  press({key::Right, key::Enter, key::F1});
  type("xq ");
  pressEsc();
  type("N");
  lexomat::askDigits(a);
  EXPECT_EQ(keys->beeps, 7);
  EXPECT_TRUE(a.words.excludeDigits);
  // Only the last answer shows; an Enter echo left nothing on row 18.
  EXPECT_EQ(textAt(con, 17, 1, 80), "║            " + std::string(dialogue_test::kQuestion) + "N" +
                                        std::string(9, ' ') + "║");
  EXPECT_EQ(textAt(con, 18, 2, 78), std::string(78, ' '));
  EXPECT_TRUE(keys->input.empty());
}

// The chooser's own way into the question: its answer comes back through
// runChooser.
TEST_F(DigitsTest, AskedWhenTheChooserIsLeftWithEsc) {
  lexomat::ChooserState s;
  pressEsc();
  press({key::Left});
  type("n");
  lexomat::runChooser(a, s);
  EXPECT_TRUE(a.words.excludeDigits);
  EXPECT_EQ(keys->beeps, 1);
}

}  // namespace
