// Deleting where occurrences lie close together, at a cost that does not
// grow with how many there are: per 64 positions, a mask of the bytes to
// keep, and per 8 bytes one BMI2 pext that packs the kept ones together.
// The copying dense pass pays one wide copy per occurrence, which is most of
// its time where they are a few bytes apart.
//
// pext is fast on Intel processors that have it and on AMD's since Zen 3;
// on AMD's before (up to family 0x17, and Hygon's 0x18) it is microcoded
// and many times slower, so there the filter keeps the dense pass.
#pragma once

#include <cstddef>
#include <string_view>

#include "permutix/byte_search.h"
#include "permutix/dense_replace.h"

namespace permutix {

// Whether pext runs at full speed on a processor of this vendor (the
// twelve-byte name cpuid gives) and family (base and extended added up).
bool pextIsFast(std::string_view vendor, unsigned family);

// The family cpuid leaf 1 gives in `signature` (its eax).
unsigned processorFamily(unsigned signature);

// Whether compactDelete can run for this search at all: a needle the vector
// test finds exactly and that cannot overlap itself, on a processor with
// all the pass is compiled for (fast pext or not).
bool canCompactDelete(const PreparedSearch& search);

// canCompactDelete, and this processor's pext is fast: where the filter
// deletes with compactDelete.
bool compactDeleteIsFast(const PreparedSearch& search);

// Copies hay[from, ...) to out without the occurrences, like replaceDense
// with an empty replacement. Stops where fewer than 64 positions and the
// needle are left, where the output area might not hold 64 more bytes, or
// where occurrences have become too sparse for it to be the better way
// (fewer than one in 32 bytes over a kilobyte). Reads and writes nothing
// past hay[length) and out[room). Only where canCompactDelete.
DenseRun compactDelete(const PreparedSearch& search, const char* hay, size_t length, size_t from,
                       char* out, size_t room);

}  // namespace permutix
