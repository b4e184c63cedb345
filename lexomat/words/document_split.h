// Where a document can be cut so that its parts can be read apart and
// still give exactly the table of one reading from the start: at a line
// start whose reading state is known from the bytes before it alone. No
// word crosses a line end, and what a line hands on to the next (the case
// state and the first-word flag) is fixed by its own words, whatever it
// met at its start; an empty line hands on what it met. So the state at a
// line start is the end state of the last line with characters before it,
// read on its own, when that line lies in the part and needs no windows.
#pragma once

#include <cstddef>
#include <string>

#include "lexomat/words/fast_extraction.h"
#include "lexomat/words/plain_reading.h"

namespace lexomat {

// The reading state at offset `split` of a part that begins at `bytes` (itself a
// line start), `length` bytes long. False when the state cannot be known
// there from these bytes.
bool stateAtSplit(const char* bytes, std::size_t length, std::size_t split,
                  const FastAccept& accept, FastExtraction& state);

// The last offset in (after, length] of such a part where stateAtSplit
// holds, with the state there; 0 when there is none. (The bytes up to
// `after` were looked at before, when the part was shorter.)
std::size_t lastSplit(const char* bytes, std::size_t length, const FastAccept& accept,
                      FastExtraction& state, std::size_t after = 0);

// The same for a part read on the plain steps (plain_reading.h): by
// today's rules, Ctrl-Z is an ordinary character and the last line before
// the cut is what follows the last U+0085, U+2028 or U+2029 in it.
bool plainStateAtSplit(const char* bytes, std::size_t length, std::size_t split,
                       const PlainRules& rules, FastExtraction& state);
std::size_t lastPlainSplit(const char* bytes, std::size_t length, const PlainRules& rules,
                           FastExtraction& state, std::size_t after = 0);
// The same without the state: the line (NULs dropped, by today's rules
// only what follows its last U+0085, U+2028 or U+2029) whose end state
// plainStateAfterLine gives at the split, so that finding it, which runs
// the plain steps over the line, can wait for a thread that needs it.
bool plainLineAtSplit(const char* bytes, std::size_t length, std::size_t split,
                      const PlainRules& rules, std::string& line);
std::size_t lastPlainSplitLine(const char* bytes, std::size_t length, const PlainRules& rules,
                               std::string& line, std::size_t after = 0);

}  // namespace lexomat
