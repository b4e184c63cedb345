#include "lexomat/words/fast_reading.h"

#include <sys/stat.h>
#include <unistd.h>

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

// Bytes that end or change a piece: CR, LF, NUL, Ctrl-Z.
inline bool stopsPiece(char c) { return c == '\r' || c == '\n' || c == '\0' || c == kCtrlZ; }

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

inline bool hasHighByte(std::string_view piece) {
  bool high = false;
  for (const char c : piece) high |= static_cast<unsigned char>(c) >= 0x80;
  return high;
}

// `endsDocument`: the piece was ended by a Ctrl-Z (an empty one there is
// no piece at all).
inline void countPiece(FastReading& r, std::string_view piece, WordTable& t,
                       const PieceScan* scan = nullptr, bool endsDocument = false) {
  if (r.afterPiece && !(endsDocument && piece.empty())) r.afterPiece();
  if (!r.sawUtf8Letter && r.letterAtWord == FastReading::kNoLetter &&
      (scan != nullptr ? scan->highBytes : hasHighByte(piece)))
    noteUtf8Letters(r, piece);
  if (piece.empty()) return;  // an empty piece is skipped, as the driver does
  extractPiece(r.extraction, r.accept, piece, piece.size() == kPieceLimit, r.batch, scan);
  // Counted at once, too, when the batch could fill the table: the reading
  // then stops after the very piece that filled it.
  if (r.batch.count >= kBatchWords ||
      (r.overflow == nullptr &&
       static_cast<long long>(t.uniqueWords) + static_cast<long long>(r.batch.count) >
           static_cast<long long>(t.tableCapacity)))
    flushBatch(r, t);
}

}  // namespace

bool moreInFile(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const off_t at = lseek(fd, 0, SEEK_CUR);
  return at >= 0 && at < st.st_size;
}

void startReading(FastReading& r, const AcceptTable& acceptTable) {
  r.accept = fastAccept(acceptTable);
  r.extraction = FastExtraction{};
  r.partialPiece.clear();
  r.afterCarriageReturn = false;
  r.ended = false;
  r.tableFull = false;
  r.sawUtf8Letter = false;
  r.ctrlZBeforeEnd = false;
  r.letterAtWord = FastReading::kNoLetter;
  startBatch(r.batch);
}

void readBlock(FastReading& r, const char* bytes, std::size_t n, WordTable& t) {
  std::size_t i = 0;
  while (i < n && !r.ended && !r.tableFull) {
    if (r.afterCarriageReturn) {
      // A line feed right after a carriage return ends the same line.
      r.afterCarriageReturn = false;
      if (bytes[i] == '\n') ++i;
      continue;
    }
    if (r.partialPiece.empty()) {
      // The usual case: the whole piece lies in the block, free of NULs.
      const PieceScan scan = scanPiece(bytes + i, n - i);
      const std::size_t j = i + scan.length;
      if (scan.stopped && bytes[j] != '\0') {
        countPiece(r, std::string_view(bytes + i, j - i), t, &scan, bytes[j] == kCtrlZ);
        if (bytes[j] == kCtrlZ) {
          r.ended = true;
          r.ctrlZBeforeEnd = j + 1 < n;
          break;
        }
        r.afterCarriageReturn = bytes[j] == '\r';
        i = j + 1;
        continue;
      }
      if (scan.length == kPieceLimit) {
        countPiece(r, std::string_view(bytes + i, kPieceLimit), t, &scan);
        i = j;
        continue;
      }
      // A NUL, or the block ends inside the piece: gathered byte by byte.
    }
    std::string& p = r.partialPiece;
    while (i < n && p.size() < kPieceLimit && !stopsPiece(bytes[i])) p.push_back(bytes[i++]);
    while (i < n && bytes[i] == '\0') ++i;  // dropped, take no room
    if (p.size() == kPieceLimit) {
      countPiece(r, p, t);
      p.clear();
      continue;
    }
    if (i == n) break;  // the piece goes on in the next block
    const char c = bytes[i];
    if (c == '\0') continue;
    if (stopsPiece(c) && (c != '\0')) {
      ++i;
      countPiece(r, p, t, nullptr, c == kCtrlZ);
      p.clear();
      if (c == kCtrlZ) {
        r.ended = true;
        r.ctrlZBeforeEnd = i < n;
        break;
      }
      r.afterCarriageReturn = c == '\r';
    }
  }
}

void finishReading(FastReading& r, WordTable& t) {
  if (!r.tableFull && !r.ended && !r.partialPiece.empty()) {
    countPiece(r, r.partialPiece, t);
    r.partialPiece.clear();
  }
  if (!r.tableFull) extractHeldFragment(r.extraction, r.accept, r.batch);
  if (!r.tableFull) flushBatch(r, t);
}

void flushReading(FastReading& r, WordTable& t) {
  if (!r.tableFull) flushBatch(r, t);
}

FailureCode readDocumentFast(int fd, const AcceptTable& acceptTable, WordTable& t,
                             ReadingNotes* notes,
                             const std::function<void(std::uint64_t)>& bytesRead) {
  return resumeDocumentFast(fd, acceptTable, t, ReadingResumed{}, notes, bytesRead);
}

FailureCode resumeDocumentFast(int fd, const AcceptTable& acceptTable, WordTable& t,
                               const ReadingResumed& from, ReadingNotes* notes,
                               const std::function<void(std::uint64_t)>& bytesRead) {
  try {
    auto r = std::make_unique<FastReading>();
    startReading(*r, acceptTable);
    r->extraction = from.start;
    std::uint64_t total = from.bytesBefore;
    if (from.length > 0) {
      readBlock(*r, from.bytes, from.length, t);
      total += from.length;
      if (bytesRead) bytesRead(total);
    }
    // Sixteen bytes more, so words can be loaded whole (readBlock); only
    // those past what a read brought are cleared, not the whole block for
    // each document, which a document of a few kilobytes paid for in time.
    const auto block = std::make_unique_for_overwrite<char[]>(kReadSize + 16);
    while (!r->ended && !r->tableFull) {
      std::size_t n = 0;
      int err = 0;
      if (base::readSome(fd, {block.get(), kReadSize}, &n, &err)) {
        if (n == 0) break;
        std::memset(block.get() + n, 0, 16);
        readBlock(*r, block.get(), n, t);
        total += n;
        if (bytesRead) bytesRead(total);
        continue;
      }
      if (notes != nullptr) {
        notes->readError = err;
        notes->sawUtf8Letter = r->sawUtf8Letter;
      }
      // What was read before the failure stays counted.
      flushReading(*r, t);
      if (notes != nullptr) notes->sawUtf8Letter = r->sawUtf8Letter;
      if (r->tableFull) return kTableFull;
      return failureForReadErrno(err);
    }
    if (!r->tableFull) finishReading(*r, t);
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
