#include "permutix/filter_streams.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace permutix {

namespace {

// Waits until `fd` is ready; false if even waiting failed (errno set).
bool waitUntilReady(int fd, short events) {
  pollfd ready{fd, events, 0};
  for (;;) {
    if (::poll(&ready, 1, -1) >= 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

FilterStreams fdStreams(int inputFd, int outputFd) {
  FilterStreams streams;
  streams.readInput = [inputFd](char* buffer, size_t capacity) -> ssize_t {
    for (;;) {
      ssize_t got = ::read(inputFd, buffer, capacity);
      if (got >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return got;
      if (!waitUntilReady(inputFd, POLLIN)) return -1;
    }
  };
  streams.writeOutput = [outputFd](const iovec* pieces, int count) -> ssize_t {
    for (;;) {
      ssize_t put = ::writev(outputFd, pieces, count);
      if (put >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return put;
      if (!waitUntilReady(outputFd, POLLOUT)) return -1;
    }
  };
  return streams;
}

FilterStreams bufferStreams(std::string_view input, size_t chunk, std::string& output) {
  FilterStreams streams;
  auto at = std::make_shared<size_t>(0);
  streams.readInput = [input, chunk, at](char* buffer, size_t capacity) -> ssize_t {
    size_t take = std::min({capacity, input.size() - *at, chunk == 0 ? capacity : chunk});
    if (take > 0) std::memcpy(buffer, input.data() + *at, take);
    *at += take;
    return static_cast<ssize_t>(take);
  };
  streams.writeOutput = [&output](const iovec* pieces, int count) -> ssize_t {
    size_t total = 0;
    for (int i = 0; i < count; ++i) {
      output.append(static_cast<const char*>(pieces[i].iov_base), pieces[i].iov_len);
      total += pieces[i].iov_len;
    }
    return static_cast<ssize_t>(total);
  };
  return streams;
}

int writeAllToFd(int fd, const char* text, size_t length) {
  while (length > 0) {
    ssize_t put = ::write(fd, text, length);
    if (put < 0) {
      if (errno == EINTR) continue;
      if ((errno == EAGAIN || errno == EWOULDBLOCK) && waitUntilReady(fd, POLLOUT)) continue;
      return errno;
    }
    if (put == 0) return EIO;
    text += put;
    length -= static_cast<size_t>(put);
  }
  return 0;
}

}  // namespace permutix
