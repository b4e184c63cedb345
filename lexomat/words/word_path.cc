#include "lexomat/words/word_path.h"

#include <new>
#include <string>

namespace lexomat {

FailureCode analyseDocument(WordPath& w, DocumentReader& document,
                            const std::function<void()>& afterPiece) {
  document.unicode = w.unicode;
  try {
    std::string piece;
    piece.reserve(kPieceLimit);
    for (;;) {
      const FailureCode code = readPiece(document, piece);
      if (code == kInputPastEnd) {
        const FailureCode held = deliverHeldFragment(w);
        return held != kNoFailure ? held : kInputPastEnd;
      }
      if (code != kNoFailure) return code;
      if (afterPiece) afterPiece();
      if (piece.empty()) continue;
      if (const FailureCode failed = processPiece(w, piece); failed != kNoFailure) return failed;
    }
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  }
}

}  // namespace lexomat
