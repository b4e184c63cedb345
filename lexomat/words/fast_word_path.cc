#include "lexomat/words/fast_word_path.h"

#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <new>

#include "base/io.h"
#include "lexomat/words/fast_reading.h"
#include "lexomat/words/plain_reading.h"
#include "lexomat/words/unicode_fast_reading.h"
#include "lexomat/words/word_path.h"

namespace lexomat {

namespace {

constexpr std::size_t kReadSize = std::size_t{1} << 18;

// Today's rules on their fast road (unicode_fast_reading.h), with the
// plain steps' dots and notes.
FailureCode analyseDocumentUnicode(WordPath& path, DocumentReader& document,
                                   const std::function<void()>& afterPiece) {
  path.wordTable.search = TableSearch::hashed;
  PlainRules rules;
  rules.acceptTable = path.acceptTable;
  rules.unicode = true;
  rules.excludeDigits = path.excludeDigits;
  ReadingResumed from;
  from.afterPiece = afterPiece;
  from.beforeWait = document.beforeWait;
  ReadingNotes notes;
  const FailureCode code = resumeDocumentUnicode(document.fd, rules, path.wordTable, from, &notes);
  document.unicode = true;
  document.readError = notes.readError;
  document.sawUtf8Letter = notes.sawUtf8Letter;
  document.ctrlZBeforeEnd = notes.ctrlZBeforeEnd;
  document.ended = code == kInputPastEnd || code == kTableFull;
  return code;
}

}  // namespace

FailureCode analyseDocumentFast(WordPath& path, DocumentReader& document,
                                const std::function<void()>& afterPiece) {
  WordTable& t = path.wordTable;
  if (t.uniqueWords > 0 || t.totalWords > 0) return analyseDocument(path, document, afterPiece);
  if (path.unicode) return analyseDocumentUnicode(path, document, afterPiece);
  try {
    t.search = TableSearch::hashed;
    auto r = std::make_unique<FastReading>();
    startReading(*r, path.acceptTable);
    r->afterPiece = afterPiece;
    // Sixteen bytes more, so words can be loaded whole (readBlock); only
    // those past what a read brought are cleared.
    const auto block = std::make_unique_for_overwrite<char[]>(kReadSize + 16);
    while (!r->ended && !r->tableFull) {
      if (document.beforeWait && wouldWait(document.fd)) document.beforeWait();
      std::size_t n = 0;
      int err = 0;
      if (base::readSome(document.fd, {block.get(), kReadSize}, &n, &err)) {
        if (n == 0) break;
        std::memset(block.get() + n, 0, 16);
        readBlock(*r, block.get(), n, t);
        continue;
      }
      document.readError = err;
      flushReading(*r, t);
      document.sawUtf8Letter = r->sawUtf8Letter;
      return r->tableFull ? kTableFull : failureForReadErrno(err);
    }
    if (!r->tableFull) finishReading(*r, t);
    document.sawUtf8Letter = r->sawUtf8Letter;
    document.ctrlZBeforeEnd = r->ended && (r->ctrlZBeforeEnd || moreInFile(document.fd));
    document.ended = true;
    return r->tableFull ? kTableFull : kInputPastEnd;
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  }
}

FailureCode analyseDocumentThreaded(WordPath& path, DocumentReader& document,
                                    const ThreadedOptions& options) {
  WordTable& t = path.wordTable;
  struct stat st;
  if (options.threads <= 1 || t.uniqueWords > 0 || t.totalWords > 0 ||
      fstat(document.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (!options.afterPieces) return analyseDocumentFast(path, document);
    return analyseDocumentFast(path, document, [&options] { options.afterPieces(1); });
  }
  try {
    t.search = TableSearch::hashed;
    ReadingNotes notes;
    ThreadedOptions rules = options;
    rules.unicode = path.unicode;
    rules.excludeDigits = path.excludeDigits;
    const FailureCode code = readDocumentThreaded(document.fd, path.acceptTable, t, rules, &notes);
    document.readError = notes.readError;
    document.sawUtf8Letter = notes.sawUtf8Letter;
    document.ctrlZBeforeEnd = notes.ctrlZBeforeEnd;
    document.ended = code == kInputPastEnd || code == kTableFull;
    return code;
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  }
}

}  // namespace lexomat
