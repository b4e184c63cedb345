#include "lexomat/words/fast_reading.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "base/io.h"
#include "lexomat/words/document_reader.h"
#include "lexomat/words/piece_scan.h"
#include "lexomat/words/unicode_text.h"

namespace lexomat {

namespace {

constexpr char kCtrlZ = 26;
constexpr std::size_t kReadSize = std::size_t{1} << 18;

void flushBatch(FastReading& r, WordTable& t) {
  std::size_t stoppedAt = 0;
  const bool full = recordBatch(t, r.batch, r.overflow, &stoppedAt) == RecordResult::tableFull;
  // A piece is read before its words are counted: its letter counts when
  // its first word is not after the one that found the table full.
  if (r.letterAtWord != FastReading::kNoLetter && (!full || r.letterAtWord <= stoppedAt))
    r.sawUtf8Letter = true;
  r.letterAtWord = FastReading::kNoLetter;
  if (full) r.tableFull = true;
  if (r.overflow != nullptr && r.overflow->count >= kBatchWords) r.spill(*r.overflow);
}

// Notes a valid multi-byte UTF-8 letter in a piece, as the plain reader
// does; once one is seen, nothing more is looked at.
void noteUtf8Letters(FastReading& r, std::string_view piece) {
  char32_t ch;
  for (std::size_t at = 0; at < piece.size();) {
    at += decodeAt(piece, at, ch);
    if (ch >= 0x80 && ch != kInvalidByte && isLetterOrMark(ch)) {
      r.letterAtWord = r.batch.count;
      return;
    }
  }
}

inline bool hasHighByte(std::string_view piece) { return anyHighByte(piece.data(), piece.size()); }

// Counts one text of a line (all of it, or a window): its dots first,
// then its words.
void countText(FastReading& r, std::string_view text, WordTable& t, std::size_t dots,
               bool lineStart, const PieceScan* scan = nullptr) {
  if (r.afterPiece)
    for (std::size_t d = 0; d < dots; ++d) r.afterPiece();
  if (!r.sawUtf8Letter && r.letterAtWord == FastReading::kNoLetter &&
      (scan != nullptr ? scan->highBytes : hasHighByte(text)))
    noteUtf8Letters(r, text);
  if (text.empty()) return;  // an empty line is skipped, as the driver does
  if (text.size() <= kPieceLimit) {
    extractLine(r.extraction, r.accept, text, lineStart, r.batch, scan);
  } else {
    extractLine(r.extraction, r.accept, text, lineStart, r.batch, nullptr, &r.room, [&r, &t] {
      flushBatch(r, t);
      return !r.tableFull;
    });
    if (r.tableFull) return;
  }
  // Counted at once, too, when the batch could fill the table: the reading
  // then stops after the very line that filled it.
  if (r.batch.count >= kBatchWords ||
      (r.overflow == nullptr &&
       static_cast<long long>(t.uniqueWords) + static_cast<long long>(r.batch.count) >
           static_cast<long long>(t.tableCapacity)))
    flushBatch(r, t);
}

// The dots of a line of `chars` characters: one a piece of 255, and the
// empty piece of a line end right after a full one; a line the document's
// end cuts short has no empty piece.
inline std::size_t lineDots(std::size_t chars, bool lineEnd) {
  return lineEnd ? chars / kPieceLimit + 1 : (chars + kPieceLimit - 1) / kPieceLimit;
}

// Counts the windows of the gathered line that are known, as readLine cuts
// them: a window ends after the first blank from its kWindowBytes-th byte
// on, unless that blank lies in the line's last piece (then the rest of the
// line is its last text). Pieces that begin before the last multiple of 255
// read so far are not the last.
void takeWindows(FastReading& r, WordTable& t) {
  std::string& line = r.partialLine;
  const std::size_t notLast = (r.lineAt + line.size()) / kPieceLimit * kPieceLimit;
  std::size_t done = 0;
  while (!r.tableFull && line.size() - done >= kWindowBytes) {
    const std::size_t from = std::max(done + kWindowBytes - 1, r.searchedTo - r.lineAt);
    const std::size_t blank = line.find(' ', from);
    if (blank == std::string::npos) {
      r.searchedTo = r.lineAt + line.size();
      break;
    }
    if (r.lineAt + blank >= notLast) {
      r.searchedTo = r.lineAt + blank;  // decided once more of the line is read
      break;
    }
    const std::size_t end = r.lineAt + blank + 1;
    const std::size_t dots = (end + kPieceLimit - 1) / kPieceLimit - r.lineDots;
    r.lineDots += dots;
    countText(r, std::string_view(line).substr(done, blank + 1 - done), t, dots, !r.midLine);
    r.midLine = true;
    done = blank + 1;
    r.searchedTo = r.lineAt + done;
  }
  if (done == 0) return;
  line.erase(0, done);
  r.lineAt += done;
}

// No line is being gathered.
void forgetLine(FastReading& r) {
  r.partialLine.clear();
  r.gathering = false;
  r.lineAt = 0;
  r.lineDots = 0;
  r.midLine = false;
  r.searchedTo = 0;
}

// The gathered line ends (`lineEnd`: at a CR or LF, not at a Ctrl-Z or the
// document's end): its last windows and the rest are counted.
void endLine(FastReading& reading, WordTable& table, bool lineEnd) {
  takeWindows(reading, table);
  if (!reading.tableFull) {
    const std::size_t dots =
        lineDots(reading.lineAt + reading.partialLine.size(), lineEnd) - reading.lineDots;
    countText(reading, reading.partialLine, table, dots, !reading.midLine);
  }
  forgetLine(reading);
}

}  // namespace

bool moreInFile(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const off_t at = lseek(fd, 0, SEEK_CUR);
  return at >= 0 && at < st.st_size;
}

void startReading(FastReading& reading, const AcceptTable& acceptTable) {
  reading.accept = fastAccept(acceptTable);
  reading.extraction = FastExtraction{};
  forgetLine(reading);
  reading.afterCarriageReturn = false;
  reading.ended = false;
  reading.tableFull = false;
  reading.sawUtf8Letter = false;
  reading.ctrlZBeforeEnd = false;
  reading.letterAtWord = FastReading::kNoLetter;
  startBatch(reading.batch);
}

void readBlock(FastReading& reading, const char* bytes, std::size_t size, WordTable& table) {
  std::size_t i = 0;
  while (i < size && !reading.ended && !reading.tableFull) {
    if (reading.afterCarriageReturn) {
      // A line feed right after a carriage return ends the same line.
      reading.afterCarriageReturn = false;
      if (bytes[i] == '\n') ++i;
      continue;
    }
    if (!reading.gathering) {
      // The usual case: a line of less than a piece lies whole in the
      // block, free of NULs.
      const PieceScan scan = scanPiece(bytes + i, size - i);
      std::size_t j = i + scan.length;
      bool whole = scan.stopped && bytes[j] != '\0';
      if (whole) {
        countText(reading, std::string_view(bytes + i, j - i), table,
                  bytes[j] == kCtrlZ && j == i ? 0 : 1, true, &scan);
      } else if (scan.length == kPieceLimit) {
        // A longer line, read where it lies when it ends in the block with
        // no NUL and needs no window.
        j = i + findStop(bytes + i, size - i);
        whole = j < size && bytes[j] != '\0' && j - i <= kWindowBytes;
        if (whole)
          countText(reading, std::string_view(bytes + i, j - i), table,
                    lineDots(j - i, bytes[j] != kCtrlZ), true);
      }
      if (whole) {
        if (bytes[j] == kCtrlZ) {
          reading.ended = true;
          reading.ctrlZBeforeEnd = j + 1 < size;
          break;
        }
        reading.afterCarriageReturn = bytes[j] == '\r';
        i = j + 1;
        continue;
      }
      // A NUL, or the block ends inside the line: gathered.
      reading.gathering = true;
    }
    // A window's worth at most at a time, so that a long line in a large
    // block is never all gathered at once.
    const std::size_t chunk = std::min(size - i, kWindowBytes);
    const std::size_t stop = findStop(bytes + i, chunk);
    reading.partialLine.append(bytes + i, stop);
    i += stop;
    if (reading.partialLine.size() >= kWindowBytes) takeWindows(reading, table);
    if (stop == chunk) continue;  // no line end yet (perhaps in the next block)
    const char c = bytes[i++];
    if (c == '\0') continue;  // dropped, takes no room
    endLine(reading, table, c != kCtrlZ);
    if (c == kCtrlZ) {
      reading.ended = true;
      reading.ctrlZBeforeEnd = i < size;
      break;
    }
    reading.afterCarriageReturn = c == '\r';
  }
}

void finishReading(FastReading& reading, WordTable& table) {
  if (!reading.tableFull && !reading.ended && reading.gathering) endLine(reading, table, false);
  if (!reading.tableFull) flushBatch(reading, table);
}

void flushReading(FastReading& reading, WordTable& table) {
  if (!reading.tableFull) flushBatch(reading, table);
}

FailureCode readDocumentFast(int fd, const AcceptTable& acceptTable, WordTable& table,
                             ReadingNotes* notes,
                             const std::function<void(std::uint64_t)>& bytesRead) {
  return resumeDocumentFast(fd, acceptTable, table, ReadingResumed{}, notes, bytesRead);
}

FailureCode resumeDocumentFast(int fd, const AcceptTable& acceptTable, WordTable& table,
                               const ReadingResumed& from, ReadingNotes* notes,
                               const std::function<void(std::uint64_t)>& bytesRead) {
  try {
    auto r = std::make_unique<FastReading>();
    startReading(*r, acceptTable);
    r->extraction = from.start;
    r->afterPiece = from.afterPiece;
    std::uint64_t total = from.bytesBefore;
    if (from.length > 0) {
      readBlock(*r, from.bytes, from.length, table);
      total += from.length;
      if (bytesRead) bytesRead(total);
    }
    // Sixteen bytes more, so words can be loaded whole (readBlock); only
    // those past what a read brought are cleared, not the whole block for
    // each document, which a document of a few kilobytes paid for in time.
    const auto block = std::make_unique_for_overwrite<char[]>(kReadSize + 16);
    while (!r->ended && !r->tableFull) {
      if (from.beforeWait && wouldWait(fd)) from.beforeWait();
      std::size_t n = 0;
      int err = 0;
      if (base::readSome(fd, {block.get(), kReadSize}, &n, &err)) {
        if (n == 0) break;
        std::memset(block.get() + n, 0, 16);
        readBlock(*r, block.get(), n, table);
        total += n;
        if (bytesRead) bytesRead(total);
        continue;
      }
      if (notes != nullptr) {
        notes->readError = err;
        notes->sawUtf8Letter = r->sawUtf8Letter;
      }
      // What was read before the failure stays counted.
      flushReading(*r, table);
      if (notes != nullptr) notes->sawUtf8Letter = r->sawUtf8Letter;
      if (r->tableFull) return kTableFull;
      return failureForReadErrno(err);
    }
    if (!r->tableFull) finishReading(*r, table);
    if (notes != nullptr) {
      notes->sawUtf8Letter = r->sawUtf8Letter;
      notes->ctrlZBeforeEnd = r->ended && (r->ctrlZBeforeEnd || moreInFile(fd));
    }
    return r->tableFull ? kTableFull : kInputPastEnd;
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  }
}

}  // namespace lexomat
