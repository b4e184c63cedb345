// lexomat's fast road to the word table (fast_reading.h) against the plain
// one (word_path.h) over any document: the same entries, frequencies, case
// states, totals and table-full cut, wherever the read blocks are cut; and
// the threaded reading (threaded_reading.h) against the fast road, for a few
// threads, parts cut wherever the document allows, and threads' own tables
// from tiny to large, the final table sorted on one thread or by all; and
// the interactive program's fast road
// (fast_word_path.h) against its plain one, dots included.
//
// Input layout: eleven header bytes, then the document. Header: [0] flags
// (1: digits excluded, 2: a small table), [1] the small table's capacity,
// [2] the step between block cuts, [3..10] the chooser's choice for each of
// the 29 special characters, two bits each.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "lexomat/words/fast_word_path.h"
#include "tests/lexomat/table_listing.h"

namespace {

constexpr std::size_t kHeader = 11;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return 0;
  const std::string_view document(reinterpret_cast<const char*>(data) + kHeader, size - kHeader);
  lexomat::WordPath a;
  lexomat::SpecialChars specialChars;
  lexomat::loadSpecialChars(specialChars);
  for (std::size_t i = 0; i < specialChars.size(); ++i)
    a.acceptTable[specialChars[i]] = data[3 + i / 4] >> (2 * (i % 4)) & 3;
  a.excludeDigits = data[0] & 1;
  lexomat::buildAcceptTable(a.acceptTable, a.excludeDigits);
  const int capacity = data[0] & 2 ? 1 + data[1] % 32 : lexomat::kDefaultTableCapacity;

  const auto plain = lexomat::testing::plainListing(document, a.acceptTable, capacity);
  FUZZ_CHECK(lexomat::testing::fastListing(document, a.acceptTable, capacity) == plain);
  std::vector<std::size_t> cuts;
  for (std::size_t at = 1 + data[2] % 97; at < document.size(); at += 1 + data[2])
    cuts.push_back(at);
  FUZZ_CHECK(lexomat::testing::fastListing(document, a.acceptTable, capacity, cuts) == plain);

  const int threads = 2 + data[2] % 3;
  const std::size_t part = 64 + data[1] % 200;
  FUZZ_CHECK(lexomat::testing::threadedListing(document, a.acceptTable, capacity, threads, part) ==
             plain);
  // A part held only a little while before the rest is read on one thread.
  FUZZ_CHECK(lexomat::testing::threadedListing(document, a.acceptTable, capacity, threads, part,
                                               1 << 15, part * (1 + data[1] % 4)) == plain);
  // The interactive program's fast road: the same table and dots.
  {
    const auto run = [&](bool fast, int& dots) {
      lexomat::WordPath b;
      b.acceptTable = a.acceptTable;
      b.wordTable.tableCapacity = capacity;
      lexomat::DocumentReader reader;
      lexomat::adoptDocument(reader, lexomat::testing::memoryDocument(document));
      const auto dot = [&dots] { ++dots; };
      const lexomat::FailureCode code = fast ? lexomat::analyseDocumentFast(b, reader, dot)
                                             : lexomat::analyseDocument(b, reader, dot);
      lexomat::closeDocument(reader);
      return lexomat::testing::listingOf(code, b.wordTable);
    };
    int plainDots = 0;
    int fastDots = 0;
    const auto plainRun = run(false, plainDots);
    FUZZ_CHECK(run(true, fastDots) == plainRun && fastDots == plainDots);
  }

  const auto unlimited = lexomat::testing::fastListing(document, a.acceptTable, INT_MAX);
  FUZZ_CHECK(lexomat::testing::threadedListing(document, a.acceptTable, INT_MAX, threads, part,
                                               1 + data[2] % 16) == unlimited);
  // The final table sorted by the threads side by side, however few its
  // words.
  FUZZ_CHECK(lexomat::testing::threadedListing(document, a.acceptTable, INT_MAX, threads, part,
                                               1 + data[2] % 16, std::size_t{64} << 20,
                                               1 + data[1] % 8) == unlimited);
  return 0;
}
