#include "lexomat/document_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lexomat {

namespace {

constexpr char kCtrlZ = 26;

// True when a read of fd would wait for data to arrive.
bool wouldWait(int fd) {
  pollfd p{fd, POLLIN, 0};
  int n;
  do n = poll(&p, 1, 0);
  while (n < 0 && errno == EINTR);
  return n == 0;
}

// Refills the block. kNoFailure with bytes, kInputPastEnd at the file's end.
FailureCode fillBlock(DocumentReader& r) {
  if (r.block.size() != r.blockSize) r.block.resize(r.blockSize);
  r.next = r.filled = 0;
  if (r.beforeWait && wouldWait(r.fd)) r.beforeWait();
  for (;;) {
    const ssize_t n = read(r.fd, r.block.data(), r.block.size());
    if (n > 0) {
      r.filled = static_cast<std::size_t>(n);
      return kNoFailure;
    }
    if (n == 0) return kInputPastEnd;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // A descriptor left non-blocking by whoever opened it: wait properly.
      pollfd p{r.fd, POLLIN, 0};
      if (poll(&p, 1, -1) >= 0 || errno == EINTR) continue;
    }
    r.readError = errno;
    return failureForReadErrno(errno);
  }
}

}  // namespace

FailureCode openDocument(DocumentReader& r, const std::string& name) {
  r.openError = 0;
  if (r.fd >= 0) return kFileAlreadyOpen;
  if (name.empty()) return kBadFileName;
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    r.openError = errno;
    return failureForOpenErrno(errno);
  }
  // A directory opens for reading on Linux but is no document.
  struct stat st;
  FailureCode code = kNoFailure;
  if (fstat(fd, &st) != 0) {
    r.openError = errno;
    code = failureForOpenErrno(errno);
  } else if (S_ISDIR(st.st_mode)) {
    r.openError = EISDIR;
    code = kBadFileName;
  }
  if (code != kNoFailure) {
    close(fd);
    return code;
  }
  adoptDocument(r, fd);
  return kNoFailure;
}

void adoptDocument(DocumentReader& r, int fd) {
  r.fd = fd;
  r.next = r.filled = 0;
  r.ended = false;
  r.afterCarriageReturn = false;
}

void closeDocument(DocumentReader& r) {
  if (r.fd >= 0) close(r.fd);
  r.fd = -1;
}

FailureCode readPiece(DocumentReader& r, std::string& piece) {
  piece.clear();
  for (;;) {
    if (r.next == r.filled) {
      if (r.ended) return piece.empty() ? kInputPastEnd : kNoFailure;
      const FailureCode code = fillBlock(r);
      if (code == kInputPastEnd) {
        r.ended = true;
        continue;
      }
      if (code != kNoFailure) return code;
    }
    if (r.afterCarriageReturn) {
      // A line feed right after a carriage return belongs to the same line
      // end, even when it arrives with the next block.
      r.afterCarriageReturn = false;
      if (r.block[r.next] == '\n') {
        ++r.next;
        continue;
      }
    }
    // Take ordinary characters up to the next byte that needs a decision,
    // or until the piece is full.
    const char* p = r.block.data() + r.next;
    const std::size_t room = kPieceLimit - piece.size();
    const std::size_t avail = r.filled - r.next;
    const std::size_t span = avail < room ? avail : room;
    std::size_t i = 0;
    while (i < span && p[i] != '\r' && p[i] != '\n' && p[i] != '\0' &&
           p[i] != kCtrlZ)
      ++i;
    piece.append(p, i);
    r.next += i;
    if (piece.size() == kPieceLimit) return kNoFailure;  // the line goes on
    if (r.next == r.filled) continue;
    const char c = r.block[r.next++];
    if (c == '\0') continue;  // dropped, takes no room
    if (c == kCtrlZ) {
      // Nothing after a Ctrl-Z belongs to the document.
      r.ended = true;
      r.next = r.filled;
      return piece.empty() ? kInputPastEnd : kNoFailure;
    }
    r.afterCarriageReturn = c == '\r';
    return kNoFailure;
  }
}

}  // namespace lexomat
