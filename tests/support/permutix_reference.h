// permutix's filters done the plain way, one byte at a time (a single pair
// through a window of n bytes, several pairs each tried at every position):
// slow, but obviously right. The real filters must give exactly
// the same output and count on every input; tests and fuzzers compare the
// two. A header of its own that needs nothing, so the fuzz targets (built
// without the tests) include it by its path from the source root.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace permutix {

struct ReferenceResult {
  std::string output;
  uint64_t replaceTally = 0;
};

// Both strings end at their first NUL. An empty search string never matches:
// the input comes out unchanged.
inline ReferenceResult referenceFilter(std::string_view input, std::string_view searchStr,
                                       std::string_view replaceStr) {
  searchStr = searchStr.substr(0, searchStr.find('\0'));
  replaceStr = replaceStr.substr(0, replaceStr.find('\0'));
  ReferenceResult result;
  const size_t n = searchStr.size();
  if (n == 0) {
    result.output = input;
    return result;
  }
  size_t next = 0;  // the next input byte to read
  // Positions 0..n-1: the window, the next n bytes read but not written.
  // Position n: the arrival slot, 0 at every comparison. Position n+1: 0.
  std::vector<unsigned char> window(n + 2, 0);

  // Fills window[from, to); false (after writing the bytes this call stored)
  // when the input ends first.
  auto fillWindow = [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      if (next == input.size()) {
        result.output.append(reinterpret_cast<const char*>(window.data()) + from, i - from);
        return false;
      }
      window[i] = static_cast<unsigned char>(input[next++]);
    }
    window[to] = 0;
    return true;
  };
  auto windowMatches = [&] {
    for (size_t i = 0; i < n; ++i)
      if (window[i] != static_cast<unsigned char>(searchStr[i])) return false;
    return true;
  };

  if (!fillWindow(0, n)) return result;
  for (;;) {
    if (windowMatches()) {
      ++result.replaceTally;
      result.output += replaceStr;
      if (!fillWindow(0, n)) return result;
      continue;
    }
    if (next == input.size()) {
      result.output.append(reinterpret_cast<const char*>(window.data()), n);
      return result;
    }
    window[n] = static_cast<unsigned char>(input[next++]);
    result.output += static_cast<char>(window[0]);
    for (size_t i = 0; i <= n; ++i) window[i] = window[i + 1];
  }
}

// Several pairs in one pass, the plain way: at each position every pair is
// tried in the order given, the longest search string that matches there
// wins (of equal ones the first), and its replacement is written; where none
// matches, the byte is copied. Strings end at their first NUL; a pair whose
// search string is empty never matches.
inline ReferenceResult referencePairs(
    std::string_view input, const std::vector<std::pair<std::string, std::string>>& pairs) {
  ReferenceResult result;
  // Each pair as it takes part, up to its first NUL: cut once, not at every
  // position.
  std::vector<std::pair<std::string_view, std::string_view>> cut;
  for (const auto& [search, replace] : pairs)
    cut.emplace_back(std::string_view(search).substr(0, search.find('\0')),
                     std::string_view(replace).substr(0, replace.find('\0')));
  size_t pos = 0;
  while (pos < input.size()) {
    std::string_view best, bestReplace;
    for (const auto& [s, replace] : cut) {
      if (s.empty() || s.size() <= best.size()) continue;
      if (input.substr(pos, s.size()) == s) {
        best = s;
        bestReplace = replace;
      }
    }
    if (best.empty()) {
      result.output += input[pos++];
      continue;
    }
    result.output += bestReplace;
    ++result.replaceTally;
    pos += best.size();
  }
  return result;
}

}  // namespace permutix
