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

void setCharAttr(console::Console& con, int i, console::Attr attr) {
  setAttrAt(con, kCharRow, charColumn(i), attr);
}

void keyCap(console::Console& con, std::string_view text) {
  colours(con, 0, 7);
  say(con, text);
  normalColours(con);
}

// The cursor leaves the current character, showing whether it is chosen.
void takeCursorOff(console::Console& con, ChooserState& s) {
  if (s.onChosen) {
    s.onChosen = false;
    setCharAttr(con, s.cursorPos, kChosenAttr);
  } else {
    setCharAttr(con, s.cursorPos, kPlainAttr);
  }
  // After a redraw the cursor sits on character 0 without onChosen set.
  if (s.firstChosen && s.cursorPos == 0) setCharAttr(con, 0, kChosenAttr);
}

void putCursorOn(console::Console& con, ChooserState& s) {
  if (charAttr(con, s.cursorPos) == kChosenAttr) {
    s.onChosen = true;
    setCharAttr(con, s.cursorPos, kCursorChosenAttr);
  } else {
    setCharAttr(con, s.cursorPos, kCursorAttr);
  }
}

void applyPlacement(Analyser& a, ChooserState& s) {
  console::Console& con = *a.con;
  const MenuText& entry = kMenu[s.menuItem - 1];
  a.words.acceptTable[a.specialChars[s.cursorPos]] = entry.accept;
  if (s.menuItem == kUnchooseEntry) {
    setCharAttr(con, s.cursorPos, kPlainAttr);
    s.onChosen = false;
    if (s.cursorPos == 0) s.firstChosen = false;
  } else {
    setCharAttr(con, s.cursorPos, kChosenAttr);
    if (s.cursorPos == 0) s.firstChosen = true;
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

console::Attr charAttr(const console::Console& con, int i) {
  return attrAt(con, kCharRow, charColumn(i));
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

void drawChooserScreen(console::Console& con, ChooserState& s) {
  normalColours(con);
  sayAll(con, kInstructions);
  sayAll(con, kMenuHeading);
  drawMenuLine(con, kNoEntry);
  locateAt(con, 23, 19);
  say(con, "Push ");
  keyCap(con, "Esc");
  say(con, " to exit and begin processing of file");

  s.cursorPos = 0;
  s.onChosen = false;
  const console::Attr first = charAttr(con, 0);
  setCharAttr(con, 0,
              first == kChosenAttr || first == kCursorChosenAttr ? kCursorChosenAttr : kCursorAttr);
}

void stepRight(console::Console& con, ChooserState& s) {
  takeCursorOff(con, s);
  s.cursorPos = s.cursorPos == kCharCount - 1 ? 0 : s.cursorPos + 1;
  putCursorOn(con, s);
}

void stepLeft(console::Console& con, ChooserState& s) {
  takeCursorOff(con, s);
  s.cursorPos = s.cursorPos == 0 ? kCharCount - 1 : s.cursorPos - 1;
  putCursorOn(con, s);
}

bool choosePlacement(Analyser& a, ChooserState& s) {
  console::Console& con = *a.con;
  // Always opens at BEGINNING, whatever the character's present choice.
  sayAll(con, kMenuHeading);
  drawMenuLine(con, kBeginningEntry);
  s.menuItem = kBeginningEntry;
  for (;;) {
    const std::string key = waitForKey(con);
    if (lastCode(key) == kRightCode || lastCode(key) == kLeftCode) {
      s.menuItem += lastCode(key) == kRightCode ? 1 : -1;
      if (s.menuItem > kUnchooseEntry) s.menuItem = kBeginningEntry;
      if (s.menuItem < kBeginningEntry) s.menuItem = kUnchooseEntry;
      drawMenuLine(con, s.menuItem);
    } else if (firstCode(key) == kEnterCode) {
      applyPlacement(a, s);
      drawChooserScreen(con, s);
      return false;
    } else if (firstCode(key) == kEscCode) {
      // Leaves without applying anything to this character.
      askDigits(a);
      return true;
    }
  }
}

void runChooser(Analyser& a, ChooserState& s) {
  console::Console& con = *a.con;
  normalColours(con);
  clearWholeScreen(con);
  drawFrame(con);
  locateAt(con, kCharRow, kFirstCharCol);
  for (std::uint8_t code : a.specialChars) {
    say(con, std::string{static_cast<char>(code), ' '});
  }
  drawChooserScreen(con, s);
  for (;;) {
    const std::string key = waitForKey(con);
    if (lastCode(key) == kRightCode) stepRight(con, s);
    if (lastCode(key) == kLeftCode) stepLeft(con, s);
    if (firstCode(key) == kEnterCode && choosePlacement(a, s)) return;
    if (firstCode(key) == kEscCode) {
      askDigits(a);
      return;
    }
  }
}

void runChooser(Analyser& a) {
  ChooserState s;
  runChooser(a, s);
}

}  // namespace lexomat
