#include "base/io.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace base {

namespace {

// After EAGAIN: waits until fd is ready for `events`. False with errno set
// when even the wait fails.
bool waitUntilReady(int fd, short events) {
  struct pollfd p = {fd, events, 0};
  return ::poll(&p, 1, -1) >= 0 || errno == EINTR;
}

bool wouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

}  // namespace

bool writeAll(int fd, std::string_view bytes, int* error) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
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

bool readSomeBefore(int fd, std::span<char> buf, std::chrono::steady_clock::time_point deadline,
                    std::size_t* got, int* error) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      *error = ETIMEDOUT;
      return false;
    }
    struct pollfd p = {fd, POLLIN, 0};
    const int ready = ::poll(
        &p, 1, static_cast<int>(std::min<std::chrono::milliseconds::rep>(left.count(), INT_MAX)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) {
      *error = errno;
      return false;
    }
    if (ready == 0) continue;  // the deadline, found at the top
    const ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n >= 0) {
      *got = static_cast<std::size_t>(n);
      return true;
    }
    if (errno == EINTR || wouldBlock(errno)) continue;
    *error = errno;
    return false;
  }
}

}  // namespace base
