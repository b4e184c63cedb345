#include "lexomat/words/plain_reading.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>
#include <string>
#include <utility>

#include "lexomat/words/document_reader.h"
#include "lexomat/words/word_path.h"

namespace lexomat {

namespace {

WordPath pathFor(const PlainRules& rules, const FastExtraction& start) {
  WordPath w;
  w.acceptTable = rules.acceptTable;
  w.unicode = rules.unicode;
  w.excludeDigits = rules.excludeDigits;
  w.extraction.caseState = start.caseState;
  w.extraction.firstWordPending = start.firstWordPending;
  return w;
}

}  // namespace

FailureCode countPlainPart(const PlainRules& rules, const char* bytes, std::size_t length,
                           const FastExtraction& start, bool readFailed, WordTable& table,
                           const std::function<void()>& afterPiece) {
  WordPath w = pathFor(rules, start);
  // The reader is given the bytes as one block it has read already. It
  // edits its block (a NUL inside a character), so the part's own bytes,
  // which a limited table may read again, are copied.
  DocumentReader d;
  d.block.assign(bytes, bytes + length);
  d.blockSize = std::max<std::size_t>(length, 1);
  d.filled = length;
  // After a failed read, no descriptor: past the block, a read fails
  // there too. Otherwise nothing follows the block for this reading.
  d.ended = !readFailed;
  d.fd = -1;
  FailureCode code;
  {
    const LentTable lent(table, w);
    code = analyseDocument(w, d, afterPiece);
  }
  if (code == kOutOfMemory) throw std::bad_alloc();
  return code == kTableFull ? kTableFull : kNoFailure;
}

FailureCode resumeDocumentPlain(int fd, const PlainRules& rules, WordTable& table,
                                const ReadingResumed& from, ReadingNotes* notes,
                                const std::function<void(std::uint64_t)>& bytesRead) {
  try {
    WordPath w = pathFor(rules, from.start);
    DocumentReader d;
    adoptDocument(d, fd);
    d.beforeWait = from.beforeWait;
    if (from.length > 0) {
      d.block.assign(from.bytes, from.bytes + from.length);
      d.filled = from.length;
    }
    const std::uint64_t before = from.bytesBefore + from.length;
    std::uint64_t told = UINT64_MAX;
    const auto tell = [&] {
      if (!bytesRead || d.bytesRead == told) return;
      told = d.bytesRead;
      bytesRead(before + told);
    };
    FailureCode code;
    {
      const LentTable lent(table, w);
      code = analyseDocument(w, d, [&] {
        if (from.afterPiece) from.afterPiece();
        tell();
      });
    }
    tell();
    if (notes != nullptr) {
      notes->readError = d.readError;
      notes->sawUtf8Letter = d.sawUtf8Letter;
      notes->ctrlZBeforeEnd = d.ctrlZBeforeEnd;
    }
    return code;
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  }
}

FastExtraction plainStateAfterLine(const PlainRules& rules, const std::string& line) {
  WordPath w = pathFor(rules, FastExtraction{});
  // The words go to a table of their own, which is thrown away.
  w.wordTable.search = TableSearch::hashed;
  w.wordTable.tableCapacity = INT_MAX;
  std::string edited = line;
  processLine(w, edited, true);
  FastExtraction state;
  state.caseState = w.extraction.caseState;
  state.firstWordPending = w.extraction.firstWordPending;
  return state;
}

}  // namespace lexomat
