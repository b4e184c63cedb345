#include "lexomat/screens/listing_order.h"

#include <algorithm>

namespace lexomat {

std::span<const int> listedEntries(const WordTable& t, const ListingOrder& o) {
  const std::size_t size = static_cast<std::size_t>(t.uniqueWords) + 1;
  if (o.order == WordOrder::frequency) return std::span<const int>(o.byFrequency).first(size);
  return std::span<const int>(t.alphaOrder).first(size);
}

void switchOrder(const WordTable& t, ListingOrder& o) {
  if (o.order == WordOrder::frequency) {
    o.order = WordOrder::alphabetical;
    return;
  }
  if (o.byFrequency.size() != static_cast<std::size_t>(t.uniqueWords) + 1) {
    const std::vector<int> entries = entriesInOrder(t, WordOrder::frequency);
    o.byFrequency.assign(1, 0);
    o.byFrequency.insert(o.byFrequency.end(), entries.begin(), entries.end());
  }
  o.order = WordOrder::frequency;
}

int positionOf(std::span<const int> listed, int uniqueWords, int entry) {
  // A scan: it runs once a key, and three million entries take a few
  // milliseconds, where an index kept for each order would cost their memory.
  const auto from = listed.begin() + 1;
  const auto to = listed.begin() + 1 + uniqueWords;
  const auto at = std::find(from, to, entry);
  return at == to ? 0 : static_cast<int>(at - listed.begin());
}

}  // namespace lexomat
