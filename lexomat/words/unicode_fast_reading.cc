#include "lexomat/words/unicode_fast_reading.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "base/io.h"
#include "lexomat/words/document_reader.h"
#include "lexomat/words/extraction.h"
#include "lexomat/words/unicode_fast_extraction.h"
#include "lexomat/words/unicode_text.h"
#include "lexomat/words/word_batch.h"
#include "lexomat/words/word_path.h"

namespace lexomat {

namespace {

constexpr std::size_t kReadSize = std::size_t{1} << 18;

// Everything one reading carries from line to line.
struct UnicodeReading {
  UnicodeLineRules rules;
  FastExtraction extraction;
  UnicodeRoom room;
  WordBatch batch;
  WordPath plain;  // the plain steps' extraction, for the lines handed to it
  std::string plainLine;
  std::function<void()> afterPiece;
  bool afterCarriageReturn = false;  // the last line ended at a CR the bytes ended with
  bool tableFull = false;
};

std::unique_ptr<UnicodeReading> startUnicodeReading(const PlainRules& rules,
                                                    const FastExtraction& start,
                                                    const std::function<void()>& afterPiece) {
  auto r = std::make_unique<UnicodeReading>();
  r->rules = unicodeLineRules(rules.acceptTable, rules.excludeDigits);
  r->extraction = start;
  r->plain.acceptTable = rules.acceptTable;
  r->plain.unicode = true;
  r->plain.excludeDigits = rules.excludeDigits;
  r->afterPiece = afterPiece;
  startBatch(r->batch);
  return r;
}

// Counts the batch's words; false once the table is full.
bool flushBatch(UnicodeReading& r, WordTable& t) {
  if (!r.tableFull && recordBatch(t, r.batch) == RecordResult::tableFull) r.tableFull = true;
  return !r.tableFull;
}

// A line the fast extraction does not take, handed to the plain steps'
// extraction with the reading state, after the words before it are
// counted.
void extractPlain(UnicodeReading& r, const char* bytes, std::size_t length, WordTable& t) {
  if (!flushBatch(r, t)) return;
  WordPath& w = r.plain;
  w.extraction.caseState = r.extraction.caseState;
  w.extraction.firstWordPending = r.extraction.firstWordPending;
  r.plainLine.assign(bytes, length);
  FailureCode code;
  {
    const LentTable lent(t, w);
    code = processLine(w, r.plainLine, true);
  }
  r.extraction.caseState = w.extraction.caseState;
  r.extraction.firstWordPending = w.extraction.firstWordPending;
  if (code == kTableFull) r.tableFull = true;
}

enum class LinesEnd {
  more,       // the bytes end inside a line, or at a line start
  plainRest,  // the plain reader must cut the rest into lines
  tableFull,
};
struct LinesRead {
  std::size_t at = 0;  // where the lines not counted begin
  LinesEnd end = LinesEnd::more;
};

// Counts the whole lines at the start of bytes[0..size), each with its
// pieces first (one a piece of 255 characters, and the last, perhaps empty,
// that the line end closes), as the plain reader hands them over.
LinesRead countLines(UnicodeReading& r, const char* bytes, std::size_t size, WordTable& t) {
  std::size_t at = 0;
  if (r.afterCarriageReturn && size > 0) {
    // A line feed right after a carriage return ends the same line.
    r.afterCarriageReturn = false;
    if (bytes[0] == '\n') at = 1;
  }
  const std::function<bool()> flush = [&r, &t] { return flushBatch(r, t); };
  while (at < size) {
    const UnicodeLine line = findUnicodeLine(r.rules, bytes + at, size - at, kWindowBytes, r.room);
    if (!line.found)
      return {at, line.nul || line.length >= kWindowBytes ? LinesEnd::plainRest : LinesEnd::more};
    if (r.afterPiece) {
      // A line of fewer bytes than a piece's characters is one piece.
      const std::size_t chars =
          line.length < kPieceLimit ? 0 : countChars(std::string_view(bytes + at, line.length));
      for (std::size_t d = chars / kPieceLimit + 1; d > 0; --d) r.afterPiece();
    }
    if (line.length > 0) {  // an empty line is skipped, as the driver does
      if (line.fast) {
        if (!extractUnicodeLine(r.extraction, r.rules, r.room, r.batch, flush))
          return {at, LinesEnd::tableFull};
      } else {
        extractPlain(r, bytes + at, line.length, t);
      }
      // Counted at once, too, when the batch could fill the table: the
      // reading then stops after the very line that filled it.
      if ((r.batch.count >= kBatchWords ||
           static_cast<long long>(t.uniqueWords) + static_cast<long long>(r.batch.count) >
               static_cast<long long>(t.tableCapacity)) &&
          !r.tableFull)
        flushBatch(r, t);
      if (r.tableFull) return {at, LinesEnd::tableFull};
    }
    const bool carriageReturn = line.endLength == 1 && bytes[at + line.length] == '\r';
    at += line.length + line.endLength;
    if (carriageReturn) {
      if (at == size)
        r.afterCarriageReturn = true;
      else if (bytes[at] == '\n')
        ++at;
    }
  }
  return {at, LinesEnd::more};
}

}  // namespace

FailureCode countUnicodePart(const PlainRules& rules, const char* bytes, std::size_t length,
                             const FastExtraction& start, bool readFailed, WordTable& table,
                             const std::function<void()>& afterPiece) {
  const auto r = startUnicodeReading(rules, start, afterPiece);
  const LinesRead read = countLines(*r, bytes, length, table);
  if (read.end == LinesEnd::tableFull || !flushBatch(*r, table)) return kTableFull;
  if (read.at == length) return kNoFailure;
  // A last line without its end, or what the plain reader must cut.
  return countPlainPart(rules, bytes + read.at, length - read.at, r->extraction, readFailed, table,
                        afterPiece);
}

FailureCode resumeDocumentUnicode(int fd, const PlainRules& rules, WordTable& table,
                                  const ReadingResumed& from, ReadingNotes* notes,
                                  const std::function<void(std::uint64_t)>& bytesRead) {
  try {
    const auto r = startUnicodeReading(rules, from.start, from.afterPiece);
    std::uint64_t total = from.bytesBefore;
    const auto noted = [notes](int readError, FailureCode code) {
      if (notes != nullptr) {
        notes->readError = readError;
        notes->sawUtf8Letter = false;  // the hints are the classic rules'
        notes->ctrlZBeforeEnd = false;
      }
      return code;
    };
    // The rest read on the plain steps from a line start: `rest` read
    // already, then the descriptor.
    const auto plainFrom = [&](const char* rest, std::size_t restLength) {
      if (!flushBatch(*r, table)) return noted(0, kTableFull);
      ReadingResumed resumed;
      resumed.start = r->extraction;
      resumed.bytes = rest;
      resumed.length = restLength;
      resumed.bytesBefore = total - restLength;
      resumed.afterPiece = from.afterPiece;
      return resumeDocumentPlain(fd, rules, table, resumed, notes, bytesRead);
    };
    // Read bytes not yet counted (the start of a line) first, then the
    // next read's.
    std::vector<char> block;
    std::size_t have = 0;
    if (from.length > 0) {
      total += from.length;
      const LinesRead read = countLines(*r, from.bytes, from.length, table);
      if (bytesRead) bytesRead(total);
      if (read.end == LinesEnd::tableFull) return noted(0, kTableFull);
      if (read.end == LinesEnd::plainRest)
        return plainFrom(from.bytes + read.at, from.length - read.at);
      have = from.length - read.at;
      block.assign(from.bytes + read.at, from.bytes + from.length);
    }
    for (;;) {
      if (block.size() < have + kReadSize) block.resize(have + kReadSize);
      if (from.beforeWait && wouldWait(fd)) from.beforeWait();
      std::size_t n = 0;
      int err = 0;
      if (!base::readSome(fd, {block.data() + have, kReadSize}, &n, &err)) {
        // What was read before the failure stays counted; a line it cut
        // short does not count.
        if (!flushBatch(*r, table)) return noted(err, kTableFull);
        return noted(err, failureForReadErrno(err));
      }
      if (n == 0) break;
      total += n;
      have += n;
      if (bytesRead) bytesRead(total);
      const LinesRead read = countLines(*r, block.data(), have, table);
      if (read.end == LinesEnd::tableFull) return noted(0, kTableFull);
      if (read.end == LinesEnd::plainRest) return plainFrom(block.data() + read.at, have - read.at);
      std::memmove(block.data(), block.data() + read.at, have - read.at);
      have -= read.at;
    }
    if (!flushBatch(*r, table)) return noted(0, kTableFull);
    // The last line, which no line end closes: on the plain steps, without
    // another read.
    if (have > 0 && countPlainPart(rules, block.data(), have, r->extraction, false, table,
                                   from.afterPiece) == kTableFull)
      return noted(0, kTableFull);
    return noted(0, kInputPastEnd);
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  }
}

}  // namespace lexomat
