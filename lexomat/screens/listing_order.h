// The order the listing shows its words in, which F switches: the entries
// at the listing's positions, and where an entry stands among them.
#pragma once

#include <span>
#include <vector>

#include "lexomat/words/word_order.h"
#include "lexomat/words/word_table.h"

namespace lexomat {

struct ListingOrder {
  WordOrder order = WordOrder::alphabetical;
  // The entries by frequency, element 0 unused as in alphaOrder: made at the
  // first switch and kept for the next, as the table no longer changes.
  std::vector<int> byFrequency;
};

// The entry at listing position p (1..uniqueWords) is element p, as in the
// table's alphaOrder.
std::span<const int> listedEntries(const WordTable& table, const ListingOrder& order);

// Alphabetical to frequency order and back.
void switchOrder(const WordTable& table, ListingOrder& order);

// The listing position of `entry` in `listed` (1..uniqueWords); 0 when it
// is not there.
int positionOf(std::span<const int> listed, int uniqueWords, int entry);

}  // namespace lexomat
