// Finding the search string in a block of input, prepared once per run.
//
// The search string's rarest bytes are tested at their offsets across 32
// candidate positions at a time; only positions where all agree are compared
// in full, and for strings of up to three bytes the test is already exact.
// Occurrences are found in batches so dense ones cost little more than
// sparse ones. Where no vector unit is known, a portable loop does the same
// one position at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace permutix {

enum class SearchMethod {
  vector,      // probe bytes tested 32 positions at a time (AVX2)
  singleByte,  // memchr
  scalar,      // probe bytes tested one position at a time
};

struct PreparedSearch {
  std::string_view needle;  // not owned; non-empty
  SearchMethod method = SearchMethod::singleByte;
  // Offsets of the bytes every candidate is tested on, rarest first; they
  // repeat when the needle is shorter than three bytes.
  size_t probeOffsets[3] = {0, 0, 0};
  // How many of them the vector test uses: all three only where that makes
  // it exact; otherwise two filter well enough and cost less.
  int vectorProbes = 1;
  bool probesAreExact = false;  // the probes cover every byte of the needle
  // The vector search skips stretches its rarest probe does not agree in
  // with 512-bit compares (AVX-512 BW), where the processor has them.
  bool wideSkip = false;
  bool canOverlapItself = false;  // some proper prefix is also a suffix
};

// Prepares a search for `needle` (non-empty; it must outlive the result).
// Without `allowVector` the portable method is used even where the vector
// one would run, so both can be checked against each other.
PreparedSearch prepareSearch(std::string_view needle, bool allowVector = true);

// Finds non-overlapping occurrences of the needle, leftmost first, that start
// at or after `from` and lie wholly inside hay[0, length), storing their
// positions in found[0, capacity). Returns how many were stored; a batch may
// end before it is full, and only 0 means there are no more.
size_t findOccurrences(const PreparedSearch& search, const char* hay, size_t length, size_t from,
                       size_t* found, size_t capacity);

// Counts the occurrences findOccurrences would find, all of them at once.
struct OccurrenceCount {
  uint64_t count = 0;
  size_t end = 0;  // just after the last one found; `from` if none
};
OccurrenceCount countOccurrences(const PreparedSearch& search, const char* hay, size_t length,
                                 size_t from);

// How common a byte value is in ordinary text and data: higher is more
// common. Used to choose the bytes a candidate is tested on.
int byteCommonness(unsigned char byte);

}  // namespace permutix
