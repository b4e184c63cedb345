// Where a needle's occurrences lie, found the plain way, for the tests of
// the passes that work on a block on their own: where each starts, and
// whether a position lies inside one.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace permutix {

// Where occurrences of `needle` in hay[0, length) start, leftmost first
// from `from`, none overlapping another.
inline std::vector<size_t> occurrenceStarts(const std::string& hay, size_t length,
                                            const std::string& needle, size_t from) {
  std::vector<size_t> starts;
  for (size_t at = from; at + needle.size() <= length;)
    if (hay.compare(at, needle.size(), needle) == 0) {
      starts.push_back(at);
      at += needle.size();
    } else {
      ++at;
    }
  return starts;
}

// Whether `at` lies inside an occurrence of n bytes from `starts`, past its
// first byte.
inline bool insideAnOccurrence(const std::vector<size_t>& starts, size_t n, size_t at) {
  for (size_t start : starts)
    if (start < at && at < start + n) return true;
  return false;
}

}  // namespace permutix
