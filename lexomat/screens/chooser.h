// The special-character chooser: the 29 punctuation characters on row 12,
// a cursor walking along them, and a placement menu that says where in a
// word the character under the cursor may stay. Which characters are chosen
// is read back from their attribute bytes on the screen, so what the user
// sees and what the chooser believes can never differ.
#pragma once

#include <cstdint>

#include "console/screen.h"
#include "lexomat/screens/analyser.h"

namespace lexomat {

// Attribute bytes of a character in the row: blink marks a chosen
// character, black on white the cursor.
inline constexpr console::Attr kPlainAttr = 0x31;         // blue on cyan
inline constexpr console::Attr kChosenAttr = 0xB1;        // blinking
inline constexpr console::Attr kCursorAttr = 0x70;        // black on white
inline constexpr console::Attr kCursorChosenAttr = 0xF0;  // blinking

inline constexpr int kCharRow = 12;       // screen row of the characters
inline constexpr int kFirstCharCol = 12;  // character i at column 12 + 2i
inline constexpr int kCharCount = 29;

// The placement menu's entries, as numbered on the menu line.
enum MenuEntry : int {
  kNoEntry = 0,
  kBeginningEntry = 1,
  kEndEntry = 2,
  kEitherSideEntry = 3,
  kUnchooseEntry = 4,
};

struct ChooserState {
  int cursorPos = 0;         // index into specialChars under the cursor
  bool onChosen = false;     // the cursor arrived (by arrow) on a chosen one
  bool firstChosen = false;  // character 0 carries a choice
  int menuItem = kBeginningEntry;
};

// Screen column (1-based) of character i.
inline int charColumn(int position) { return kFirstCharCol + 2 * position; }
console::Attr charAttr(const console::Console& con, int position);

void drawFrame(console::Console& con);
// The texts around the row; puts the cursor on character 0.
void drawChooserScreen(console::Console& con, ChooserState& state);
// The menu line at (18, 3) with the given entry highlighted (kNoEntry: none).
void drawMenuLine(console::Console& con, int entry);
void stepRight(console::Console& con, ChooserState& state);
void stepLeft(console::Console& con, ChooserState& state);
// The placement menu for the character under the cursor. Returns true when
// Esc left it: the digits question has then been asked and the chooser is
// over.
bool choosePlacement(Analyser& analyser, ChooserState& state);

// The whole chooser, from a cleared screen; returns once the digits
// question after Esc is answered. `state` is left as the chooser ended.
void runChooser(Analyser& analyser, ChooserState& state);
// The same from a fresh ChooserState, as the driver runs it.
void runChooser(Analyser& analyser);

}  // namespace lexomat
