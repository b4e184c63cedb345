// The fast road from the document's bytes to the word table, beside the
// plain one (word_path.h): the bytes cut into lines where they lie (a line
// longer than kWindowBytes into the same windows as readLine's), each
// handed to the fast extraction with its dots, the words counted in
// batches into a hashed table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "lexomat/words/failure.h"
#include "lexomat/words/fast_extraction.h"
#include "lexomat/words/word_batch.h"
#include "lexomat/words/word_table.h"

namespace lexomat {

// Everything that carries from one block of bytes to the next.
struct FastReading {
  FastAccept accept;
  FastExtraction extraction;
  // A line the last block ended inside (NULs dropped), or one longer than
  // a piece with a NUL in it: what is read of it and not yet counted.
  std::string partialLine;
  bool gathering = false;      // partialLine's line has begun
  std::size_t lineAt = 0;      // the line's characters before partialLine
  std::size_t lineDots = 0;    // the dots its windows have drawn
  bool midLine = false;        // a window of it has been counted
  std::size_t searchedTo = 0;  // the line has no blank in [next window's search, this)
  LineRoom room;
  bool afterCarriageReturn = false;
  bool ended = false;  // a Ctrl-Z was met: nothing after it counts
  // What the plain reader notes for the hints about the classic rules
  // (document_reader.h): a piece held a UTF-8 letter; bytes followed the
  // Ctrl-Z in the block (the file beyond it is looked at by the caller).
  bool sawUtf8Letter = false;
  bool ctrlZBeforeEnd = false;
  bool tableFull = false;  // a new word found no room: the reading stopped
  // A letter seen in a piece whose words start at this position of the
  // batch: it counts unless the table fills on a word before it.
  static constexpr std::size_t kNoLetter = ~std::size_t{0};
  std::size_t letterAtWord = kNoLetter;
  WordBatch batch;
  // When set, new words that find the table full go to `overflow` and the
  // reading goes on; `spill` is called whenever it holds a batch's worth
  // (and should empty it). For a table that caches the commonest words.
  WordBatch* overflow = nullptr;
  std::function<void(WordBatch&)> spill;
  // Called for every piece read, empty ones included, before its words
  // (the interactive program's dot).
  std::function<void()> afterPiece;
};

// A reading about to begin with this acceptance table.
void startReading(FastReading& reading, const AcceptTable& acceptTable);

// Cuts `bytes` into lines (a line the block ends inside waits for the
// next block) and counts their words into `table`. Sixteen bytes past the
// block's end must be readable (their values do not matter). At the document's end call
// finishReading. Nothing more is counted once ended or tableFull is set.
void readBlock(FastReading& reading, const char* bytes, std::size_t size, WordTable& table);

// The document's end: the last unfinished line is counted.
void finishReading(FastReading& reading, WordTable& table);

// Counts the words still waiting in the batch (at the end of a part that
// is not the document's end).
void flushReading(FastReading& reading, WordTable& table);

// What a reading notes besides the table, as DocumentReader does.
struct ReadingNotes {
  int readError = 0;  // errno of the read that failed
  bool sawUtf8Letter = false;
  bool ctrlZBeforeEnd = false;
};

// True when a regular file has bytes beyond its read position.
bool moreInFile(int fd);

// Reads the descriptor to its end into `table`, as analyseDocument does with
// the plain steps; the same codes (kInputPastEnd, kTableFull, a read
// failure with its errno in notes->readError, kOutOfMemory). `bytesRead` is told
// how far the reading has come after every block.
FailureCode readDocumentFast(int fd, const AcceptTable& acceptTable, WordTable& table,
                             ReadingNotes* notes = nullptr,
                             const std::function<void(std::uint64_t)>& bytesRead = {});

// Where a reading takes up a document that was read in part already: the
// reading state at a line start, and the bytes read from there on but not
// yet counted (sixteen readable bytes past their end, as for readBlock).
struct ReadingResumed {
  FastExtraction start;
  const char* bytes = nullptr;
  std::size_t length = 0;
  std::uint64_t bytesBefore = 0;  // read before `bytes`, for bytesRead
  // Called for every piece read from there on (FastReading::afterPiece).
  std::function<void()> afterPiece;
  // Called before a read of the document that would have to wait (a pipe,
  // a slow device), so the screen can be brought up to date first.
  std::function<void()> beforeWait;
};

// readDocumentFast from such a point on.
FailureCode resumeDocumentFast(int fd, const AcceptTable& acceptTable, WordTable& table,
                               const ReadingResumed& from, ReadingNotes* notes = nullptr,
                               const std::function<void(std::uint64_t)>& bytesRead = {});

}  // namespace lexomat
