// The interactive program's road from the open document to the word table
// on the fast road (fast_reading.h) instead of the plain steps: the same
// table (the listing, the totals, the table-full cut at the same word) and
// the same dots, one per piece read. The design's bisection table becomes
// a hashed one of the same capacity while the document is read; the
// results put it in order (putInOrder), which shows it exactly as the
// bisection table would be shown.
#pragma once

#include <functional>

#include "lexomat/words/document_reader.h"
#include "lexomat/words/failure.h"
#include "lexomat/words/threaded_reading.h"
#include "lexomat/words/word_path.h"

namespace lexomat {

// As analyseDocument (word_path.h), with the same codes. Today's rules
// (--unicode) take their own fast road (unicode_fast_reading.h); a table
// that already holds words, the plain steps.
FailureCode analyseDocumentFast(WordPath& path, DocumentReader& document,
                                const std::function<void()>& afterPiece = {});

// As analyseDocumentFast, on `options.threads` threads where the document
// is a regular file (a pipe or a terminal is read on this thread, which
// shows what was read before each wait): the same table, codes and notes.
// Under today's rules the parts are read on the plain steps; w's rules
// stand for options.unicode and options.excludeDigits.
// options.afterPieces is told of as many pieces as afterPiece would be
// called for, in bursts from the reading threads, one at a time (with a
// limited table in document order, up to the piece where it fills).
FailureCode analyseDocumentThreaded(WordPath& path, DocumentReader& document,
                                    const ThreadedOptions& options);

}  // namespace lexomat
