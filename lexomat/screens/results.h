// The results: the capitals of proper words put back (recapitalise.h), the summary screen
// with the two totals, and the frequency listing in three columns, paged
// until Esc.
#pragma once

#include <span>
#include <string_view>

#include "lexomat/screens/analyser.h"
#include "lexomat/words/word_order.h"

namespace lexomat {

inline constexpr std::string_view kSummaryPrompt = " Press any key to see frequency listing ";
inline constexpr std::string_view kListingHelp =
    " Use PgDn, PgUp, Ctrl-PgDn, Ctrl-PgUp to scroll; T for totals; Esc to end ";

// The two totals, the prompt bar, and the problem notice when problemFlag
// is set; does not wait.
void showSummary(Analyser& analyser);
// How the listing's words are shown: the entry at each position (the
// entry at position p is listed[p], as in alphaOrder), the order that is,
// and the entry shown highlighted (0: none).
struct ListingShown {
  std::span<const int> listed;
  WordOrder order = WordOrder::alphabetical;
  int highlighted = 0;
};
// The help bar, the line of the listing's own keys below it, and the rows
// of `page` of the table's listing, with the remainder row on the last
// page; the words in UTF-8 by today's rules.
void drawPage(console::Console& con, const WordTable& table, const ListingPage& page, bool unicode,
              const ListingShown& shown);
// The same in alphabetical order, nothing highlighted.
void drawPage(console::Console& con, const WordTable& table, const ListingPage& page, bool unicode);
// The totals of the table in place of the help bar; the page stays.
void showTotalsBar(console::Console& con, const WordTable& table);
// The page on show (analyser.listing), in the order on show, with its highlight.
void drawListing(Analyser& analyser);
// The / key: asks for a word on the bottom rows and turns to the page
// whose first row holds it, or the first word after it, highlighted; the
// last page when no complete row holds one. Esc leaves the page as it was.
void findWord(Analyser& analyser);
// The F key: alphabetical to frequency order and back, the entry at the top
// left of the page kept in view (in the first row of the page shown, and
// highlighted).
void switchListingOrder(Analyser& analyser);
// The whole results phase; returns when the user presses Esc, the listing
// left on the screen.
void showResults(Analyser& analyser);

}  // namespace lexomat
