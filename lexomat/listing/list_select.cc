#include "lexomat/listing/list_select.h"

#include <algorithm>
#include <utility>

#include "lexomat/words/word_collation.h"
#include "lexomat/words/word_order.h"

namespace lexomat {

namespace {

// The entries seen at least `min` times, in the order they stand.
void keepFrequent(const WordTable& table, std::uint64_t min, std::vector<int>& entries) {
  if (min <= 1) return;
  std::erase_if(entries, [&](int e) { return table.wordFreq[static_cast<std::size_t>(e)] < min; });
}

}  // namespace

bool entriesToList(const WordTable& table, const ListOptions& options, bool unicode,
                   std::vector<int>& entries, std::string* err) {
  if (options.top == 0) {
    entries =
        entriesInOrder(table, options.order == ListOrder::frequency ? WordOrder::frequency
                                                                    : WordOrder::alphabetical);
    keepFrequent(table, options.min, entries);
  } else {
    entries = entriesInOrder(table, WordOrder::frequency);
    if (entries.size() > options.top) entries.resize(static_cast<std::size_t>(options.top));
    keepFrequent(table, options.min, entries);
    if (options.order == ListOrder::alphabetical) {
      std::vector<int> position(table.wordText.size(), 0);
      for (int p = 1; p <= table.uniqueWords; ++p)
        position[static_cast<std::size_t>(table.alphaOrder[static_cast<std::size_t>(p)])] = p;
      std::sort(entries.begin(), entries.end(), [&position](int a, int b) {
        return position[static_cast<std::size_t>(a)] < position[static_cast<std::size_t>(b)];
      });
    }
  }
  if (options.order != ListOrder::dictionary) return true;
  return sortByDictionary(table, unicode, collationLocaleOfEnvironment(), entries, options.threads,
                          err);
}

ListOrder entriesShortOfMemory(WordTable& table, const ListOptions& options,
                               std::vector<int>& entries) {
  entries = std::move(table.alphaOrder);
  entries.erase(entries.begin());  // position 0 names no entry
  const bool byFrequency = options.order == ListOrder::frequency || options.top != 0;
  if (byFrequency) sortByFrequencySparingly(table, entries);
  if (options.top != 0 && entries.size() > options.top)
    entries.resize(static_cast<std::size_t>(options.top));
  keepFrequent(table, options.min, entries);
  return byFrequency ? ListOrder::frequency : ListOrder::alphabetical;
}

}  // namespace lexomat
