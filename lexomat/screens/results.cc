#include "lexomat/screens/results.h"

#include <optional>
#include <string>

#include "console/keys.h"
#include "lexomat/screens/find_prompt.h"
#include "lexomat/screens/listing_layout.h"
#include "lexomat/screens/listing_order.h"
#include "lexomat/screens/recovery.h"
#include "lexomat/screens/screen_text.h"
#include "lexomat/screens/word_find.h"
#include "lexomat/words/recapitalise.h"

namespace lexomat {

namespace {

// The last column a word of each listing column may take without pushing
// the next entry (or, on the right, the line's end) onward.
constexpr int kWordLastColumns[3] = {27, 53, 79};
constexpr char kEsc = static_cast<char>(console::charCode(console::key::Esc));
// The entry found (or kept in view by F): bright white on blue.
constexpr int kHighlightFg = 15;
constexpr int kHighlightBg = 1;

// The listing's keys besides Esc and the paging keys, either case alike.
enum class ListingCommand { none, totals, find, switchOrder };
struct ListingKey {
  std::string_view key;
  ListingCommand command;
};
constexpr ListingKey kListingKeys[] = {
    {"t", ListingCommand::totals},      {"T", ListingCommand::totals},
    {"/", ListingCommand::find},        {"f", ListingCommand::switchOrder},
    {"F", ListingCommand::switchOrder},
};

ListingCommand commandOf(std::string_view key) {
  for (const ListingKey& k : kListingKeys)
    if (k.key == key) return k.command;
  return ListingCommand::none;
}

// One entry of a listing row: the frequency in four positions, two blanks,
// the word. On a page that fits, a word too long for the rest of the line
// starts on the next and runs on; on a page that does not fit, it is cut to
// its column (`cut`).
void writeEntry(console::Console& con, const WordTable& table, const ListingShown& how,
                bool unicode, int c, int position, bool cut) {
  const int e = how.listed[static_cast<std::size_t>(position)];
  moveToCol(con, kEntryColumns[c]);
  const bool highlighted = e == how.highlighted;
  if (highlighted) colours(con, kHighlightFg, kHighlightBg);
  sayField4(con, static_cast<std::int64_t>(table.wordFreq[e]));
  say(con, "  ");
  const std::string_view word = table.wordText[e];
  const std::string shown =
      cut ? cutToCells(word, kWordLastColumns[c] + 1 - cursorColumn(con), unicode) : std::string();
  const std::string_view text = cut ? std::string_view(shown) : word;
  if (unicode)
    sayUtf8(con, text);
  else
    say(con, text);
  if (highlighted) normalColours(con);
}

std::int64_t asShown(std::uint64_t tally) {
  return static_cast<std::int64_t>(tally);  // never reaches 2^63 words
}

}  // namespace

void showSummary(Analyser& analyser) {
  console::Console& con = *analyser.con;
  normalColours(con);
  clearWholeScreen(con);
  locateAt(con, 5, 20);
  say(con, "TOTAL NUMBER OF WORDS IN DOCUMENT: ");
  sayNumber(con, asShown(analyser.words.wordTable.totalWords));
  newLine(con);
  newLine(con);
  locateAt(con, 8, 24);
  say(con, "NUMBER OF DIFFERENT WORDS: ");
  sayNumber(con, analyser.words.wordTable.uniqueWords);
  locateAt(con, 23, 20);
  promptBar(con, kSummaryPrompt);
  if (analyser.problemFlag) showProblemNotice(con);
  if (analyser.tableFull) showTableFullLine(con, analyser.words.wordTable.tableCapacity);
}

void drawPage(console::Console& con, const WordTable& table, const ListingPage& page, bool unicode,
              const ListingShown& shown) {
  clearWholeScreen(con);
  locateAt(con, 23, 3);
  promptBar(con, kListingHelp);
  drawOrderKeys(con, shown.order);
  locateAt(con, 1, 1);
  normalColours(con);
  // Rows that would scroll the screen would hide words for good (the next
  // page begins with this page's last row): on such a page alone, every
  // row takes one line.
  const bool cut = !pageFits(table, shown.listed, page, unicode);
  for (int r = page.firstRow; r <= page.lastRow; ++r) {
    for (int c = 0; c < 3; ++c) writeEntry(con, table, shown, unicode, c, 3 * r - 2 + c, cut);
    newLine(con);
  }
  if (isLastPage(page)) {
    const int r = page.lastRow + 1;
    if (3 * r - 2 <= table.uniqueWords) writeEntry(con, table, shown, unicode, 0, 3 * r - 2, cut);
    if (3 * r - 1 <= table.uniqueWords) {
      writeEntry(con, table, shown, unicode, 1, 3 * r - 1, cut);
      newLine(con);
    }
  }
}

void drawPage(console::Console& con, const WordTable& table, const ListingPage& page,
              bool unicode) {
  drawPage(con, table, page, unicode, ListingShown{table.alphaOrder, WordOrder::alphabetical, 0});
}

void showTotalsBar(console::Console& con, const WordTable& table) {
  locateAt(con, 23, 3);
  colours(con, 7, 3);
  say(con, "\x11");
  colours(con, 0, 7);
  say(con, std::string(74, ' '));
  colours(con, 7, 3);
  say(con, "\x10");
  colours(con, 0, 7);
  locateAt(con, 23, 18);
  say(con, "Total words: ");
  sayNumber(con, asShown(table.totalWords));
  say(con, "         Unique words: ");
  sayNumber(con, table.uniqueWords);
  normalColours(con);
}

void drawListing(Analyser& analyser) {
  const WordTable& t = analyser.words.wordTable;
  drawPage(*analyser.con, t, analyser.listing, analyser.words.unicode,
           ListingShown{listedEntries(t, analyser.listingOrder), analyser.listingOrder.order,
                        analyser.highlighted});
}

void findWord(Analyser& analyser) {
  const std::optional<std::string> typed = askFindWord(*analyser.con, analyser.words.unicode);
  if (!typed) {
    drawOrderKeys(*analyser.con, analyser.listingOrder.order);  // the page as it was
    return;
  }
  const WordTable& t = analyser.words.wordTable;
  const int entry = findEntry(t, *typed, analyser.words.unicode);
  const int position =
      entry == 0 ? 0 : positionOf(listedEntries(t, analyser.listingOrder), t.uniqueWords, entry);
  analyser.listing = pageFrom(t.uniqueWords, position);
  analyser.highlighted = entry;
  drawListing(analyser);
}

void switchListingOrder(Analyser& analyser) {
  const WordTable& t = analyser.words.wordTable;
  // The entry at the top left stays in view: the new page begins with its
  // row in the other order.
  const int topLeft = 3 * analyser.listing.firstRow - 2;
  const int kept = topLeft <= t.uniqueWords ? listedEntries(t, analyser.listingOrder)[topLeft] : 0;
  switchOrder(t, analyser.listingOrder);
  if (kept != 0) {
    analyser.listing = pageFrom(
        t.uniqueWords, positionOf(listedEntries(t, analyser.listingOrder), t.uniqueWords, kept));
    analyser.highlighted = kept;
  }
  drawListing(analyser);
}

void showResults(Analyser& analyser) {
  console::Console& con = *analyser.con;
  putInOrder(analyser.words.wordTable);  // a table of any size (--capacity) is hashed
  recapitalise(analyser.words.wordTable, analyser.words.unicode);
  ringBell(con);
  ringBell(con);
  showSummary(analyser);
  waitForKey(con);  // any key; which one does not matter

  const WordTable& t = analyser.words.wordTable;
  analyser.listing = firstPage(t.uniqueWords);
  analyser.listingOrder = ListingOrder{};
  analyser.highlighted = 0;
  drawListing(analyser);
  for (;;) {
    const std::string key = waitForKey(con);
    if (key.empty()) continue;
    if (key[0] == kEsc) return;
    switch (commandOf(key)) {
      case ListingCommand::totals: showTotalsBar(con, t); continue;
      case ListingCommand::find: findWord(analyser); continue;
      case ListingCommand::switchOrder: switchListingOrder(analyser); continue;
      case ListingCommand::none: break;
    }
    if (turnPage(analyser.listing, key)) drawListing(analyser);
  }
}

}  // namespace lexomat
