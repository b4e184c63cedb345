#include "lexomat/screens/listing_order.h"

#include <algorithm>

namespace lexomat {

std::span<const int> listedEntries(const WordTable& table, const ListingOrder& order) {
  const std::size_t size = static_cast<std::size_t>(table.uniqueWords) + 1;
  if (order.order == WordOrder::frequency)
    return std::span<const int>(order.byFrequency).first(size);
  return std::span<const int>(table.alphaOrder).first(size);
}

void switchOrder(const WordTable& table, ListingOrder& order) {
  if (order.order == WordOrder::frequency) {
    order.order = WordOrder::alphabetical;
    return;
  }
  if (order.byFrequency.size() != static_cast<std::size_t>(table.uniqueWords) + 1) {
    const std::vector<int> entries = entriesInOrder(table, WordOrder::frequency);
    order.byFrequency.assign(1, 0);
    order.byFrequency.insert(order.byFrequency.end(), entries.begin(), entries.end());
  }
  order.order = WordOrder::frequency;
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
