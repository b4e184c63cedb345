// Replacing where occurrences lie close together: instead of finding each
// occurrence, storing where it is and then gathering the run before it, one
// pass over the block copies the bytes between occurrences and writes the
// replacement in their place, 32 or 64 positions per step, into an output
// area.
// The sparse method (the search, then runs referenced in place) stays the
// better one where occurrences are far apart; the filter chooses between
// them as it goes, from what the block holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "permutix/byte_search.h"

namespace permutix {

// Whether replaceDense can run: the vector search, a needle that its test
// finds exactly and that cannot overlap itself, a replacement of at most 32
// bytes, and a processor with all the pass is compiled for.
bool canReplaceDense(const PreparedSearch& search, std::string_view replacement);

// The same for replaceCopying, which is compiled for more (LZCNT).
bool canReplaceCopying(const PreparedSearch& search, std::string_view replacement);

struct DenseRun {
  size_t consumed = 0;     // hay[from, consumed) is done; an occurrence may start here
  size_t produced = 0;     // bytes written to the output area
  uint64_t replaced = 0;   // occurrences replaced
  bool outOfRoom = false;  // stopped because the next step might not fit
};

// Copies hay[from, ...) to out, writing `replacement` in place of each
// occurrence. Stops where fewer than 32 positions and the needle are left,
// where the output area might not hold the next step, or after 2 KiB
// without an occurrence (the sparse method is better there). Reads up to 32
// bytes past hay[length) and writes up to 32 past out[room); `replacement`
// must be readable 32 bytes past its end. Only where canReplaceDense.
DenseRun replaceDense(const PreparedSearch& search, const char* hay, size_t length, size_t from,
                      std::string_view replacement, char* out, size_t room);

// Runs this long or longer are left to the sparse method by replaceCopying.
inline constexpr size_t kLongRun = 2048;

// The same for occurrences tens to hundreds of bytes apart: the runs between
// them are copied in wide steps, with no stop at positions without one.
// Stops, besides, before an occurrence that follows kLongRun bytes or more
// without one (`consumed` is then the end of the last occurrence). Writes up
// to 32 bytes past out[room). Only where canReplaceCopying.
DenseRun replaceCopying(const PreparedSearch& search, const char* hay, size_t length, size_t from,
                        std::string_view replacement, char* out, size_t room);

}  // namespace permutix
