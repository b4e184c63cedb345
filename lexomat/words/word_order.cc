#include "lexomat/words/word_order.h"

#include <array>
#include <cstdint>

namespace lexomat {

namespace {

struct Keyed {
  std::uint64_t key;  // the larger, the later
  int entry;
};

// The entries by falling frequency, equal frequencies in alphabetical order:
// a least-significant-byte-first radix sort of (highest - frequency), which
// is stable, so the alphabetical order the keys start in decides the ties.
// Only the bytes in which the keys differ take a pass: a few for any
// document, as frequencies rarely pass a few million. The frequencies are
// fetched once each, in alphabetical order, where a comparison sort would
// fetch them from all over the table at every comparison.
std::vector<int> byFrequency(const WordTable& table) {
  const auto n = static_cast<std::size_t>(table.uniqueWords);
  std::vector<Keyed> keyed(n);
  std::uint64_t highest = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const int e = table.alphaOrder[i + 1];
    const std::uint64_t freq = table.wordFreq[static_cast<std::size_t>(e)];
    keyed[i] = {freq, e};
    if (freq > highest) highest = freq;
  }
  std::uint64_t differing = 0;
  for (Keyed& k : keyed) {
    k.key = highest - k.key;
    differing |= k.key;
  }
  std::vector<Keyed> other(n);
  for (int shift = 0; shift < 64 && (differing >> shift) != 0; shift += 8) {
    if (((differing >> shift) & 0xFF) == 0) continue;
    std::array<std::size_t, 257> start{};
    for (const Keyed& k : keyed) ++start[((k.key >> shift) & 0xFF) + 1];
    for (std::size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
    for (const Keyed& k : keyed) other[start[(k.key >> shift) & 0xFF]++] = k;
    keyed.swap(other);
  }
  std::vector<int> entries(n);
  for (std::size_t i = 0; i < n; ++i) entries[i] = keyed[i].entry;
  return entries;
}

}  // namespace

std::vector<int> entriesInOrder(const WordTable& table, WordOrder order) {
  switch (order) {
    case WordOrder::alphabetical: break;
    case WordOrder::frequency: return byFrequency(table);
  }
  const auto first = table.alphaOrder.begin() + 1;
  return std::vector<int>(first, first + table.uniqueWords);
}

}  // namespace lexomat
