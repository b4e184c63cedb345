#include "lexomat/words/word_order.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

namespace lexomat {

namespace {

// Frequencies below this are counted into a place of their own; the few
// above it (a document's commonest words) are sorted apart. 64 Ki counts
// stay in the caches, and of a million different words in a gigabyte
// only some hundreds are seen as often.
constexpr std::uint64_t kCountedFrequencies = std::uint64_t{1} << 16;

// The entries by falling frequency, equal frequencies in alphabetical order:
// a counting sort of the frequencies, which is stable, taken in alphabetical
// order so that the ties keep it. Two passes read the frequencies one after
// the other (a gathered table's entries lie in alphabetical order) and one
// writes each entry once; no pass per byte of the frequencies, no
// comparison of the words.
std::vector<int> byFrequency(const WordTable& table) {
  const auto n = static_cast<std::size_t>(table.uniqueWords);
  const auto frequencyAt = [&table](std::size_t position) {
    const int e = table.alphaOrder[position];
    return std::pair{table.wordFreq[static_cast<std::size_t>(e)], e};
  };
  std::uint64_t highest = 0;
  for (std::size_t p = 1; p <= n; ++p) highest = std::max(highest, frequencyAt(p).first);
  const std::uint64_t counted = std::min(highest + 1, kCountedFrequencies);

  // start[f]: where the first entry of frequency f goes, once counted.
  std::vector<std::size_t> start(static_cast<std::size_t>(counted), 0);
  std::vector<std::pair<std::uint64_t, int>> frequent;  // at least `counted`
  for (std::size_t p = 1; p <= n; ++p) {
    const auto [freq, e] = frequencyAt(p);
    if (freq < counted)
      ++start[static_cast<std::size_t>(freq)];
    else
      frequent.emplace_back(freq, e);
  }
  std::stable_sort(frequent.begin(), frequent.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<int> entries(n);
  std::size_t at = 0;
  for (const auto& [freq, e] : frequent) entries[at++] = e;
  for (std::size_t f = start.size(); f-- > 0;) {
    const std::size_t words = start[f];
    start[f] = at;
    at += words;
  }
  for (std::size_t p = 1; p <= n; ++p) {
    const auto [freq, e] = frequencyAt(p);
    if (freq < counted) entries[start[static_cast<std::size_t>(freq)]++] = e;
  }
  return entries;
}

std::vector<int> alphabetically(const WordTable& table) {
  const auto first = table.alphaOrder.begin() + 1;
  return std::vector<int>(first, first + table.uniqueWords);
}

}  // namespace

void sortByFrequencySparingly(const WordTable& table, std::vector<int>& entries) {
  // std::stable_sort merges through a buffer as large as it can have and,
  // with none at all, in place: n log² n comparisons instead of n log n,
  // but never a shortage of memory.
  std::stable_sort(entries.begin(), entries.end(), [&table](int a, int b) {
    return table.wordFreq[static_cast<std::size_t>(a)] >
           table.wordFreq[static_cast<std::size_t>(b)];
  });
}

std::vector<int> entriesInOrder(const WordTable& table, WordOrder order) {
  if (order == WordOrder::alphabetical) return alphabetically(table);
  try {
    return byFrequency(table);
  } catch (const std::bad_alloc&) {
    // The counting sort's room could not be had: the same order, from the
    // alphabetical one, with none but the entries themselves.
  }
  std::vector<int> entries = alphabetically(table);
  sortByFrequencySparingly(table, entries);
  return entries;
}

}  // namespace lexomat
