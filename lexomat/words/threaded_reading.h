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
#include <vector>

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
  // table. At most this many, and fewer each with many threads, so that
  // all the workers' own tables together hold about 2^17 words: they live
  // until the reading ends, beside the shared table at its largest.
  // 32768 words are about three quarters of a Zipf-like text's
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
  // A limited table of at least this many words, empty at the start, read
  // on threads without the pieces told: read as one without a limit (every
  // worker side by side, instead of parts added in turn) and given its
  // limit back when the words fit, or read again with the limit when they
  // do not and every document can be. A document that fits so large a
  // limit is the common case.
  int unlimitedFrom = 1 << 16;
  // Threads kept between readings (worker_team.h), of which `threads` at
  // most do the work; none: the reading starts its own.
  WorkerTeam* team = nullptr;
  // When set, told of the pieces read (the interactive program's dots),
  // in bursts, from one thread at a time: in all as many as one reading
  // reads, a limited table's in document order up to the piece where it
  // fills.
  std::function<void(std::uint64_t)> afterPieces;
  // Today's rules (--unicode), and the digits answer they need beyond
  // ASCII: the parts are read on the plain steps (plain_reading.h), cut at
  // line starts as under the classic rules, and one thread reads on them.
  bool unicode = false;
  bool excludeDigits = false;
};

// Reads the descriptor to its end into the hashed table `table`, as
// readDocumentFast does, with the same codes.
FailureCode readDocumentThreaded(int fd, const AcceptTable& acceptTable, WordTable& table,
                                 const ThreadedOptions& options, ReadingNotes* notes = nullptr,
                                 const std::function<void(std::uint64_t)>& bytesRead = {});

// Documents read one after another as if by one reading of each in turn:
// the reading opens them itself, in order, as its workers come to them, so
// that small documents are counted whole side by side and large ones in
// parts, on the same threads.
struct DocumentList {
  std::size_t count = 0;
  // Document i's descriptor, or -1 when it cannot be opened (the caller
  // keeps why). Called once for each document, in order, by one thread at
  // a time; a document past the one where the reading stops may be opened
  // and is then not read. After the threads ran short of memory, the
  // documents of their run that are regular files are opened once more,
  // in order, for one thread to read them again from where they began;
  // and for a large limited table read first without its limit (see
  // ThreadedOptions::unlimitedFrom), all of them once more, from the start.
  std::function<int(std::size_t)> open;
  // Done with document i's descriptor.
  std::function<void(std::size_t, int)> close;
  // True when document i may be opened and read while the parts before it
  // are still being counted: opening it waits on no one and reading it
  // ahead takes nothing from anyone (a regular file), told without opening
  // it. Any other (a FIFO, which may have no writer, a terminal, a pipe on
  // standard input) is opened only once every part before it is counted
  // and the table is known not to have filled or run short of memory: only
  // when one thread reading in order would open it. Not given: any may be.
  std::function<bool(std::size_t)> opensAhead;
};

// How one document of the list was read.
struct DocumentOutcome {
  bool opened = false;
  FailureCode code = kInputPastEnd;  // as readDocumentThreaded gives it
  ReadingNotes notes;
};

// Reads the documents into `table` in turn, each from a fresh reading state:
// the table and every outcome are those of readDocumentThreaded on each
// document after the other, which stops at the document where the table
// fills or memory runs out. `outcomes` holds one for each document up to
// and including that one; the return value is its number, or the count
// when every document was read. `bytesRead` is told the bytes read of all
// the documents so far.
std::size_t readDocumentsThreaded(const DocumentList& documents, const AcceptTable& acceptTable,
                                  WordTable& table, const ThreadedOptions& options,
                                  std::vector<DocumentOutcome>& outcomes,
                                  const std::function<void(std::uint64_t)>& bytesRead = {});

// The number of cores this process may run on.
int availableCores();

}  // namespace lexomat
