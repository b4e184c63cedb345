#include "lexomat/results.h"

#include <string>

#include "console/keys.h"
#include "console/text_output.h"
#include "lexomat/listing_layout.h"
#include "lexomat/recovery.h"
#include "lexomat/screen_text.h"

namespace lexomat {

namespace {

constexpr int kEntryColumns[3] = {3, 28, 54};
// The last column a word of each listing column may take without pushing
// the next entry (or, on the right, the line's end) onward.
constexpr int kWordLastColumns[3] = {27, 53, 79};
constexpr char kEsc = static_cast<char>(console::charCode(console::key::Esc));

// One entry of a listing row: the frequency in four positions, two blanks,
// the word. On a page that fits, a word too long for the rest of the line
// starts on the next and runs on; on a page that does not fit, it is cut to
// its column (`cut`).
void writeEntry(Analyser& a, int c, int position, bool cut) {
  const WordTable& t = a.words.wordTable;
  const int e = t.alphaOrder[position];
  moveToCol(a, kEntryColumns[c]);
  console::writeField4(*a.con, static_cast<std::int64_t>(t.wordFreq[e]));
  say(a, "  ");
  const std::string& word = t.wordText[e];
  const std::string shown =
      cut ? cutToCells(word, kWordLastColumns[c] - a.con->cursorCol, a.words.unicode)
          : std::string();
  const std::string_view text = cut ? std::string_view(shown) : word;
  if (a.words.unicode)
    sayUtf8(a, text);
  else
    say(a, text);
}

std::int64_t asShown(std::uint64_t tally) {
  return static_cast<std::int64_t>(tally);  // never reaches 2^63 words
}

}  // namespace

void recapitalise(WordTable& t, bool unicode) {
  for (int p = 1; p <= t.uniqueWords; ++p) {
    const int e = t.alphaOrder[p];
    if (t.wordCase[e] == kProperWord) capitaliseFirst(t.wordText[e], unicode);
  }
}

void showSummary(Analyser& a) {
  normalColours(a);
  console::clearScreen(*a.con);
  locateAt(a, 5, 20);
  say(a, "TOTAL NUMBER OF WORDS IN DOCUMENT: ");
  console::writeInteger(*a.con, asShown(a.words.wordTable.totalWords));
  newLine(a);
  newLine(a);
  locateAt(a, 8, 24);
  say(a, "NUMBER OF DIFFERENT WORDS: ");
  console::writeInteger(*a.con, a.words.wordTable.uniqueWords);
  locateAt(a, 23, 20);
  promptBar(a, kSummaryPrompt);
  if (a.problemFlag) showProblemNotice(a);
  if (a.tableFull) showTableFullLine(a);
}

void drawPage(Analyser& a) {
  const ListingPage& page = a.listing;
  console::clearScreen(*a.con);
  locateAt(a, 23, 3);
  promptBar(a, kListingHelp);
  locateAt(a, 1, 1);
  normalColours(a);
  // Rows that would scroll the screen would hide words for good (the next
  // page begins with this page's last row): on such a page alone, every
  // row takes one line.
  const bool cut = !pageFits(a.words.wordTable, page, a.words.unicode);
  for (int r = page.firstRow; r <= page.lastRow; ++r) {
    for (int c = 0; c < 3; ++c) writeEntry(a, c, 3 * r - 2 + c, cut);
    newLine(a);
  }
  if (isLastPage(page)) {
    const int r = page.lastRow + 1;
    const int uniqueWords = a.words.wordTable.uniqueWords;
    if (3 * r - 2 <= uniqueWords) writeEntry(a, 0, 3 * r - 2, cut);
    if (3 * r - 1 <= uniqueWords) {
      writeEntry(a, 1, 3 * r - 1, cut);
      newLine(a);
    }
  }
}

void showTotalsBar(Analyser& a) {
  locateAt(a, 23, 3);
  colours(a, 7, 3);
  say(a, "\x11");
  colours(a, 0, 7);
  say(a, std::string(74, ' '));
  colours(a, 7, 3);
  say(a, "\x10");
  colours(a, 0, 7);
  locateAt(a, 23, 18);
  say(a, "Total words: ");
  console::writeInteger(*a.con, asShown(a.words.wordTable.totalWords));
  say(a, "         Unique words: ");
  console::writeInteger(*a.con, a.words.wordTable.uniqueWords);
  normalColours(a);
}

void showResults(Analyser& a) {
  putInOrder(a.words.wordTable);  // a table of any size (--capacity) is hashed
  recapitalise(a.words.wordTable, a.words.unicode);
  console::beep(*a.con);
  console::beep(*a.con);
  showSummary(a);
  console::readKeyText(*a.con);  // any key; which one does not matter

  a.listing = firstPage(a.words.wordTable.uniqueWords);
  drawPage(a);
  for (;;) {
    const std::string key = console::readKeyText(*a.con);
    if (key.empty()) continue;
    if (key[0] == kEsc) return;
    if (key == "t" || key == "T") {
      showTotalsBar(a);
      continue;
    }
    if (turnPage(a.listing, key)) drawPage(a);
  }
}

}  // namespace lexomat
