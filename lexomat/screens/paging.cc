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
void turnToLast(ListingPage& p) {
  p.lastRow = p.fullRows;
  const int m = p.fullRows % kPageStep;
  p.firstRow = m >= 2 ? p.fullRows - m + 1 : p.fullRows - kPageStep;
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

bool turnPage(ListingPage& p, std::string_view key) {
  // Only extended keys page: a typed "Q", "I" or "v" carries the same code
  // in its single character.
  if (key.size() != 2 || key[0] != '\0') return false;
  auto scan = static_cast<unsigned char>(key[1]);
  if (scan == kScanHome) scan = kScanCtrlPgUp;
  if (scan == kScanEnd) scan = kScanCtrlPgDn;
  if (scan == kScanCtrlPgUp && p.firstRow != 1) {
    p.firstRow = 1;
    p.lastRow = std::min(kPageRows, p.fullRows);
    return true;
  }
  if (scan == kScanCtrlPgDn && !isLastPage(p)) {
    turnToLast(p);
    return true;
  }
  if (scan == kScanPgUp && p.lastRow > kPageRows) {
    p.lastRow = p.firstRow;
    p.firstRow = std::max(1, p.firstRow - kPageStep);
    return true;
  }
  if (scan == kScanPgDn && !isLastPage(p)) {
    p.firstRow = p.lastRow;
    p.lastRow = p.fullRows - p.lastRow >= kPageRows ? p.lastRow + kPageStep : p.fullRows;
    return true;
  }
  return false;
}

}  // namespace lexomat
