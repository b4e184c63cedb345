// The word path: the road of the document's text into the word table, with
// no screen. Its state is one value, WordPath, that extraction, case
// treatment, the table, the listing for scripts and the fuzz targets take
// alone: the acceptance table it strips by, the extraction state kept from
// line to line, and the word table. analyseDocument reads lines, put
// together from their pieces, and hands each to word extraction; the
// interactive analyser draws a dot per piece, other callers pass what they
// need, or nothing.
#pragma once

#include <functional>
#include <utility>

#include "lexomat/words/accept_table.h"
#include "lexomat/words/document_reader.h"
#include "lexomat/words/extraction.h"
#include "lexomat/words/failure.h"
#include "lexomat/words/word_table.h"

namespace lexomat {

struct WordPath {
  AcceptTable acceptTable{};
  bool excludeDigits = false;
  // The document is read as UTF-8 text by today's rules (--unicode), and
  // the listing shows its words in UTF-8.
  bool unicode = false;
  // Word extraction and case treatment across lines (extraction.h).
  ExtractionState extraction;
  // The words tallied so far (word_table.h).
  WordTable wordTable;
};

// A caller's table lent to a word path for one reading (or one line), and
// given back however the reading ends.
class LentTable {
 public:
  LentTable(WordTable& owner, WordPath& path) : owner_(owner), path_(path) {
    std::swap(owner_, path_.wordTable);
  }
  ~LentTable() { std::swap(owner_, path_.wordTable); }
  LentTable(const LentTable&) = delete;
  LentTable& operator=(const LentTable&) = delete;

 private:
  WordTable& owner_;
  WordPath& path_;
};

// Reads the open document to its end or to the first failure. Returns the
// code that ended the reading: kInputPastEnd after the whole document,
// otherwise the failure (a read error, kTableFull, kOutOfMemory).
// `afterPiece` runs once for every piece read, empty ones included (all the
// pieces of a line before the line's words are counted).
FailureCode analyseDocument(WordPath& path, DocumentReader& document,
                            const std::function<void()>& afterPiece = {});

}  // namespace lexomat
