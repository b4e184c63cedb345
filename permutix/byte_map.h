// Replacing one byte value by another throughout a block, in place: the
// whole filter when both strings are single bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace permutix {

// Turns every `from` byte of block[0, length) into `to` and returns how many
// there were. With `allowVector` false the portable loop is used even where
// the vector one would run.
uint64_t mapBytes(char* block, size_t length, char from, char to, bool allowVector = true);

// Whether mapBytes takes its vector loop: allowed, and this processor has
// all it is compiled for.
bool mapBytesByVector(bool allowVector = true);

}  // namespace permutix
