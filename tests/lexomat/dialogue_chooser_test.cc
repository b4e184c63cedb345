// The special-character chooser: its screen, the cursor walk, the placement
// menu, and the acceptTable values the choices leave behind.
#include <string>
#include <vector>

#include "dialogue_fixture.h"
#include "lexomat/screens/chooser.h"

namespace {

using dialogue_test::DialogueTest;
using namespace textkit_test;  // the screen checks
namespace key = console::key;

// A chosen character's attribute is the unchosen one with bit 7, the blink bit of a text
// attribute, set: 0x31 | 0x80 = 0xB1, and under the cursor 0x70 | 0x80 = 0xF0.
constexpr console::Attr kPlain = 0x31;
constexpr console::Attr kChosen = 0xB1;
constexpr console::Attr kCursor = 0x70;
constexpr console::Attr kCursorChosen = 0xF0;
// Same values as kPlain and kCursor, but used for the menu and prompt lines rather than for the
// row of characters.
constexpr console::Attr kNormal = 0x31;
constexpr console::Attr kKeyCap = 0x70;

// Index of a character in the chooser's row.
constexpr int kBang = 0;
// Indices count from 0 and must agree with the order of kChooserCodes: entry 4 there is 40, "(",
// entry 9 is 45, "-", and entry 28, the last of 29, is "~".
constexpr int kOpenParen = 4;
constexpr int kHyphen = 9;
constexpr int kTilde = 28;

class ChooserTest : public DialogueTest {
 protected:
  // Kept in the fixture rather than inside runChooser so that the cursor, menu entry and flags can
  // still be read after console::Closed has unwound the chooser.
  lexomat::ChooserState state;

  // Runs the chooser over the scripted keys. With finished = false the
  // script ends while the chooser still waits for a key, leaving its screen
  // and state to look at.
  void runChooser(bool finished) {
    // Keys must be scripted before this call, since nothing can be pressed while the chooser runs.
    // A script that should end inside the chooser fails the test if the chooser returns instead of
    // asking for another key.
    if (finished) {
      lexomat::runChooser(a, state);
    } else {
      EXPECT_THROW(lexomat::runChooser(a, state), console::Closed);
    }
  }
  // The characters stand on row 12 with a blank between neighbours, so index i is at column 12 +
  // 2i: "(" with index 4 is at column 20 and "~" with index 28 at column 68.
  console::Attr charAttr(int i) const { return attrAt(con.screen, 12, 12 + 2 * i); }
  // acceptTable is indexed by character code, not by place in the row, so index 9 has to be turned
  // into code 45 first.
  std::uint8_t acceptOf(int i) const {
    return a.words.acceptTable[dialogue_test::kChooserCodes[i]];
  }
  // The one character carrying a cursor attribute; -1 if none or several.
  int cursorAt() const {
    // A second match returns -1 at once, so a cursor left behind on an earlier character cannot
    // pass for a correct position.
    int found = -1;
    for (int i = 0; i < 29; ++i) {
      console::Attr at = charAttr(i);
      if (at == kCursor || at == kCursorChosen) {
        if (found >= 0) return -1;
        found = i;
      }
    }
    return found;
  }
  // Right (n > 0) or Left (n < 0) pressed |n| times.
  void walk(int n) {
    // Only one of the two loops runs, because the first stops at n = 0. With n = 0 no key is
    // pressed, which choose(0) relies on to take the entry the menu opens on.
    for (; n > 0; --n) press({key::Right});
    for (; n < 0; ++n) press({key::Left});
  }
  // Enter, the menu walked `steps` to the right, Enter.
  void choose(int steps) {
    // The menu opens on BEGINNING, so steps counts from there. The second Enter applies the entry
    // and sends the cursor back to "!", so a test's next walk has to count from index 0 again.
    press({key::Enter});
    walk(steps);
    press({key::Enter});
  }
  // Tells which menu entry on row 18 is lit: 1 to 4 from left to right, 0 if none is, and -1 if
  // the line is inconsistent.
  int highlightedEntry() const {
    // Columns and widths follow the text of the menu line: BEGINNING fills 3-11, END 19-21, EITHER
    // SIDE 29-39, and the UNCHOOSE entry, quotes included, 53-77. A change of that text has to be
    // carried over here.
    const int starts[] = {3, 19, 29, 53};
    const int lengths[] = {9, 3, 11, 25};
    int found = 0;
    for (int e = 0; e < 4; ++e) {
      if (runHasAttr(con.screen, 18, starts[e], lengths[e], kKeyCap)) {
        // Entries are stored from 1, so a nonzero value means that another entry was already lit.
        if (found) return -1;
        found = e + 1;
      } else if (!runHasAttr(con.screen, 18, starts[e], lengths[e], kNormal)) {
        // Reached when an entry is neither wholly lit nor wholly normal, for example when a
        // highlight is too short for its text.
        return -1;
      }
    }
    return found;
  }
};

TEST_F(ChooserTest, ScreenFrameTextsAndCharacters) {
  // With no key scripted the chooser stops at its first wait, so the checks below see the screen
  // as first drawn.
  runChooser(false);
  EXPECT_EQ(
      textAt(con, 1, 1, 80), "╔" + [] {
        // The bar glyph takes several bytes in UTF-8, so it cannot be repeated with the
        // count-and-char string constructor and is appended 78 times, which leaves the two corners
        // to fill the 80 columns.
        std::string s;
        for (int i = 0; i < 78; ++i) s += "═";
        return s;
      }() + "╗");
  for (int row = 2; row <= 21; ++row) {
    EXPECT_EQ(glyphAt(con.screen, row, 1), U'║') << row;
    EXPECT_EQ(glyphAt(con.screen, row, 80), U'║') << row;
  }
  EXPECT_EQ(glyphAt(con.screen, 22, 1), U'╚');
  EXPECT_EQ(glyphAt(con.screen, 22, 2), U'═');
  EXPECT_EQ(glyphAt(con.screen, 22, 79), U'═');
  EXPECT_EQ(glyphAt(con.screen, 22, 80), U'╝');

  EXPECT_EQ(textAt(con, 3, 32, 18), "SPECIAL CHARACTERS");
  EXPECT_EQ(textAt(con, 5, 14, 55), "Use left and right arrow keys to choose and the \"ENTER\"");
  EXPECT_EQ(textAt(con, 6, 14, 55), "key to enter a choice.  (Chosen characters will blink.)");
  EXPECT_EQ(textAt(con, 7, 19, 46), "You may push the \"Esc\" key at any time to exit");
  EXPECT_EQ(textAt(con, 8, 26, 33), "and begin processing of the file.");
  EXPECT_EQ(textAt(con, 16, 29, 24), "Character acceptable at:");
  EXPECT_EQ(textAt(con, 18, 1, 80),
            "║ BEGINNING       END       EITHER SIDE             "
            "\"UNCHOOSE\" THIS CHARACTER  ║");
  // The menu line is shown from the start, but no entry is lit until Enter opens the menu.
  EXPECT_EQ(highlightedEntry(), 0);
  EXPECT_EQ(textAt(con, 23, 19, 45), "Push Esc to exit and begin processing of file");
  // The three runs cover the 45 columns of the prompt without a gap: 19-23, the key name at 24-26,
  // and 27-63.
  EXPECT_TRUE(runHasAttr(con.screen, 23, 19, 5, kNormal));
  EXPECT_TRUE(runHasAttr(con.screen, 23, 24, 3, kKeyCap));
  EXPECT_TRUE(runHasAttr(con.screen, 23, 27, 37, kNormal));

  // Starts one column before the first character and ends one past the last blank: 1 + 29 * 2 + 1
  // = 60 columns.
  EXPECT_EQ(textAt(con, 12, 11, 60),
            " ! \" & ' ( ) * + , - . / : ; < = > ? @ [ \\ ] ^ _ ` { | } ~  ");
  EXPECT_EQ(charAttr(0), kCursor);
  for (int i = 1; i < 29; ++i) EXPECT_EQ(charAttr(i), kPlain) << i;
}

// One scripted walk from "!" and the index, from 0, on which the cursor should stop.
struct Walk {
  const char* name;
  std::vector<std::uint16_t> keys;
  int cursor;
};

class ChooserWalkTest : public ChooserTest, public ::testing::WithParamInterface<Walk> {};

TEST_P(ChooserWalkTest, CursorEndsOnItsCharacterAlone) {
  for (std::uint16_t k : GetParam().keys) press({k});
  runChooser(false);
  EXPECT_EQ(cursorAt(), GetParam().cursor);
  // The state and the screen are checked separately, since a step has to update both.
  EXPECT_EQ(state.cursorPos, GetParam().cursor);
  // Nothing is chosen in these walks, so a character the cursor has passed must be back in the
  // plain attribute.
  for (int i = 0; i < 29; ++i)
    if (i != GetParam().cursor) {
      EXPECT_EQ(charAttr(i), kPlain) << i;
    }
}

// The parentheses matter: they ask for n copies of k, while braces would be read as a list of the
// two values.
std::vector<std::uint16_t> repeat(std::uint16_t k, int n) {
  return std::vector<std::uint16_t>(n, k);
}
// x is taken by value, so appending to it leaves the caller's vector alone.
std::vector<std::uint16_t> concat(std::vector<std::uint16_t> x,
                                  const std::vector<std::uint16_t>& y) {
  x.insert(x.end(), y.begin(), y.end());
  return x;
}

// With 29 characters, 28 Rights reach index 28 and the 29th wraps to 0, while two Lefts from 0
// pass 28 and stop on 27. In the last case only the two Rights count.
INSTANTIATE_TEST_SUITE_P(
    Walks, ChooserWalkTest,
    ::testing::Values(
        Walk{"RightToTheLast", repeat(key::Right, 28), 28},
        Walk{"RightWrapsToTheFirst", repeat(key::Right, 29), 0},
        Walk{"LeftWrapsToTheLast", {key::Left}, kTilde},
        Walk{"ThereAndBack", concat(repeat(key::Right, 28), repeat(key::Left, 28)), 0},
        Walk{"LeftTwiceFromTheFirst", repeat(key::Left, 2), 27},
        // Keys that mean nothing here leave the cursor where it is.
        Walk{"OtherKeysIgnored",
             {key::Right, key::Up, key::Down, key::Home, console::keyForChar('a'), key::Right},
             2}),
    [](const auto& info) { return std::string(info.param.name); });

// Three steps right reach index 3 and one step left returns to 2.
TEST_F(ChooserTest, TypedMAndKActAsRightAndLeft) {
  type("MMMK");
  runChooser(false);
  EXPECT_EQ(cursorAt(), 2);
}

// Applying a choice moves the cursor to "!", here the very character just chosen, so it must take
// the combined attribute without an arrow key having been pressed.
TEST_F(ChooserTest, ChoosingTheFirstCharacterLeavesTheCursorOnItChosen) {
  choose(0);  // "!" at BEGINNING
  runChooser(false);
  EXPECT_EQ(acceptOf(kBang), lexomat::kBeginOnly);
  EXPECT_EQ(charAttr(kBang), kCursorChosen);
  EXPECT_TRUE(state.firstChosen);
  EXPECT_FALSE(state.onChosen);  // the redraw put the cursor there, no arrow
}

// After a choice of "!", the cursor walks away and back.
struct AfterChoice {
  const char* name;
  std::vector<std::uint16_t> walk;
  // Attribute expected on "!" after the walk: kCursorChosen if the cursor ended there, kChosen if
  // it ended elsewhere.
  console::Attr bang;
  int cursor;
};

class FirstCharacterTest : public ChooserTest, public ::testing::WithParamInterface<AfterChoice> {};

// Leaving "!" must restore the blinking look, not the plain one, even though the cursor first got
// there by the redraw. The walks leave it in both directions, return to it, and go right round the
// row: 29 Rights end on it and 30 one past it.
TEST_P(FirstCharacterTest, KeepsItsChosenLook) {
  choose(0);
  for (std::uint16_t k : GetParam().walk) press({k});
  runChooser(false);
  EXPECT_EQ(charAttr(kBang), GetParam().bang);
  EXPECT_EQ(cursorAt(), GetParam().cursor);
  EXPECT_EQ(acceptOf(kBang), lexomat::kBeginOnly);
}

INSTANTIATE_TEST_SUITE_P(
    Walks, FirstCharacterTest,
    ::testing::Values(AfterChoice{"RightAway", {key::Right}, kChosen, 1},
                      AfterChoice{"RightAndBack", {key::Right, key::Left}, kCursorChosen, 0},
                      AfterChoice{
                          "BackAndAwayAgain", {key::Right, key::Left, key::Right}, kChosen, 1},
                      AfterChoice{"LeftAway", {key::Left}, kChosen, kTilde},
                      AfterChoice{"RoundTheRow", repeat(key::Right, 29), kCursorChosen, 0},
                      AfterChoice{"RoundAndOn", repeat(key::Right, 30), kChosen, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChooserTest, UnchoosingTheFirstCharacterMakesItPlainAgain) {
  choose(0);   // BEGINNING
  choose(-1);  // Left from BEGINNING wraps to UNCHOOSE
  // Leaves "!", returns and leaves again, so a chosen look that was still remembered would
  // reappear on one of the departures.
  press({key::Right, key::Left, key::Right});
  runChooser(false);
  EXPECT_EQ(acceptOf(kBang), lexomat::kStripped);
  EXPECT_FALSE(state.firstChosen);
  EXPECT_EQ(charAttr(kBang), kPlain);
  EXPECT_EQ(cursorAt(), 1);
}

TEST_F(ChooserTest, UnchoosingAnotherCharacterMakesItPlainAgain) {
  walk(kHyphen);
  choose(2);  // EITHER SIDE; the cursor goes back to "!"
  walk(kHyphen);
  choose(3);  // UNCHOOSE
  // Ten Rights pass over "-" and stop on the next character, so "-" is redrawn as the cursor
  // leaves it and must come out plain.
  walk(kHyphen + 1);
  runChooser(false);
  EXPECT_EQ(acceptOf(kHyphen), lexomat::kStripped);
  EXPECT_EQ(charAttr(kHyphen), kPlain);
  EXPECT_EQ(cursorAt(), kHyphen + 1);
}

// One way through the placement menu, with the table value and the look it should leave on the
// character.
struct Placement {
  const char* name;
  int steps;  // Right presses in the menu (negative: Left)
  std::uint8_t accept;
  console::Attr look;  // of the character once the cursor is back on "!"
};

class PlacementTest : public ChooserTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(PlacementTest, WritesItsValueAndPutsTheCursorBackOnTheFirst) {
  walk(kOpenParen);
  choose(GetParam().steps);
  runChooser(false);
  EXPECT_EQ(acceptOf(kOpenParen), GetParam().accept);
  EXPECT_EQ(charAttr(kOpenParen), GetParam().look);
  EXPECT_EQ(cursorAt(), 0);
  EXPECT_EQ(state.cursorPos, 0);
  EXPECT_EQ(highlightedEntry(), 0);  // the menu line lost its highlight
  // A choice must write a single entry; the other 28 characters keep the stripped value.
  for (int i = 0; i < 29; ++i)
    if (i != kOpenParen) {
      EXPECT_EQ(acceptOf(i), lexomat::kStripped) << i;
    }
}

// The menu has four entries and wraps at both ends. Three Lefts from BEGINNING pass UNCHOOSE and
// EITHER SIDE and end on END, and four Rights come back to BEGINNING.
INSTANTIATE_TEST_SUITE_P(
    Entries, PlacementTest,
    ::testing::Values(Placement{"Beginning", 0, lexomat::kBeginOnly, kChosen},
                      Placement{"End", 1, lexomat::kEndOnly, kChosen},
                      Placement{"EitherSide", 2, lexomat::kEitherEnd, kChosen},
                      Placement{"Unchoose", 3, lexomat::kStripped, kPlain},
                      Placement{"EndByLeft", -3, lexomat::kEndOnly, kChosen},
                      Placement{"BeginningAfterWrap", 4, lexomat::kBeginOnly, kChosen},
                      Placement{"UnchooseByLeft", -1, lexomat::kStripped, kPlain}),
    [](const auto& info) { return std::string(info.param.name); });

struct MenuWalk {
  const char* name;
  std::vector<std::uint16_t> keys;  // after Enter
  // Counted from 1, like highlightedEntry() and state.menuItem.
  int entry;
};

class MenuWalkTest : public ChooserTest, public ::testing::WithParamInterface<MenuWalk> {};

// No second Enter is scripted, so the run stops with the menu still open and the highlight can be
// read.
TEST_P(MenuWalkTest, HighlightsOneEntry) {
  walk(3);
  press({key::Enter});
  for (std::uint16_t k : GetParam().keys) press({k});
  runChooser(false);
  EXPECT_EQ(highlightedEntry(), GetParam().entry);
  EXPECT_EQ(state.menuItem, GetParam().entry);
  // The cursor stays on its character while the menu is open.
  EXPECT_EQ(cursorAt(), 3);
}

// The entries go 1, 2, 3, 4 and back to 1, so M, M, K runs 2, 3, 2. In the last case only Right
// counts.
INSTANTIATE_TEST_SUITE_P(
    Walks, MenuWalkTest,
    ::testing::Values(
        MenuWalk{"OpensAtBeginning", {}, 1}, MenuWalk{"RightToEnd", {key::Right}, 2},
        MenuWalk{"RightToUnchoose", repeat(key::Right, 3), 4},
        MenuWalk{"RightWrapsToBeginning", repeat(key::Right, 4), 1},
        MenuWalk{"LeftWrapsToUnchoose", {key::Left}, 4},
        MenuWalk{"TypedMAndK",
                 {console::keyForChar('M'), console::keyForChar('M'), console::keyForChar('K')},
                 2},
        MenuWalk{"OtherKeysIgnored", {key::Right, key::Up, console::keyForChar('x'), key::F1}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The earlier choice of END must not decide where the menu opens, or the step counts given to
// choose() would depend on what was chosen before.
TEST_F(ChooserTest, EnterOnAChosenCharacterOpensAtBeginning) {
  walk(kOpenParen);
  choose(1);  // END
  walk(kOpenParen);
  press({key::Enter});
  runChooser(false);
  EXPECT_EQ(highlightedEntry(), 1);
  EXPECT_EQ(charAttr(kOpenParen), kCursorChosen);
}

TEST_F(ChooserTest, LastPlacementCounts) {
  walk(kOpenParen);
  choose(0);
  // The first choice sent the cursor back to "!", so it has to be walked to "(" again. The second
  // value then replaces the first.
  walk(kOpenParen);
  choose(2);
  runChooser(false);
  EXPECT_EQ(acceptOf(kOpenParen), lexomat::kEitherEnd);
}

TEST_F(ChooserTest, EscInTheMenuAppliesNothingAndAsksTheDigitsQuestion) {
  walk(kHyphen);
  // END is lit when Esc comes, so a menu that applied its current entry on the way out would leave
  // kEndOnly in the table.
  press({key::Enter, key::Right});
  pressEsc();
  type("y");
  runChooser(true);
  EXPECT_EQ(acceptOf(kHyphen), lexomat::kStripped);
  EXPECT_EQ(charAttr(kHyphen), kCursor);  // left as the menu found it
  EXPECT_EQ(textAt(con, 17, 14, 56), std::string(dialogue_test::kQuestion));
  EXPECT_FALSE(a.words.excludeDigits);
  // An empty input shows that the whole script was used, including the answer to the question.
  EXPECT_TRUE(keys->input.empty());
}

TEST_F(ChooserTest, EscAtOnceLeavesEveryEntryStripped) {
  pressEsc();
  type("n");
  runChooser(true);
  // Goes through all 256 codes, not just the 29 offered, so a stray write elsewhere in the table
  // is caught too.
  for (int code = 0; code < 256; ++code) EXPECT_EQ(a.words.acceptTable[code], 0) << code;
  EXPECT_TRUE(a.words.excludeDigits);
}

TEST_F(ChooserTest, SeveralChoicesAllBlinkAndAllCount) {
  walk(kOpenParen);
  choose(0);  // "(" at BEGINNING
  walk(kHyphen);
  choose(2);  // "-" on EITHER SIDE
  walk(-1);   // cursor onto "~", away from both
  pressEsc();
  type("Y");
  runChooser(true);
  EXPECT_EQ(a.words.acceptTable['('], lexomat::kBeginOnly);
  EXPECT_EQ(a.words.acceptTable['-'], lexomat::kEitherEnd);
  EXPECT_EQ(charAttr(kOpenParen), kChosen);
  EXPECT_EQ(charAttr(kHyphen), kChosen);
  EXPECT_EQ(charAttr(kTilde), kCursor);
  int chosen = 0;
  // Each comparison adds 0 or 1, so the sum counts nonzero entries. A total of 2 rules out further
  // writes, such as one made at the row index instead of the character code.
  for (int code = 0; code < 256; ++code) chosen += a.words.acceptTable[code] != 0;
  EXPECT_EQ(chosen, 2);
  // The row of characters survives the digits question.
  EXPECT_EQ(textAt(con, 12, 12, 3), "! \"");
}

// Without colours the equipment byte says monochrome; the chooser still
// shows its four states through attributes that differ, chosen ones by blink.
TEST_F(ChooserTest, MonochromeDisplayStillTellsChosenCharactersApart) {
  keys->colour = false;
  // Bits 4 and 5 of the PC equipment byte give the initial video mode, and both set, 0x30 >> 4 =
  // 3, means monochrome. This confirms the setting took effect before the chooser runs.
  EXPECT_EQ((console::equipmentByte(con) & 0x30) >> 4, 3);
  walk(2);
  choose(1);
  walk(2);
  runChooser(false);
  EXPECT_EQ(charAttr(2), kCursorChosen);
  // The script is used up; the chooser's own steps go on from here.
  lexomat::stepRight(con, state);
  EXPECT_EQ(charAttr(0), kPlain);
  EXPECT_EQ(charAttr(2), kChosen);
  EXPECT_EQ(charAttr(3), kCursor);
}

}  // namespace
