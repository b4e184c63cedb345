#include "lexomat/chooser.h"

#include <string>
#include <string_view>

#include "console/keys.h"
#include "console/text_output.h"
#include "lexomat/digits_question.h"
#include "lexomat/screen_text.h"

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
// The order must follow MenuEntry, since entry n is read as kMenu[n - 1]: kEndEntry, 2, gives END
// and kEndOnly.
constexpr MenuText kMenu[] = {
    {"BEGINNING", 7, kBeginOnly},
    {"END", 7, kEndOnly},
    {"EITHER SIDE", 13, kEitherEnd},
    {"\"UNCHOOSE\" THIS CHARACTER", 0, kStripped},
};

void setCharAttr(Analyser& a, int i, console::Attr attr) {
  console::writeAttr(*a.con, kCharRow - 1, charColumn(i) - 1, attr);
}

void keyCap(Analyser& a, std::string_view text) {
  colours(a, 0, 7);
  say(a, text);
  normalColours(a);
}

// The cursor leaves the current character, showing whether it is chosen.
void takeCursorOff(Analyser& a, ChooserState& s) {
  if (s.onChosen) {
    s.onChosen = false;
    setCharAttr(a, s.cursorPos, kChosenAttr);
  } else {
    setCharAttr(a, s.cursorPos, kPlainAttr);
  }
  // After a redraw the cursor sits on character 0 without onChosen set.
  if (s.firstChosen && s.cursorPos == 0) setCharAttr(a, 0, kChosenAttr);
}

void putCursorOn(Analyser& a, ChooserState& s) {
  if (charAttr(a, s.cursorPos) == kChosenAttr) {
    s.onChosen = true;
    setCharAttr(a, s.cursorPos, kCursorChosenAttr);
  } else {
    setCharAttr(a, s.cursorPos, kCursorAttr);
  }
}

void applyPlacement(Analyser& a, ChooserState& s) {
  const MenuText& entry = kMenu[s.menuItem - 1];
  a.words.acceptTable[a.specialChars[s.cursorPos]] = entry.accept;
  if (s.menuItem == kUnchooseEntry) {
    setCharAttr(a, s.cursorPos, kPlainAttr);
    s.onChosen = false;
    if (s.cursorPos == 0) s.firstChosen = false;
  } else {
    setCharAttr(a, s.cursorPos, kChosenAttr);
    if (s.cursorPos == 0) s.firstChosen = true;
  }
}

// An empty key gives 0, which matches neither Enter nor Esc.
unsigned char firstCode(const std::string& key) {
  return key.empty() ? 0 : static_cast<unsigned char>(key.front());
}
// Arrows are told by their last character, so typed "M" and "K" move too.
unsigned char lastCode(const std::string& key) {
  return key.empty() ? 0 : static_cast<unsigned char>(key.back());
}

}  // namespace

console::Attr charAttr(const Analyser& a, int i) {
  return console::readAttr(*a.con, kCharRow - 1, charColumn(i) - 1);
}

void drawFrame(Analyser& a) {
  locateAt(a, 1, 1);
  say(a, "\xC9" + std::string(78, '\xCD') + "\xBB");
  for (int row = 2; row <= 21; ++row) {
    locateAt(a, row, 1);
    say(a, "\xBA");
    locateAt(a, row, 80);
    say(a, "\xBA");
  }
  locateAt(a, 22, 1);
  say(a, "\xC8" + std::string(78, '\xCD') + "\xBC");
}

void drawMenuLine(Analyser& a, int entry) {
  locateAt(a, 18, 3);
  for (int i = 0; i < 4; ++i) {
    if (i + 1 == entry) {
      keyCap(a, kMenu[i].text);
    } else {
      say(a, kMenu[i].text);
    }
    if (kMenu[i].gapAfter > 0) say(a, std::string(kMenu[i].gapAfter, ' '));
  }
  newLine(a);
}

void drawChooserScreen(Analyser& a, ChooserState& s) {
  normalColours(a);
  locateAt(a, 3, 32);
  say(a, "SPECIAL CHARACTERS");
  locateAt(a, 5, 14);
  say(a, "Use left and right arrow keys to choose and the ");
  say(a, "\"");
  say(a, "ENTER");
  say(a, "\"");
  locateAt(a, 6, 14);
  say(a, "key to enter a choice.  (Chosen characters will blink.)");
  locateAt(a, 7, 19);
  say(a, "You may push the ");
  say(a, "\"");
  say(a, "Esc");
  say(a, "\"");
  say(a, " key at any time to exit");
  locateAt(a, 8, 26);
  say(a, "and begin processing of the file.");
  locateAt(a, 16, 29);
  say(a, "Character acceptable at:");
  drawMenuLine(a, kNoEntry);
  locateAt(a, 23, 19);
  say(a, "Push ");
  keyCap(a, "Esc");
  say(a, " to exit and begin processing of file");

  s.cursorPos = 0;
  s.onChosen = false;
  const console::Attr first = charAttr(a, 0);
  setCharAttr(a, 0,
              first == kChosenAttr || first == kCursorChosenAttr
                  ? kCursorChosenAttr
                  : kCursorAttr);
}

void stepRight(Analyser& a, ChooserState& s) {
  takeCursorOff(a, s);
  s.cursorPos = s.cursorPos == kCharCount - 1 ? 0 : s.cursorPos + 1;
  putCursorOn(a, s);
}

void stepLeft(Analyser& a, ChooserState& s) {
  takeCursorOff(a, s);
  s.cursorPos = s.cursorPos == 0 ? kCharCount - 1 : s.cursorPos - 1;
  putCursorOn(a, s);
}

bool choosePlacement(Analyser& a, ChooserState& s) {
  // Always opens at BEGINNING, whatever the character's present choice.
  locateAt(a, 16, 29);
  say(a, "Character acceptable at:");
  drawMenuLine(a, kBeginningEntry);
  s.menuItem = kBeginningEntry;
  for (;;) {
    const std::string key = console::readKeyText(*a.con);
    if (lastCode(key) == kRightCode || lastCode(key) == kLeftCode) {
      s.menuItem += lastCode(key) == kRightCode ? 1 : -1;
      if (s.menuItem > kUnchooseEntry) s.menuItem = kBeginningEntry;
      if (s.menuItem < kBeginningEntry) s.menuItem = kUnchooseEntry;
      drawMenuLine(a, s.menuItem);
    } else if (firstCode(key) == kEnterCode) {
      applyPlacement(a, s);
      drawChooserScreen(a, s);
      return false;
    } else if (firstCode(key) == kEscCode) {
      // Leaves without applying anything to this character.
      askDigits(a);
      return true;
    }
  }
}

void runChooser(Analyser& a, ChooserState& s) {
  normalColours(a);
  console::clearScreen(*a.con);
  drawFrame(a);
  locateAt(a, kCharRow, kFirstCharCol);
  for (std::uint8_t code : a.specialChars) {
    say(a, std::string{static_cast<char>(code), ' '});
  }
  drawChooserScreen(a, s);
  for (;;) {
    const std::string key = console::readKeyText(*a.con);
    if (lastCode(key) == kRightCode) stepRight(a, s);
    if (lastCode(key) == kLeftCode) stepLeft(a, s);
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
