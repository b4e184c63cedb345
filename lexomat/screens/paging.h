// The paging arithmetic of the frequency listing. Listing row r holds the
// words at alphabetical positions 3r-2, 3r-1 and 3r; a page shows the
// complete rows firstRow..lastRow, normally 20, consecutive pages sharing a
// row; the page that ends at fullRows is the last one and alone shows the
// incomplete remainder row.
#pragma once

#include <string_view>

namespace lexomat {

inline constexpr int kPageRows = 20;
// How far PgDn and PgUp move: a page less the row that consecutive pages
// share. The last page starts on the grid of this step as well.
inline constexpr int kPageStep = kPageRows - 1;

struct ListingPage {
  int fullRows = 0;  // complete rows: uniqueWords / 3
  int firstRow = 1;
  int lastRow = 0;
};

// The first page of a listing of uniqueWords words.
ListingPage firstPage(int uniqueWords);
// The last page, as Ctrl-PgDn reaches it (the first page when it is the
// only one).
ListingPage lastPage(int uniqueWords);
// The page whose first complete row holds listing position `position`
// (from 1): that row and the 19 after it, or fewer when the listing ends
// first. The last page when no complete row holds it (the remainder row, a
// position past the listing, 0 for none).
ListingPage pageFrom(int uniqueWords, int position);

// True on the last page: it alone shows the remainder row.
inline bool isLastPage(const ListingPage& page) { return page.lastRow == page.fullRows; }

// Applies a paging key (PgDn, PgUp, Ctrl-PgDn, Ctrl-PgUp, and Home and End
// as Ctrl-PgUp and Ctrl-PgDn, each as the two-character key text "\0" +
// scan code). True when the page changed and
// must be drawn; every other key, and a paging key with nowhere to go,
// changes nothing.
bool turnPage(ListingPage& page, std::string_view key);

}  // namespace lexomat
