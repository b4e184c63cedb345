// The results: the capitals of proper words put back (recapitalise.h), the summary screen
// with the two totals, and the frequency listing in three columns, paged
// until Esc.
#pragma once

#include <string_view>

#include "lexomat/screens/analyser.h"

namespace lexomat {

inline constexpr std::string_view kSummaryPrompt = " Press any key to see frequency listing ";
inline constexpr std::string_view kListingHelp =
    " Use PgDn, PgUp, Ctrl-PgDn, Ctrl-PgUp to scroll; T for totals; Esc to end ";

// The two totals, the prompt bar, and the problem notice when problemFlag
// is set; does not wait.
void showSummary(Analyser& a);
// The help bar and the rows of `page` of the table's listing, with the
// remainder row on the last page; the words in UTF-8 by today's rules.
void drawPage(console::Console& con, const WordTable& t, const ListingPage& page, bool unicode);
// The totals of the table in place of the help bar; the page stays.
void showTotalsBar(console::Console& con, const WordTable& t);
// The whole results phase; returns when the user presses Esc, the listing
// left on the screen.
void showResults(Analyser& a);

}  // namespace lexomat
