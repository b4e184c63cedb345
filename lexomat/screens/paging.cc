#include "lexomat/screens/paging.h"

#include <algorithm>

#include "console/keys.h"

namespace lexomat {

namespace {

constexpr unsigned char kScanPgUp = console::scanCode(console::key::PgUp);
constexpr unsigned char kScanPgDn = console::scanCode(console::key::PgDn);
constexpr unsigned char kScanCtrlPgUp = console::scanCode(console::key::CtrlPgUp);
constexpr unsigned char kScanCtrlPgDn = console::scanCode(console::key::CtrlPgDn);
// Many terminals keep Ctrl-PgUp and Ctrl-PgDn for their own tabs: Home and
// End reach the first and the last page as well.
constexpr unsigned char kScanHome = console::scanCode(console::key::Home);
constexpr unsigned char kScanEnd = console::scanCode(console::key::End);

// From a page that is not the last one: the last page starts on the grid of
// the pages PgDn reaches, widened to a full page when it would hold only
// zero or one new rows.
void turnToLast(ListingPage& page) {
  page.lastRow = page.fullRows;
  const int m = page.fullRows % kPageStep;
  page.firstRow = m >= 2 ? page.fullRows - m + 1 : page.fullRows - kPageStep;
}

}  // namespace

ListingPage firstPage(int uniqueWords) {
  ListingPage p;
  p.fullRows = uniqueWords / 3;
  p.firstRow = 1;
  p.lastRow = std::min(kPageRows, p.fullRows);
  return p;
}

ListingPage lastPage(int uniqueWords) {
  ListingPage p = firstPage(uniqueWords);
  if (!isLastPage(p)) turnToLast(p);
  return p;
}

ListingPage pageFrom(int uniqueWords, int position) {
  ListingPage p = firstPage(uniqueWords);
  if (position < 1 || position > uniqueWords) return lastPage(uniqueWords);
  const int row = (position - 1) / 3 + 1;
  if (row > p.fullRows) return lastPage(uniqueWords);
  p.firstRow = row;
  p.lastRow = std::min(row + kPageStep, p.fullRows);
  return p;
}

bool turnPage(ListingPage& page, std::string_view key) {
  // Only extended keys page: a typed "Q", "I" or "v" carries the same code
  // in its single character.
  if (key.size() != 2 || key[0] != '\0') return false;
  auto scan = static_cast<unsigned char>(key[1]);
  if (scan == kScanHome) scan = kScanCtrlPgUp;
  if (scan == kScanEnd) scan = kScanCtrlPgDn;
  if (scan == kScanCtrlPgUp && page.firstRow != 1) {
    page.firstRow = 1;
    page.lastRow = std::min(kPageRows, page.fullRows);
    return true;
  }
  if (scan == kScanCtrlPgDn && !isLastPage(page)) {
    turnToLast(page);
    return true;
  }
  if (scan == kScanPgUp && page.lastRow > kPageRows) {
    page.lastRow = page.firstRow;
    page.firstRow = std::max(1, page.firstRow - kPageStep);
    return true;
  }
  if (scan == kScanPgDn && !isLastPage(page)) {
    page.firstRow = page.lastRow;
    page.lastRow =
        page.fullRows - page.lastRow >= kPageRows ? page.lastRow + kPageStep : page.fullRows;
    return true;
  }
  return false;
}

}  // namespace lexomat
