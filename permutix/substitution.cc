#include "permutix/substitution.h"

#include <algorithm>

namespace permutix {

std::vector<SearchPair> Substitution::pairs() const {
  std::vector<SearchPair> result;
  for (size_t i = 0; i + 1 < strings.size(); i += 2) result.push_back({strings[i], strings[i + 1]});
  return result;
}

size_t Substitution::longestSearch() const {
  size_t longest = 0;
  for (size_t i = 0; i < strings.size(); i += 2) longest = std::max(longest, strings[i].size());
  return longest;
}

FilterOutcome runSubstitution(const Substitution& substitution, const FilterStreams& streams,
                              size_t blockSize) {
  blockSize = std::max(blockSize, substitution.longestSearch());
  if (substitution.pairCount() == 1) {
    FilterSettings settings;
    settings.searchStr = substitution.strings[0];
    settings.replaceStr = substitution.strings[1];
    settings.blockSize = blockSize;
    return runFilter(settings, streams);
  }
  const std::vector<SearchPair> pairs = substitution.pairs();
  PairsSettings settings;
  settings.pairs = pairs;
  settings.blockSize = blockSize;
  return runPairsFilter(settings, streams);
}

}  // namespace permutix
