// The substitution filter: copies its input to its output byte for byte,
// writing the replacement string in place of every occurrence of the search
// string found scanning from left to right. Occurrences never overlap, and
// replacement text is never searched again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "permutix/filter_streams.h"

namespace permutix {

inline constexpr size_t kDefaultBlockSize = 256 * 1024;
inline constexpr size_t kMaxBlockSize = 64 * 1024 * 1024;

struct FilterSettings {
  // Both strings end at their first NUL, if they hold one. An empty search
  // string never matches (the program never runs the filter with one).
  std::string_view searchStr;
  std::string_view replaceStr;
  // The most bytes asked for in one read, from 1 to kMaxBlockSize (values
  // outside are taken as the nearest). Memory use is about this plus the
  // search string's length, whatever the input's size.
  size_t blockSize = kDefaultBlockSize;
  // Off: the portable search and byte-map loops even where vector ones run.
  bool allowVector = true;
};

enum class FilterStatus {
  completed,    // the input ended; all output written
  readFailed,   // all that was read has been written; `errorNumber` says why reading failed
  writeFailed,  // output stopped at once; `errorNumber` says why
};

struct FilterOutcome {
  FilterStatus status = FilterStatus::completed;
  uint64_t replaceTally = 0;  // replacements made (occurrences, with equal strings)
  int errorNumber = 0;        // errno of the failure
};

// Runs the filter until the input ends or a read or write fails. Output is
// written before every read, so a pipe or terminal on the input side sees the
// result of each piece of input at once; only a trailing part that could
// still begin an occurrence is held back.
FilterOutcome runFilter(const FilterSettings& settings, const FilterStreams& streams);

// The filter over a whole buffer, reading it `chunk` bytes at a time (0:
// all at once). For tests and fuzzers.
struct BufferFilterResult {
  std::string output;
  uint64_t replaceTally = 0;
};
BufferFilterResult filterBuffer(std::string_view input, const FilterSettings& settings,
                                size_t chunk = 0);

}  // namespace permutix
