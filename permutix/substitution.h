// What a run replaces: one pair of strings (the design's filter) or several
// (--pairs), and the one way to run either over a pair of streams.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "permutix/filter.h"
#include "permutix/filter_streams.h"
#include "permutix/pairs_filter.h"

namespace permutix {

struct Substitution {
  // Search and replacement strings in turn: S1 R1 S2 R2 ... Decoded, so each
  // ends before any NUL; no search string is empty.
  std::vector<std::string> strings;

  size_t pairCount() const { return strings.size() / 2; }
  std::vector<SearchPair> pairs() const;
  size_t longestSearch() const;
};

// Runs the substitution from one stream to the other: a single pair through
// runFilter, several through runPairsFilter. The block size grows to the
// longest search string, so that no read is smaller than an occurrence.
FilterOutcome runSubstitution(const Substitution& substitution, const FilterStreams& streams,
                              size_t blockSize = kDefaultBlockSize);

}  // namespace permutix
