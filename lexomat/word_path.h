// The road of the document's text into the word table, with no screen:
// pieces read, each handed to word extraction, and the held-back word
// delivered at the end. The interactive analyser draws a dot per piece;
// other callers pass what they need, or nothing.
#pragma once

#include <functional>

#include "lexomat/analyser.h"
#include "lexomat/failure.h"

namespace lexomat {

// Reads the open document to its end or to the first failure. Returns the
// code that ended the reading: kInputPastEnd after the whole document,
// otherwise the failure (a read error, kTableFull, kOutOfMemory).
// `afterPiece` runs once for every piece read, empty ones included.
FailureCode analyseDocument(Analyser& a,
                            const std::function<void()>& afterPiece = {});

}  // namespace lexomat
