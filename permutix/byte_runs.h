// Finding where a run of one repeated byte ends, for search strings that are
// a single byte repeated ("aa", two blanks): inside a run of that byte the
// occurrences simply follow one another from the run's start, so a run is
// handled whole, however many occurrences it holds.
#pragma once

#include <cstddef>

namespace permutix {

// The first position in hay[from, length) that does not hold `byte`, or
// `length`. Without `allowVector` a portable loop does the same.
size_t findOtherByte(const char* hay, size_t from, size_t length, char byte, bool allowVector);

// Whether findOtherByte takes its vector loop: allowed, and this processor
// has all it is compiled for.
bool findOtherByteByVector(bool allowVector);

// The first position in hay[from, length) that holds `byte`, or `length`.
size_t findByte(const char* hay, size_t from, size_t length, char byte);

}  // namespace permutix
