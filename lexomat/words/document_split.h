// Where a document can be cut so that its parts can be read apart and
// still give exactly the table of one reading from the start: at a line
// start whose reading state is known from the bytes before it alone. That
// is so after a line of 1 to 254 characters (one piece, not full, so no
// word is carried over it) when the last line with characters before that
// one was not a whole number of full pieces either: no word was carried
// into it, so its own words fix the case state and the first-word flag
// that the next line meets.
#pragma once

#include <cstddef>

#include "lexomat/words/fast_extraction.h"

namespace lexomat {

// The reading state at offset p of a part that begins at `bytes` (itself a
// line start with no word carried into it), `length` bytes long. False when
// the state cannot be known there from these bytes.
bool stateAtSplit(const char* bytes, std::size_t length, std::size_t p, const FastAccept& accept,
                  FastExtraction& state);

// The last offset in (after, length] of such a part where stateAtSplit
// holds, with the state there; 0 when there is none. (The bytes up to
// `after` were looked at before, when the part was shorter.)
std::size_t lastSplit(const char* bytes, std::size_t length, const FastAccept& accept,
                      FastExtraction& state, std::size_t after = 0);

}  // namespace lexomat
