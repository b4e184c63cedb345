// lexomat's threaded reading (threaded_reading.h) against the fast road on
// one thread (fast_reading.h) over any document: for a few threads, parts cut wherever the document
// allows, and threads' own tables from tiny to large, the final table sorted on one thread or by
// all. The threads are a team kept from one input to the next (worker_team.h): started for each
// input, they cost a hundred times the reading of a small document. Each input takes one of four
// readings (a threaded reading makes and clears dozens of tables, so one is what an input can
// afford at a thousand inputs a second):
//   0  a limited table;
//   1  a limited table, a part held only a little while before the rest is
//      read on one thread;
//   2  a table without a limit, threads' own tables of 1-16 words;
//   3  the same, the final table sorted by the threads side by side however
//      few its words.
//
// Under today's rules ([0] bit 4) the parts are read on the plain steps,
// and the one reading to match is the plain steps'.
//
// Input layout: as lexomat_fast_fuzz.cc's, and [0] bits 2-3 the reading;
// [1] also sizes the parts, [2] also chooses the number of threads.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "lexomat/words/worker_team.h"
#include "lexomat_fuzz_input.h"
#include "tests/lexomat/table_listing.h"

namespace {

constexpr int kMostThreads = 4;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static lexomat::WorkerTeam team(kMostThreads);
  const auto input = lexomat_fuzz::readInput(data, size);
  if (!input) return 0;
  const std::string_view document = input->document;
  const lexomat::AcceptTable& accept = input->acceptTable;
  const int reading = data[0] >> 2 & 3;
  const int threads = 2 + data[2] % (kMostThreads - 1);
  const std::size_t part = 64 + data[1] % 200;
  std::size_t hold = std::size_t{64} << 20;
  std::size_t sortApart = lexomat::kSortApartFrom;
  int ownWords = 1 << 15;
  if (reading == 1) hold = part * (1 + data[1] % 4);
  if (reading >= 2) ownWords = 1 + data[2] % 16;
  if (reading == 3) sortApart = 1 + data[1] % 8;

  const int capacity = reading < 2 ? input->capacity : INT_MAX;
  // The one-thread fast road, which lexomat_fast holds to the plain steps
  // (several times its time on a long line); today's rules: the plain steps.
  const auto want = input->unicode ? lexomat::testing::plainListing(document, accept, capacity,
                                                                    lexomat::TableSearch::hashed,
                                                                    true, input->excludeDigits)
                                   : lexomat::testing::fastListing(document, accept, capacity);
  FUZZ_CHECK(lexomat::testing::threadedListing(document, accept, capacity, threads, part, ownWords,
                                               hold, sortApart, &team, input->unicode,
                                               input->excludeDigits) == want);
  return 0;
}
