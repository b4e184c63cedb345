#include "lexomat/screens/introduction.h"

#include <span>
#include <string>
#include <string_view>

#include "console/keys.h"
#include "lexomat/screens/screen_text.h"

namespace lexomat {
namespace {

struct Colour {
  int fg;
  int bg;
};
constexpr Colour kNormal{kNormalFg, kNormalBg};
constexpr Colour kEmphasis{11, 9};  // light cyan on blue
constexpr Colour kDark{0, 3};       // black on cyan
constexpr Colour kKeyCap{0, 7};     // black on white

// One screen line at (row, col): text, then an optional word set off in
// the screen's emphasis colour, then the rest of the line.
struct Line {
  int row;
  int col;
  std::string_view text;
  std::string_view marked = {};
  std::string_view rest = {};
};

// Paragraph-opening lines start at column 14, the others at column 9. Every
// line ends by column 79, so none wraps onto the next row.
constexpr Line kWhatItDoes[] = {
    {4, 14, "LEXOMAT does three things with an ASCII document:"},
    {5, 9, "it reports the total number of words in the document; it reports"},
    {6, 9, "the number of ", "different", " words it contains; and it lists all of"},
    {7, 9, "these words in alphabetical order, each together with its"},
    {8, 9, "frequency, the number of times it occurs in the document."},
    {9, 14, "Essentially, the program goes through the document and"},
    {10, 9, "picks out its words one at a time. From the ends of every word it"},
    {11, 9, "strips each character that is neither a letter nor a digit, except"},
    {12, 9, "the $, % and # signs, which always stay; you can say otherwise for"},
    {13, 9, "any of the other characters. Some documents use such characters as"},
    {14, 9, "parts of their words: the apostrophe of a contraction, the hyphen"},
    {15, 9, "of a compound, the bracket of a reference. The screen that follows"},
    {16, 9, "this introduction is where you tell the"},
    {17, 9, "program in a simple way ", "not", " to strip a particular character"},
    {18, 9, "and where in a word (at the beginning, at the end, or on either"},
    {19, 9, "side) it is acceptable. You may keep as many or as few characters"},
    {20, 9, "as you wish. Then you are asked whether digits are stripped as"},
    {21, 9, "well or count as parts of words, and finally for the name of the"},
    {22, 9, "document to analyse."},
};

constexpr Line kPotentialProblems[] = {
    {4, 14, "LEXOMAT tries to keep proper words capitalized, \"all-caps\""},
    {5, 9, "words in capitals, and every other word in lower case. A word that"},
    {6, 9, "begins with a capital only because it starts a sentence is thus"},
    {7, 9, "listed in lower case. This is better than counting words such as"},
    {8, 9, "\"The\" and \"the,\" as two different words, as would happen if every"},
    {9, 9, "capital were taken at face value. The treatment is not foolproof,"},
    {10, 9, "though: a name that only ever appears at the start of a sentence,"},
    {11, 9, "for instance, is listed in lower case."},
    {12, 14, "The only other problem you are likely to meet arises when"},
    {13, 9, "a document of more than about 90k is processed. The list of"},
    {14, 9, "different words holds at most 2900 words, and a large document may"},
    {15, 9, "contain more different words than that. When the list overflows,"},
    {16, 9, "reading stops at that point, and the results that follow carry a"},
    {17, 9, "notice saying that they cover only the part of the document read"},
    {18, 9, "so far. Everything read up to that point has been counted, so the"},
    {19, 9, "results are still of use, but they describe only the first part"},
    {20, 9, "of the document. How much of it was read can be estimated by"},
    {21, 9, "comparing the figure that the results screen shows on its first"},
    {22, 9, "line, the one"},
};

constexpr Line kClosing[] = {
    {2, 9, "for TOTAL NUMBER OF WORDS IN DOCUMENT with the size of the"},
    {3, 9, "whole document. Even then, the relative frequencies of the words"},
    {4, 9, "listed remain representative of the document as a whole, as long"},
    {5, 9, "as its style does not change much along the way; only the two"},
    {6, 9, "totals are then incorrect, since they count the part read alone."},
    {8, 14, "This program will probably not prove as useful as the"},
    {9, 9, "best word processor you own, but knowing how many words a text"},
    {10, 9, "has, and which of them it leans on most, is handy more often than"},
    {11, 9, "one might think: for trimming an essay to length, say, or for"},
    {12, 9, "finding the word you use in every other sentence without noticing."},
    {13, 14, "If you find this program useful, nifty, interesting, or"},
    {14, 9, "just puzzling, you will find more about it, and about the other"},
    {15, 9, "two tools of the toolkit it belongs to, in the documentation named"},
    {16, 9, "below. It explains every choice the program offers in full."},
};

// Where to read more: the toolkit and its documentation, set off in black.
constexpr Line kWhereToReadMore[] = {
    {18, 31, "LEXOMAT is part of textkit."},
    {19, 31, "Its manual page:  man lexomat"},
    {20, 31, "The textkit README tells more"},
    {21, 31, "about all three of its tools."},
};

void setColour(console::Console& con, Colour c) { colours(con, c.fg, c.bg); }

void writeLines(console::Console& con, std::span<const Line> lines, Colour colour) {
  for (const Line& line : lines) {
    setColour(con, colour);
    locateAt(con, line.row, line.col);
    say(con, line.text);
    if (!line.marked.empty()) {
      setColour(con, kEmphasis);
      say(con, line.marked);
      setColour(con, colour);
    }
    if (!line.rest.empty()) say(con, line.rest);
  }
  normalColours(con);
}

void nextScreenBar(console::Console& con, int column, std::string_view text) {
  locateAt(con, 23, 1);
  moveToCol(con, column);
  promptBar(con, text);
}

bool isEsc(const std::string& key) {
  return key.size() == 1 &&
         static_cast<unsigned char>(key[0]) == console::charCode(console::key::Esc);
}

}  // namespace

void drawWhatItDoesScreen(console::Console& con) {
  locateAt(con, 1, 1);
  drawTitleBanner(con, 34);
  writeLines(con, kWhatItDoes, kNormal);
  nextScreenBar(con, 23, " Press any key to see next screen ");
  locateAt(con, 2, 2);
  setColour(con, kDark);
  say(con, "(");
  setColour(con, kKeyCap);
  say(con, "Esc");
  setColour(con, kDark);
  say(con, " to bypass introduction)");
  normalColours(con);
}

void drawPotentialProblemsScreen(console::Console& con) {
  clearWholeScreen(con);
  newLine(con);
  moveToCol(con, 31);
  setColour(con, kDark);
  say(con, "Potential Problems");
  normalColours(con);
  newLine(con);
  newLine(con);
  writeLines(con, kPotentialProblems, kNormal);
  nextScreenBar(con, 23, " Press any key to see next screen ");
}

void drawClosingScreen(console::Console& con) {
  clearWholeScreen(con);
  newLine(con);
  writeLines(con, kClosing, kNormal);
  writeLines(con, kWhereToReadMore, kDark);
  nextScreenBar(con, 29, " Press any key to begin ");
}

void showIntroduction(console::Console& con) {
  drawWhatItDoesScreen(con);
  // Only a plain Esc skips; an extended key (two characters) turns the page.
  if (isEsc(waitForKey(con))) return;
  drawPotentialProblemsScreen(con);
  waitForKey(con);
  drawClosingScreen(con);
  waitForKey(con);
}

}  // namespace lexomat
