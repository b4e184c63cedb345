#include "lexomat/words/word_path.h"

#include <new>
#include <string>

namespace lexomat {

FailureCode analyseDocument(WordPath& path, DocumentReader& document,
                            const std::function<void()>& afterPiece) {
  document.unicode = path.unicode;
  try {
    std::string line;
    int pieces = 0;
    bool lineStart = true;
    for (;;) {
      const FailureCode code = readLine(document, line, pieces, lineStart);
      if (code != kNoFailure) return code;
      if (afterPiece)
        for (int i = 0; i < pieces; ++i) afterPiece();
      if (line.empty()) continue;
      const FailureCode failed = processLine(path, line, lineStart);
      if (failed != kNoFailure) return failed;
    }
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  }
}

}  // namespace lexomat
