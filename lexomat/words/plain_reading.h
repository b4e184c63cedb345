// The plain steps (word_path.h) where the reading on threads needs them: a
// part of a document read on the plain steps from the reading state known
// at its start, and a document read on one thread from where it stands.
// Today's fast road (unicode_fast_reading.h) stands beside them and hands
// them what it does not take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "lexomat/words/accept_table.h"
#include "lexomat/words/failure.h"
#include "lexomat/words/fast_extraction.h"
#include "lexomat/words/fast_reading.h"
#include "lexomat/words/word_table.h"

namespace lexomat {

// What the plain steps strip and split by besides the acceptance table:
// today's rules, and the digits answer for the digits beyond ASCII.
struct PlainRules {
  AcceptTable acceptTable{};
  bool unicode = false;
  bool excludeDigits = false;
};

// Counts the words of `length` bytes that begin at a line start in the
// reading state `start` into `table`. The bytes end at a line start or at the
// document's end (a last line without a line end counts), or with
// `readFailed` where a read of the document failed: an unfinished last
// line, or a character that may go on past them, does not count then, as
// in one reading. `afterPiece` runs for every piece. Returns kNoFailure or
// kTableFull; throws std::bad_alloc when memory runs out, `table` then holding
// what was counted.
FailureCode countPlainPart(const PlainRules& rules, const char* bytes, std::size_t length,
                           const FastExtraction& start, bool readFailed, WordTable& table,
                           const std::function<void()>& afterPiece = {});

// resumeDocumentFast (fast_reading.h) on the plain steps: the descriptor
// read to its end into `table` from the point `from` gives, with the same codes
// and notes; `bytesRead` is told how far the reading has come as it goes.
FailureCode resumeDocumentPlain(int fd, const PlainRules& rules, WordTable& table,
                                const ReadingResumed& from, ReadingNotes* notes = nullptr,
                                const std::function<void(std::uint64_t)>& bytesRead = {});

// The reading state after the line `line` (NULs dropped, no line end),
// read on the plain steps from any state: what a line hands on is fixed by
// its own words. Throws std::bad_alloc when memory runs out.
FastExtraction plainStateAfterLine(const PlainRules& rules, const std::string& line);

}  // namespace lexomat
