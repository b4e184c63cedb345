#include "lexomat/word_path.h"

#include <new>
#include <string>

#include "lexomat/extraction.h"

namespace lexomat {

FailureCode analyseDocument(Analyser& a,
                            const std::function<void()>& afterPiece) {
  a.document.unicode = a.unicode;
  try {
    std::string piece;
    piece.reserve(kPieceLimit);
    for (;;) {
      const FailureCode code = readPiece(a.document, piece);
      if (code == kInputPastEnd) {
        const FailureCode held = deliverHeldFragment(a);
        return held != kNoFailure ? held : kInputPastEnd;
      }
      if (code != kNoFailure) return code;
      if (afterPiece) afterPiece();
      if (piece.empty()) continue;
      if (const FailureCode failed = processPiece(a, piece); failed != kNoFailure) return failed;
    }
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  }
}

}  // namespace lexomat
