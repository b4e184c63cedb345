// The listing's reading on every core: the document read in parts, cut only
// where document_split.h knows the reading state, each part read and then
// counted by a worker with the fast road (the workers take turns to read,
// so no thread waits on a reading thread and the bytes in memory are about
// the parts being counted), the parts' tables added up. The table is the
// one a single reading gives, byte for byte in the listing: frequencies and
// totals add up; case states meet by mergeCase, which does not depend on
// the order (when it would, one thread reads); and with a limited table
// the parts are added in document order, and the part where the table
// fills is read again on the table itself, so that the same word finds it
// full.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "lexomat/words/failure.h"
#include "lexomat/words/fast_reading.h"
#include "lexomat/words/table_gather.h"
#include "lexomat/words/word_table.h"
#include "lexomat/words/worker_team.h"

namespace lexomat {

struct ThreadedOptions {
  int threads = 1;  // 1: the fast road alone
  // The size parts are read in; 0: from the number of threads, so that
  // the bytes in memory stay about the same however many there are.
  std::size_t partBytes = 0;
  // A table without a limit: the different words each thread counts on its
  // own (the commonest, met first); the others go straight to the shared
  // table. 32768 of them: about three quarters of a Zipf-like text's
  // occurrences, in an index of 1 MiB that stays in a core's cache.
  int ownWords = 1 << 15;
  // A part that finds no place to cut (one endless line, or lines longer
  // than a window) is held only up to this size; past it the workers
  // finish what they have and the rest of the document is read on this
  // thread alone, so memory stays bounded whatever the document holds.
  std::size_t holdBytes = std::size_t{64} << 20;
  // A table without a limit: from this many different words on, the
  // threads sort the final table side by side (table_gather.h).
  std::size_t sortApartFrom = kSortApartFrom;
  // Threads kept between readings (worker_team.h), of which `threads` at
  // most do the work; none: the reading starts its own.
  WorkerTeam* team = nullptr;
};

// Reads the descriptor to its end into the hashed table `t`, as
// readDocumentFast does, with the same codes.
FailureCode readDocumentThreaded(int fd, const AcceptTable& acceptTable, WordTable& t,
                                 const ThreadedOptions& options, ReadingNotes* notes = nullptr,
                                 const std::function<void(std::uint64_t)>& bytesRead = {});

// The number of cores this process may run on.
int availableCores();

}  // namespace lexomat
