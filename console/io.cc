#include "console/io.h"

#include <cerrno>

#include <poll.h>
#include <unistd.h>

namespace console {

namespace {

// After EAGAIN: waits until fd is ready for `events`. False with errno set
// when even the wait fails.
bool waitUntilReady(int fd, short events) {
  struct pollfd p = {fd, events, 0};
  // A signal counts as ready because the caller's loop repeats its call anyway; an error or
  // hang-up on fd also ends the wait, and that call then meets it.
  return ::poll(&p, 1, -1) >= 0 || errno == EINTR;
}

bool wouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

}  // namespace

bool writeAll(int fd, std::string_view bytes, int* error) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      // A write may take only part: 4 of 10 bytes leaves 6, sent from offset 4.
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && wouldBlock(errno) && waitUntilReady(fd, POLLOUT)) continue;
    *error = n == 0 ? EIO : errno;
    return false;
  }
  return true;
}

bool readSome(int fd, std::span<char> buf, std::size_t* got, int* error) {
  for (;;) {
    const ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n >= 0) {
      *got = static_cast<std::size_t>(n);
      return true;
    }
    if (errno == EINTR) continue;
    if (wouldBlock(errno) && waitUntilReady(fd, POLLIN)) continue;
    *error = errno;
    return false;
  }
}

}  // namespace console
