// lexomat's fast road to the word table (fast_reading.h) against the plain
// one (word_path.h) over any document, on one thread: the same entries,
// frequencies, case states, totals and table-full cut, wherever the read
// blocks are cut; and the interactive program's fast road
// (fast_word_path.h) against its plain one, dots included. The threaded
// reading has a target of its own (lexomat_threaded_fuzz.cc), as its
// threads cost a hundred times the reading of a small document.
//
// Input layout: eleven header bytes, then the document. Header: [0] flags
// (1: digits excluded, 2: a small table, 4: the document in one block),
// [1] the small table's capacity, [2] the step between block cuts, [3..10]
// the chooser's choice for each of the 29 special characters, two bits
// each.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "lexomat/words/fast_word_path.h"
#include "lexomat_fuzz_input.h"
#include "tests/lexomat/table_listing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto input = lexomat_fuzz::readInput(data, size);
  if (!input) return 0;
  const std::string_view document = input->document;
  const lexomat::AcceptTable& accept = input->acceptTable;
  const int capacity = input->capacity;

  // The plain road, as the interactive program takes it (dots counted),
  // and with the reader's notes as the listing for scripts gives them.
  const auto run = [&](bool fast, int& dots, lexomat::testing::TableListing* withNotes) {
    lexomat::WordPath b;
    b.acceptTable = accept;
    b.wordTable.tableCapacity = capacity;
    lexomat::DocumentReader reader;
    reader.blockSize = lexomat::testing::blockFor(document);
    lexomat::adoptDocument(reader, lexomat::testing::memoryDocument(document));
    const auto dot = [&dots] { ++dots; };
    const lexomat::FailureCode code = fast ? lexomat::analyseDocumentFast(b, reader, dot)
                                           : lexomat::analyseDocument(b, reader, dot);
    lexomat::closeDocument(reader);
    auto listing = lexomat::testing::listingOf(code, b.wordTable);
    if (withNotes != nullptr) {
      *withNotes = listing;
      withNotes->sawUtf8Letter = reader.sawUtf8Letter;
      withNotes->ctrlZBeforeEnd = reader.ctrlZBeforeEnd;
    }
    return listing;
  };
  int plainDots = 0;
  lexomat::testing::TableListing plain;
  const auto plainRun = run(false, plainDots, &plain);

  // The document cut into blocks every few bytes, or in one block.
  std::vector<std::size_t> cuts;
  if (!(data[0] & 4))
    for (std::size_t at = 1 + data[2] % 97; at < document.size(); at += 1 + data[2])
      cuts.push_back(at);
  FUZZ_CHECK(lexomat::testing::fastListing(document, accept, capacity, cuts) == plain);

  // The interactive program's fast road: the same table and dots.
  int fastDots = 0;
  FUZZ_CHECK(run(true, fastDots, nullptr) == plainRun && fastDots == plainDots);
  return 0;
}
