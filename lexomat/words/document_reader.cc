#include "lexomat/words/document_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <span>

#include "base/io.h"
#include "lexomat/words/piece_scan.h"
#include "lexomat/words/unicode_text.h"

namespace lexomat {

bool wouldWait(int fd) {
  pollfd p{fd, POLLIN, 0};
  int n;
  do n = poll(&p, 1, 0);
  while (n < 0 && errno == EINTR);
  return n == 0;
}

namespace {

constexpr char kCtrlZ = 26;

// The bytes of p[0, size) before the first that needs a decision: a CR, an
// LF, a NUL or a Ctrl-Z, and with `orHigh` any byte above 127. Eight bytes
// at a time: a byte equal to c is a zero byte of the word XOR c, and the
// lowest flag of a zero-byte test is exact (a borrow only flags bytes after
// a true zero), so the first flagged byte is the first to stop at.
std::size_t ordinaryBytes(const char* p, std::size_t size, bool orHigh) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  const auto zeroBytes = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= size; i += 8) {
      std::uint64_t v;
      std::memcpy(&v, p + i, 8);
      const std::uint64_t found = zeroBytes(v) | zeroBytes(v ^ kOnes * '\r') |
                                  zeroBytes(v ^ kOnes * '\n') | zeroBytes(v ^ kOnes * kCtrlZ) |
                                  (orHigh ? v & kHighs : 0);
      if (found != 0) return i + static_cast<std::size_t>(std::countr_zero(found)) / 8;
    }
  }
  for (; i < size; ++i) {
    const char c = p[i];
    if (c == '\r' || c == '\n' || c == '\0' || c == kCtrlZ) break;
    if (orHigh && static_cast<unsigned char>(c) >= 0x80) break;
  }
  return i;
}

// Refills the block, the `keep` unused bytes at its end (the start of a
// character cut by the block's end) moved to its front first. kNoFailure
// with more bytes, kInputPastEnd at the file's end.
FailureCode fillBlock(DocumentReader& r, std::size_t keep = 0) {
  if (keep > 0) std::memmove(r.block.data(), r.block.data() + r.filled - keep, keep);
  // Room for at least one byte more than is kept, however small the block.
  const std::size_t size = std::max(r.blockSize, keep + 1);
  if (r.block.size() != size) r.block.resize(size);
  r.next = 0;
  r.filled = keep;
  if (r.beforeWait && wouldWait(r.fd)) r.beforeWait();
  std::size_t got = 0;
  int error = 0;
  if (!base::readSome(r.fd, std::span(r.block).subspan(keep), &got, &error)) {
    r.readError = error;
    return failureForReadErrno(error);
  }
  r.filled = keep + got;
  r.bytesRead += got;
  return got > 0 ? kNoFailure : kInputPastEnd;
}

// Makes a byte of the document ready at r.next: the block refilled when it
// is used up, and the line feed of a CR LF passed even when it arrives with
// the next block. kNoFailure with a byte ready, kInputPastEnd when the file
// (or the document, after a Ctrl-Z) is used up, or a read failure.
FailureCode readyByte(DocumentReader& r) {
  for (;;) {
    if (r.next == r.filled) {
      if (r.ended) return kInputPastEnd;
      const FailureCode code = fillBlock(r);
      if (code == kInputPastEnd) {
        r.ended = true;
        continue;
      }
      if (code != kNoFailure) return code;
    }
    if (r.afterCarriageReturn) {
      r.afterCarriageReturn = false;
      if (r.block[r.next] == '\n') {
        ++r.next;
        continue;
      }
    }
    return kNoFailure;
  }
}

// True when bytes follow in the file (after a Ctrl-Z that ended it): in the
// block, or in a regular file beyond it. A pipe is not read on to find out.
bool moreFollows(const DocumentReader& r) {
  if (r.next < r.filled) return true;
  struct stat st;
  if (fstat(r.fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const off_t at = lseek(r.fd, 0, SEEK_CUR);
  return at >= 0 && at < st.st_size;
}

// Notes a valid multi-byte UTF-8 letter in a piece read by the classic
// rules; once one is seen, nothing more is looked at.
void noteUtf8Letters(DocumentReader& r, std::string_view piece) {
  if (r.sawUtf8Letter || !anyHighByte(piece.data(), piece.size())) return;
  char32_t ch;
  for (std::size_t at = 0; at < piece.size();) {
    at += decodeAt(piece, at, ch);
    if (ch >= 0x80 && ch != kInvalidByte && isLetterOrMark(ch)) {
      r.sawUtf8Letter = true;
      return;
    }
  }
}

// The classic rules' note of a UTF-8 letter, made on a whole line (or
// window) as the fast road makes it, so that a letter a piece's end cuts
// counts too.
void noteLetters(DocumentReader& r, std::string_view line) {
  if (!r.unicode) noteUtf8Letters(r, line);
}

// The length a UTF-8 sequence starting with `lead` claims (1 for a byte
// that starts none).
std::size_t claimedLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

// NULs are dropped before the text is decoded, so a NUL between the bytes
// of a character must not break it into bytes of their own (which, put
// together again in the line, would form the character after all, a line
// end among them). Moves the sequence starting at r.next forward over the
// NULs inside it, up to its claimed length or the block's end; true when
// there was one to drop, and the sequence is to be decoded again.
bool dropNulsInSequence(DocumentReader& r) {
  char* p = r.block.data();
  const std::size_t need = claimedLength(static_cast<unsigned char>(p[r.next]));
  char bytes[4];
  std::size_t have = 0;
  bytes[have++] = p[r.next];
  std::size_t at = r.next + 1;
  bool dropped = false;
  while (have < need && at < r.filled) {
    const char c = p[at];
    if (c == '\0') {
      dropped = true;
      ++at;
      continue;
    }
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) break;
    bytes[have++] = c;
    ++at;
  }
  if (!dropped) return false;
  // The bytes gathered end where the scan stopped.
  r.next = at - have;
  std::memcpy(p + r.next, bytes, have);
  return true;
}

// readPiece by today's rules.
FailureCode readUnicodePiece(DocumentReader& r, std::string& piece) {
  piece.clear();
  r.pieceEndsLine = true;
  std::size_t chars = 0;
  for (;;) {
    const FailureCode ready = readyByte(r);
    if (ready == kInputPastEnd) return piece.empty() ? kInputPastEnd : kNoFailure;
    if (ready != kNoFailure) return ready;
    // ASCII runs at a byte each; a byte above 127 starts a character that
    // may take up to four.
    const char* p = r.block.data();
    while (r.next < r.filled && chars < kPieceLimit) {
      const auto b = static_cast<unsigned char>(p[r.next]);
      if (b < 0x80) {
        if (b == '\r' || b == '\n') break;
        if (b == 0) {  // dropped, takes no room
          ++r.next;
          continue;
        }
        // A run of ordinary ASCII at once (a Ctrl-Z is ordinary here, and
        // is taken one byte at a time).
        const std::size_t stop = std::min(r.filled, r.next + (kPieceLimit - chars));
        std::size_t end = r.next + 1;
        while (end < stop) {
          end += ordinaryBytes(p + end, stop - end, true);
          if (end == stop || p[end] != kCtrlZ) break;
          ++end;
        }
        piece.append(p + r.next, end - r.next);
        chars += end - r.next;
        r.next = end;
        continue;
      }
      // A run of valid characters beyond ASCII at once; an invalid byte
      // or a line end among them is taken on its own, below.
      std::size_t end = r.next;
      std::size_t run = 0;
      while (end < r.filled && chars + run < kPieceLimit &&
             static_cast<unsigned char>(p[end]) >= 0x80) {
        char32_t ch;
        const std::size_t n = decodeAt(std::string_view(p + end, r.filled - end), 0, ch);
        if (ch == kInvalidByte || isUnicodeLineEnd(ch)) break;
        end += n;
        ++run;
      }
      if (run > 0) {
        piece.append(p + r.next, end - r.next);
        chars += run;
        r.next = end;
        continue;
      }
      const std::string_view rest(p + r.next, r.filled - r.next);
      char32_t ch;
      const std::size_t n = decodeAt(rest, 0, ch);
      if (ch == kInvalidByte && dropNulsInSequence(r)) continue;
      if (ch == kInvalidByte && rest.size() < 4 && !r.ended) {
        // Perhaps a character cut by the block's end: read on and look again.
        const FailureCode code = fillBlock(r, rest.size());
        if (code == kInputPastEnd)
          r.ended = true;
        else if (code != kNoFailure)
          return code;
        p = r.block.data();
        continue;
      }
      if (isUnicodeLineEnd(ch)) {
        r.next += n;
        return kNoFailure;
      }
      piece.append(rest.data(), n);
      r.next += n;
      ++chars;
    }
    if (chars == kPieceLimit) {  // the line goes on
      r.pieceEndsLine = false;
      return kNoFailure;
    }
    if (r.next == r.filled) continue;
    r.afterCarriageReturn = r.block[r.next++] == '\r';
    return kNoFailure;
  }
}

}  // namespace

FailureCode openDocument(DocumentReader& reader, const std::string& name) {
  reader.openError = 0;
  if (reader.fd >= 0) return kFileAlreadyOpen;
  if (name.empty()) return kBadFileName;
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    reader.openError = errno;
    return failureForOpenErrno(errno);
  }
  // A directory opens for reading on Linux but is no document.
  struct stat st;
  FailureCode code = kNoFailure;
  if (fstat(fd, &st) != 0) {
    reader.openError = errno;
    code = failureForOpenErrno(errno);
  } else if (S_ISDIR(st.st_mode)) {
    reader.openError = EISDIR;
    code = kBadFileName;
  }
  if (code != kNoFailure) {
    close(fd);
    return code;
  }
  adoptDocument(reader, fd);
  return kNoFailure;
}

void adoptDocument(DocumentReader& reader, int fd) {
  reader.fd = fd;
  reader.next = reader.filled = 0;
  reader.ended = false;
  reader.afterCarriageReturn = false;
  reader.lineRest.clear();
  reader.midLine = false;
}

void closeDocument(DocumentReader& reader) {
  if (reader.fd >= 0) close(reader.fd);
  reader.fd = -1;
}

FailureCode readPiece(DocumentReader& reader, std::string& piece) {
  if (reader.unicode) return readUnicodePiece(reader, piece);
  piece.clear();
  reader.pieceEndsLine = true;
  for (;;) {
    const FailureCode ready = readyByte(reader);
    if (ready == kInputPastEnd) return piece.empty() ? kInputPastEnd : kNoFailure;
    if (ready != kNoFailure) return ready;
    // Take ordinary characters up to the next byte that needs a decision,
    // or until the piece is full.
    const char* p = reader.block.data() + reader.next;
    const std::size_t room = kPieceLimit - piece.size();
    const std::size_t avail = reader.filled - reader.next;
    const std::size_t span = avail < room ? avail : room;
    const std::size_t i = ordinaryBytes(p, span, false);
    piece.append(p, i);
    reader.next += i;
    if (piece.size() == kPieceLimit) {  // the line goes on
      reader.pieceEndsLine = false;
      return kNoFailure;
    }
    if (reader.next == reader.filled) continue;
    const char c = reader.block[reader.next++];
    if (c == '\0') continue;  // dropped, takes no room
    if (c == kCtrlZ) {
      // Nothing after a Ctrl-Z belongs to the document.
      reader.ctrlZBeforeEnd = moreFollows(reader);
      reader.ended = true;
      reader.next = reader.filled;
      return piece.empty() ? kInputPastEnd : kNoFailure;
    }
    reader.afterCarriageReturn = c == '\r';
    return kNoFailure;
  }
}

FailureCode readLine(DocumentReader& reader, std::string& line, int& pieces, bool& lineStart) {
  line.clear();
  line.swap(reader.lineRest);  // what the last window left of its line
  pieces = 0;
  lineStart = !reader.midLine;
  for (;;) {
    const FailureCode code = readPiece(reader, reader.piece);
    if (code == kInputPastEnd) {
      reader.midLine = false;
      if (line.empty() && pieces == 0) return kInputPastEnd;
      noteLetters(reader, line);
      return kNoFailure;
    }
    if (code != kNoFailure) return code;
    ++pieces;
    line += reader.piece;
    if (reader.pieceEndsLine) {
      reader.midLine = false;
      noteLetters(reader, line);
      return kNoFailure;
    }
    if (line.size() < kWindowBytes) continue;
    // A long line: the window ends after the first blank from its
    // kWindowBytes-th byte on (the bytes before the latest piece were looked
    // at already).
    const std::size_t from = std::max(kWindowBytes - 1, line.size() - reader.piece.size());
    const std::size_t blank = line.find(' ', from);
    if (blank == std::string::npos) continue;
    reader.lineRest.assign(line, blank + 1);
    line.resize(blank + 1);
    reader.midLine = true;
    noteLetters(reader, line);
    return kNoFailure;
  }
}

}  // namespace lexomat
