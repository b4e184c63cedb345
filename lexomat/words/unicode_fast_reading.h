// The fast road by today's rules (--unicode), beside the plain steps
// (plain_reading.h): the same readings, with the same table, codes, notes
// and pieces. Each line is found where it lies; one the fast extraction
// takes (unicode_fast_extraction.h) goes to it, its words counted in
// batches into the hashed table, and any other line is handed whole to the
// plain steps' extraction (processLine), the reading state carried across.
// Where the plain reader itself must cut the lines (a NUL, which may stand
// inside a character; a line of a window or more; a last line the bytes
// cut short), the rest is read on the plain steps from that line's start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "lexomat/words/failure.h"
#include "lexomat/words/fast_extraction.h"
#include "lexomat/words/fast_reading.h"
#include "lexomat/words/plain_reading.h"
#include "lexomat/words/word_table.h"

namespace lexomat {

// countPlainPart (plain_reading.h) on the fast road: the same bytes, state,
// table, pieces and codes; throws std::bad_alloc as it does.
FailureCode countUnicodePart(const PlainRules& rules, const char* bytes, std::size_t length,
                             const FastExtraction& start, bool readFailed, WordTable& table,
                             const std::function<void()>& afterPiece = {});

// resumeDocumentPlain (plain_reading.h) on the fast road: the same codes
// and notes.
FailureCode resumeDocumentUnicode(int fd, const PlainRules& rules, WordTable& table,
                                  const ReadingResumed& from, ReadingNotes* notes = nullptr,
                                  const std::function<void(std::uint64_t)>& bytesRead = {});

}  // namespace lexomat
