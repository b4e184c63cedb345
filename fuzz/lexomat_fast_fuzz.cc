// lexomat's fast road to the word table (fast_reading.h) against the plain
// one (word_path.h) over any document, on one thread: the same entries,
// frequencies, case states, totals and table-full cut, wherever the read
// blocks are cut; and the interactive program's fast road
// (fast_word_path.h) against its plain one, dots included. Under today's
// rules (--unicode), their fast road (unicode_fast_reading.h) against the
// plain steps: a part from any reading state, whole or ended by a failed
// read, a document read on one thread with some of its bytes in hand, and
// the interactive program's reading on one thread, pieces included. The threaded reading has a
// target of its own (lexomat_threaded_fuzz.cc), as its threads cost a hundred times the reading of
// a small document.
//
// Input layout: eleven header bytes, then the document. Header: [0] flags
// (1: digits excluded, 2: a small table, 4: the document in one block, 16:
// today's rules), [1] the small table's capacity, [2] the step between
// block cuts (today's rules: the bytes in hand, and in its low bits the
// part's reading state and whether a read failed), [3..10] the chooser's
// choice for each of the 29 special characters, two bits each.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "lexomat/words/fast_word_path.h"
#include "lexomat/words/plain_reading.h"
#include "lexomat/words/unicode_fast_reading.h"
#include "lexomat_fuzz_input.h"
#include "tests/lexomat/table_listing.h"

namespace {

using lexomat::testing::TableListing;

// The interactive program's reading on one thread, on its fast road or on
// the plain steps, its dots counted: the table, and with the reader's notes
// in `withNotes` where given.
TableListing readInteractively(const lexomat_fuzz::Input& input, bool fast, int& dots,
                               TableListing* withNotes) {
  lexomat::WordPath b;
  b.acceptTable = input.acceptTable;
  b.unicode = input.unicode;
  b.excludeDigits = input.excludeDigits;
  b.wordTable.tableCapacity = input.capacity;
  lexomat::DocumentReader reader;
  reader.blockSize = lexomat::testing::blockFor(input.document);
  lexomat::adoptDocument(reader, lexomat::testing::memoryDocument(input.document));
  const auto dot = [&dots] { ++dots; };
  const lexomat::FailureCode code = fast ? lexomat::analyseDocumentFast(b, reader, dot)
                                         : lexomat::analyseDocument(b, reader, dot);
  lexomat::closeDocument(reader);
  TableListing listing = lexomat::testing::listingOf(code, b.wordTable);
  if (withNotes != nullptr) {
    *withNotes = listing;
    withNotes->sawUtf8Letter = reader.sawUtf8Letter;
    withNotes->ctrlZBeforeEnd = reader.ctrlZBeforeEnd;
  }
  return listing;
}

// Today's rules: the fast road against the plain steps, over a part and
// over a document on one thread.
int checkTodaysRules(const lexomat_fuzz::Input& input, std::uint8_t choice) {
  lexomat::PlainRules rules;
  rules.acceptTable = input.acceptTable;
  rules.unicode = true;
  rules.excludeDigits = input.excludeDigits;
  const std::string_view document = input.document;
  const auto table = [&input] {
    lexomat::WordTable t;
    t.search = lexomat::TableSearch::hashed;
    t.tableCapacity = input.capacity;
    return t;
  };
  static constexpr lexomat::CaseState kStates[4] = {
      lexomat::kCommonWord, lexomat::kProperWord, lexomat::kUndecidedWord, lexomat::kUndecidedWord};
  const lexomat::FastExtraction start{kStates[choice & 3], (choice & 4) != 0};
  const bool readFailed = (choice & 8) != 0;
  const auto part = [&](bool fast, int& pieces) {
    lexomat::WordTable t = table();
    const auto piece = [&pieces] { ++pieces; };
    const lexomat::FailureCode code =
        fast ? lexomat::countUnicodePart(rules, document.data(), document.size(), start, readFailed,
                                         t, piece)
             : lexomat::countPlainPart(rules, document.data(), document.size(), start, readFailed,
                                       t, piece);
    return lexomat::testing::listingOf(code, t);
  };
  int fastPieces = 0;
  int plainPieces = 0;
  FUZZ_CHECK(part(true, fastPieces) == part(false, plainPieces) && fastPieces == plainPieces);

  // From the document's start, `given` bytes of it read already.
  const std::size_t given = std::min<std::size_t>(document.size(), choice >> 4 << 4);
  const auto whole = [&](bool fast, int& pieces) {
    lexomat::WordTable t = table();
    lexomat::ReadingResumed from;
    from.bytes = document.data();
    from.length = given;
    from.afterPiece = [&pieces] { ++pieces; };
    const int fd = lexomat::testing::memoryDocument(document.substr(given));
    lexomat::ReadingNotes notes;
    const lexomat::FailureCode code =
        fast ? lexomat::resumeDocumentUnicode(fd, rules, t, from, &notes)
             : lexomat::resumeDocumentPlain(fd, rules, t, from, &notes);
    close(fd);
    TableListing l = lexomat::testing::listingOf(code, t);
    l.sawUtf8Letter = notes.sawUtf8Letter;
    l.ctrlZBeforeEnd = notes.ctrlZBeforeEnd;
    return l;
  };
  fastPieces = plainPieces = 0;
  FUZZ_CHECK(whole(true, fastPieces) == whole(false, plainPieces) && fastPieces == plainPieces);

  // The interactive program on one thread: the same table, notes and dots.
  TableListing fastNotes;
  TableListing plainNotes;
  fastPieces = plainPieces = 0;
  FUZZ_CHECK(readInteractively(input, true, fastPieces, &fastNotes) ==
                 readInteractively(input, false, plainPieces, &plainNotes) &&
             fastNotes == plainNotes && fastPieces == plainPieces);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto input = lexomat_fuzz::readInput(data, size);
  if (!input) return 0;
  const std::string_view document = input->document;
  const lexomat::AcceptTable& accept = input->acceptTable;
  const int capacity = input->capacity;
  if (input->unicode) return checkTodaysRules(*input, data[2]);

  // The plain road, as the interactive program takes it (dots counted),
  // and with the reader's notes as the listing for scripts gives them.
  int plainDots = 0;
  TableListing plain;
  const auto plainRun = readInteractively(*input, false, plainDots, &plain);

  // The document cut into blocks every few bytes, or in one block.
  std::vector<std::size_t> cuts;
  if (!(data[0] & 4))
    for (std::size_t at = 1 + data[2] % 97; at < document.size(); at += 1 + data[2])
      cuts.push_back(at);
  FUZZ_CHECK(lexomat::testing::fastListing(document, accept, capacity, cuts) == plain);

  // The interactive program's fast road: the same table and dots.
  int fastDots = 0;
  FUZZ_CHECK(readInteractively(*input, true, fastDots, nullptr) == plainRun &&
             fastDots == plainDots);
  return 0;
}
