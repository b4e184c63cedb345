#include "lexomat/words/word_order.h"

#include <algorithm>

namespace lexomat {

std::vector<int> entriesInOrder(const WordTable& table, WordOrder order) {
  const auto first = table.alphaOrder.begin() + 1;
  std::vector<int> entries(first, first + table.uniqueWords);
  switch (order) {
    case WordOrder::alphabetical: break;
    case WordOrder::frequency:
      // Stable, so that words of one frequency keep the alphabetical order
      // they arrived in.
      std::stable_sort(entries.begin(), entries.end(), [&table](int a, int b) {
        return table.wordFreq[static_cast<std::size_t>(a)] >
               table.wordFreq[static_cast<std::size_t>(b)];
      });
      break;
  }
  return entries;
}

}  // namespace lexomat
