// Tables whose frequencies lie on both sides of those the frequency order
// counts in place (below 2^16) and of the one it counts up to (the
// highest), with many ties on each side; and the order they must list in:
// std::stable_sort of the alphabetical order by falling frequency.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "lexomat/words/word_table.h"

namespace lexomat {

struct FrequencySpread {
  const char* name;
  std::uint64_t base;  // frequencies lie in base .. base + range - 1
  std::uint64_t range;
};

inline const std::vector<FrequencySpread>& frequencySpreads() {
  static const std::vector<FrequencySpread> spreads = {
      {"all alike", 7, 1},
      {"small", 1, 40},
      {"below the counted ones", 65530, 6},
      {"across the counted ones", 65500, 80},
      {"all above them", 1000000, 500},
      {"beyond 32 bits", (std::uint64_t{1} << 32) - 3, 7},
      {"small and huge", 1, std::uint64_t{1} << 40},
  };
  return spreads;
}

// A table of 3000 words with frequencies of spread `s`, drawn from `rng`,
// and its frequency order in *want.
inline WordTable spreadTable(const FrequencySpread& s, std::mt19937_64& rng,
                             std::vector<int>* want) {
  WordTable t;
  for (int i = 0; i < 3000; ++i) recordWord(t, "w" + std::to_string(rng()), kCommonWord);
  putInOrder(t);
  want->assign(t.alphaOrder.begin() + 1, t.alphaOrder.end());
  for (int e : *want) {
    // A few draws per word in the range: ties, and its two ends.
    const std::uint64_t r = rng() % 4 == 0 ? rng() % std::min<std::uint64_t>(s.range, 5) : rng();
    t.wordFreq[static_cast<std::size_t>(e)] = s.base + r % s.range;
  }
  std::stable_sort(want->begin(), want->end(), [&t](int a, int b) {
    return t.wordFreq[static_cast<std::size_t>(a)] > t.wordFreq[static_cast<std::size_t>(b)];
  });
  return t;
}

}  // namespace lexomat
