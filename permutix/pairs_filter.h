// Several search strings replaced in one pass over the input. At each
// position the leftmost occurrence of any search string wins, and of those
// that start at the same position the longest (of equal ones, the first
// pair given). Replacement text is never searched again, so "cat" to "dog"
// and "dog" to "cat" swap the two words.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "permutix/filter.h"
#include "permutix/filter_streams.h"

namespace permutix {

struct SearchPair {
  // Both end at their first NUL. A pair with an empty search string never
  // matches (the program refuses one before the filter runs).
  std::string_view searchStr;
  std::string_view replaceStr;
};

struct PairsSettings {
  std::span<const SearchPair> pairs;
  // As FilterSettings::blockSize. Memory use is about this plus the longest
  // search string, whatever the input's size.
  size_t blockSize = kDefaultBlockSize;
  // Off: the portable candidate search even where a vector one runs.
  bool allowVector = true;
};

// Runs the pairs filter until the input ends or a read or write fails; the
// outcome is the single-pair filter's, its tally the replacements of every
// pair together. Like runFilter, it writes what is settled before every
// read and holds back only a tail that could still begin an occurrence.
FilterOutcome runPairsFilter(const PairsSettings& settings, const FilterStreams& streams);

// The pairs filter over a whole buffer, read `chunk` bytes at a time (0: all
// at once). For tests and fuzzers.
BufferFilterResult filterPairsBuffer(std::string_view input, const PairsSettings& settings,
                                     size_t chunk = 0);

}  // namespace permutix
