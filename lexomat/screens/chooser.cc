#include "lexomat/screens/chooser.h"

#include <string>
#include <string_view>

#include "console/keys.h"
#include "lexomat/screens/digits_question.h"
#include "lexomat/screens/screen_text.h"

namespace lexomat {
namespace {

// The scan codes of Right and Left are also the characters "M" and "K".
constexpr unsigned char kRightCode = console::scanCode(console::key::Right);
constexpr unsigned char kLeftCode = console::scanCode(console::key::Left);
constexpr unsigned char kEnterCode = console::charCode(console::key::Enter);
constexpr unsigned char kEscCode = console::charCode(console::key::Esc);

// The menu line: each entry's text, the blanks after it, and the value it
// writes into acceptTable.
struct MenuText {
  std::string_view text;
  int gapAfter;
  std::uint8_t accept;
};
constexpr MenuText kMenu[] = {
    {"BEGINNING", 7, kBeginOnly},
    {"END", 7, kEndOnly},
    {"EITHER SIDE", 13, kEitherEnd},
    {"\"UNCHOOSE\" THIS CHARACTER", 0, kStripped},
};

// The chooser's fixed texts: its title and instructions, and the heading
// of the placement menu (drawn again each time the menu opens).
constexpr PlacedText kInstructions[] = {
    {3, 32, "SPECIAL CHARACTERS"},
    {5, 14, "Use left and right arrow keys to choose and the \"ENTER\""},
    {6, 14, "key to enter a choice.  (Chosen characters will blink.)"},
    {7, 19, "You may push the \"Esc\" key at any time to exit"},
    {8, 26, "and begin processing of the file."},
};
constexpr PlacedText kMenuHeading[] = {{16, 29, "Character acceptable at:"}};

void setCharAttr(console::Console& con, int position, console::Attr attr) {
  setAttrAt(con, kCharRow, charColumn(position), attr);
}

void keyCap(console::Console& con, std::string_view text) {
  colours(con, 0, 7);
  say(con, text);
  normalColours(con);
}

// The cursor leaves the current character, showing whether it is chosen.
void takeCursorOff(console::Console& con, ChooserState& state) {
  if (state.onChosen) {
    state.onChosen = false;
    setCharAttr(con, state.cursorPos, kChosenAttr);
  } else {
    setCharAttr(con, state.cursorPos, kPlainAttr);
  }
  // After a redraw the cursor sits on character 0 without onChosen set.
  if (state.firstChosen && state.cursorPos == 0) setCharAttr(con, 0, kChosenAttr);
}

void putCursorOn(console::Console& con, ChooserState& state) {
  if (charAttr(con, state.cursorPos) == kChosenAttr) {
    state.onChosen = true;
    setCharAttr(con, state.cursorPos, kCursorChosenAttr);
  } else {
    setCharAttr(con, state.cursorPos, kCursorAttr);
  }
}

void applyPlacement(Analyser& analyser, ChooserState& state) {
  console::Console& con = *analyser.con;
  const MenuText& entry = kMenu[state.menuItem - 1];
  analyser.words.acceptTable[analyser.specialChars[state.cursorPos]] = entry.accept;
  if (state.menuItem == kUnchooseEntry) {
    setCharAttr(con, state.cursorPos, kPlainAttr);
    state.onChosen = false;
    if (state.cursorPos == 0) state.firstChosen = false;
  } else {
    setCharAttr(con, state.cursorPos, kChosenAttr);
    if (state.cursorPos == 0) state.firstChosen = true;
  }
}

unsigned char firstCode(const std::string& key) {
  return key.empty() ? 0 : static_cast<unsigned char>(key.front());
}
// Arrows are told by their last character, so typed "M" and "K" move too.
unsigned char lastCode(const std::string& key) {
  return key.empty() ? 0 : static_cast<unsigned char>(key.back());
}

}  // namespace

console::Attr charAttr(const console::Console& con, int position) {
  return attrAt(con, kCharRow, charColumn(position));
}

void drawFrame(console::Console& con) {
  locateAt(con, 1, 1);
  say(con, "\xC9" + std::string(78, '\xCD') + "\xBB");
  for (int row = 2; row <= 21; ++row) {
    locateAt(con, row, 1);
    say(con, "\xBA");
    locateAt(con, row, 80);
    say(con, "\xBA");
  }
  locateAt(con, 22, 1);
  say(con, "\xC8" + std::string(78, '\xCD') + "\xBC");
}

void drawMenuLine(console::Console& con, int entry) {
  locateAt(con, 18, 3);
  for (int i = 0; i < 4; ++i) {
    if (i + 1 == entry) {
      keyCap(con, kMenu[i].text);
    } else {
      say(con, kMenu[i].text);
    }
    if (kMenu[i].gapAfter > 0) say(con, std::string(kMenu[i].gapAfter, ' '));
  }
  newLine(con);
}

void drawChooserScreen(console::Console& con, ChooserState& state) {
  normalColours(con);
  sayAll(con, kInstructions);
  sayAll(con, kMenuHeading);
  drawMenuLine(con, kNoEntry);
  locateAt(con, 23, 19);
  say(con, "Push ");
  keyCap(con, "Esc");
  say(con, " to exit and begin processing of file");

  state.cursorPos = 0;
  state.onChosen = false;
  const console::Attr first = charAttr(con, 0);
  setCharAttr(con, 0,
              first == kChosenAttr || first == kCursorChosenAttr ? kCursorChosenAttr : kCursorAttr);
}

void stepRight(console::Console& con, ChooserState& state) {
  takeCursorOff(con, state);
  state.cursorPos = state.cursorPos == kCharCount - 1 ? 0 : state.cursorPos + 1;
  putCursorOn(con, state);
}

void stepLeft(console::Console& con, ChooserState& state) {
  takeCursorOff(con, state);
  state.cursorPos = state.cursorPos == 0 ? kCharCount - 1 : state.cursorPos - 1;
  putCursorOn(con, state);
}

bool choosePlacement(Analyser& analyser, ChooserState& state) {
  console::Console& con = *analyser.con;
  // Always opens at BEGINNING, whatever the character's present choice.
  sayAll(con, kMenuHeading);
  drawMenuLine(con, kBeginningEntry);
  state.menuItem = kBeginningEntry;
  for (;;) {
    const std::string key = waitForKey(con);
    if (lastCode(key) == kRightCode || lastCode(key) == kLeftCode) {
      state.menuItem += lastCode(key) == kRightCode ? 1 : -1;
      if (state.menuItem > kUnchooseEntry) state.menuItem = kBeginningEntry;
      if (state.menuItem < kBeginningEntry) state.menuItem = kUnchooseEntry;
      drawMenuLine(con, state.menuItem);
    } else if (firstCode(key) == kEnterCode) {
      applyPlacement(analyser, state);
      drawChooserScreen(con, state);
      return false;
    } else if (firstCode(key) == kEscCode) {
      // Leaves without applying anything to this character.
      askDigits(analyser);
      return true;
    }
  }
}

void runChooser(Analyser& analyser, ChooserState& state) {
  console::Console& con = *analyser.con;
  normalColours(con);
  clearWholeScreen(con);
  drawFrame(con);
  locateAt(con, kCharRow, kFirstCharCol);
  for (std::uint8_t code : analyser.specialChars) {
    say(con, std::string{static_cast<char>(code), ' '});
  }
  drawChooserScreen(con, state);
  for (;;) {
    const std::string key = waitForKey(con);
    if (lastCode(key) == kRightCode) stepRight(con, state);
    if (lastCode(key) == kLeftCode) stepLeft(con, state);
    if (firstCode(key) == kEnterCode && choosePlacement(analyser, state)) return;
    if (firstCode(key) == kEscCode) {
      askDigits(analyser);
      return;
    }
  }
}

void runChooser(Analyser& analyser) {
  ChooserState state;
  runChooser(analyser, state);
}

}  // namespace lexomat
