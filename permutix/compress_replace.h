// Replacing occurrences of up to three bytes by as many or fewer, with
// AVX-512 VBMI2's byte compress: per 64 positions, the replacement's bytes
// are blended over the first of each occurrence's bytes, and one compress
// packs what is kept, at a cost that does not grow with how many
// occurrences there are. Deleting CR LF is the common use.
#pragma once

#include <cstddef>
#include <string_view>

#include "permutix/byte_search.h"
#include "permutix/dense_replace.h"

namespace permutix {

// Whether compressReplace can run: a needle the vector test finds exactly
// (up to three bytes) that cannot overlap itself, a replacement no longer,
// and a processor with all the pass is compiled for.
bool canCompressReplace(const PreparedSearch& search, std::string_view replacement);

// Copies hay[from, ...) to out, writing `replacement` in place of each
// occurrence, like replaceDense. Stops where fewer than 64 positions and the
// needle are left, where the output area might not hold the next step, or
// where occurrences have become too rare for it to be the better way (the
// search, and the runs between them written from where they lie). Reads and
// writes nothing past hay[length) and out[room). Only where
// canCompressReplace.
DenseRun compressReplace(const PreparedSearch& search, const char* hay, size_t length, size_t from,
                         std::string_view replacement, char* out, size_t room);

}  // namespace permutix
