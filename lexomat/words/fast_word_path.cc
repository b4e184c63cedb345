#include "lexomat/words/fast_word_path.h"

#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <new>

#include "base/io.h"
#include "lexomat/words/fast_reading.h"
#include "lexomat/words/word_path.h"

namespace lexomat {

namespace {

constexpr std::size_t kReadSize = std::size_t{1} << 18;

}  // namespace

FailureCode analyseDocumentFast(WordPath& w, DocumentReader& d,
                                const std::function<void()>& afterPiece) {
  WordTable& t = w.wordTable;
  if (w.unicode || t.uniqueWords > 0 || t.totalWords > 0) return analyseDocument(w, d, afterPiece);
  try {
    t.search = TableSearch::hashed;
    auto r = std::make_unique<FastReading>();
    startReading(*r, w.acceptTable);
    r->afterPiece = afterPiece;
    // Sixteen bytes more, so words can be loaded whole (readBlock); only
    // those past what a read brought are cleared.
    const auto block = std::make_unique_for_overwrite<char[]>(kReadSize + 16);
    while (!r->ended && !r->tableFull) {
      if (d.beforeWait && wouldWait(d.fd)) d.beforeWait();
      std::size_t n = 0;
      int err = 0;
      if (base::readSome(d.fd, {block.get(), kReadSize}, &n, &err)) {
        if (n == 0) break;
        std::memset(block.get() + n, 0, 16);
        readBlock(*r, block.get(), n, t);
        continue;
      }
      d.readError = err;
      flushReading(*r, t);
      d.sawUtf8Letter = r->sawUtf8Letter;
      return r->tableFull ? kTableFull : failureForReadErrno(err);
    }
    if (!r->tableFull) finishReading(*r, t);
    d.sawUtf8Letter = r->sawUtf8Letter;
    d.ctrlZBeforeEnd = r->ended && (r->ctrlZBeforeEnd || moreInFile(d.fd));
    d.ended = true;
    return r->tableFull ? kTableFull : kInputPastEnd;
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  }
}

FailureCode analyseDocumentThreaded(WordPath& w, DocumentReader& d,
                                    const ThreadedOptions& options) {
  WordTable& t = w.wordTable;
  struct stat st;
  if (options.threads <= 1 || w.unicode || t.uniqueWords > 0 || t.totalWords > 0 ||
      fstat(d.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (!options.afterPieces) return analyseDocumentFast(w, d);
    return analyseDocumentFast(w, d, [&options] { options.afterPieces(1); });
  }
  try {
    t.search = TableSearch::hashed;
    ReadingNotes notes;
    const FailureCode code = readDocumentThreaded(d.fd, w.acceptTable, t, options, &notes);
    d.readError = notes.readError;
    d.sawUtf8Letter = notes.sawUtf8Letter;
    d.ctrlZBeforeEnd = notes.ctrlZBeforeEnd;
    d.ended = code == kInputPastEnd || code == kTableFull;
    return code;
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  }
}

}  // namespace lexomat
