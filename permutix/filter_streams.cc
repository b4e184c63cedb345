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
    // No timeout. A hang-up or error also ends the wait, so the retried call reports it.
    if (::poll(&ready, 1, -1) >= 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

FilterStreams fdStreams(int inputFd, int outputFd) {
  FilterStreams streams;
  streams.readInput = [inputFd](char* buffer, size_t capacity, size_t* got, int* error) {
    for (;;) {
      const ssize_t read = ::read(inputFd, buffer, capacity);
      if (read >= 0) {
        *got = static_cast<size_t>(read);
        return true;
      }
      if ((errno != EAGAIN && errno != EWOULDBLOCK) || !waitUntilReady(inputFd, POLLIN)) {
        *error = errno != 0 ? errno : EIO;
        return false;
      }
    }
  };
  streams.writeOutput = [outputFd](const iovec* pieces, int count, size_t* put, int* error) {
    for (;;) {
      const ssize_t written = ::writev(outputFd, pieces, count);
      if (written >= 0) {
        *put = static_cast<size_t>(written);
        return true;
      }
      if ((errno != EAGAIN && errno != EWOULDBLOCK) || !waitUntilReady(outputFd, POLLOUT)) {
        *error = errno != 0 ? errno : EIO;
        return false;
      }
    }
  };
  return streams;
}

FilterStreams bufferStreams(std::string_view input, size_t chunk, std::string& output) {
  FilterStreams streams;
  auto at = std::make_shared<size_t>(0);
  streams.readInput = [input, chunk, at](char* buffer, size_t capacity, size_t* got, int*) {
    size_t take = std::min({capacity, input.size() - *at, chunk == 0 ? capacity : chunk});
    if (take > 0) std::memcpy(buffer, input.data() + *at, take);
    *at += take;
    *got = take;
    return true;
  };
  streams.writeOutput = [&output](const iovec* pieces, int count, size_t* put, int*) {
    size_t total = 0;
    for (int i = 0; i < count; ++i) {
      output.append(static_cast<const char*>(pieces[i].iov_base), pieces[i].iov_len);
      total += pieces[i].iov_len;
    }
    *put = total;
    return true;
  };
  return streams;
}

bool writeAllToFd(int fd, const char* text, size_t length, int* error) {
  while (length > 0) {
    ssize_t put = ::write(fd, text, length);
    if (put < 0) {
      if (errno == EINTR) continue;
      if ((errno == EAGAIN || errno == EWOULDBLOCK) && waitUntilReady(fd, POLLOUT)) continue;
      *error = errno;
      return false;
    }
    if (put == 0) {
      *error = EIO;
      return false;
    }
    text += put;
    length -= static_cast<size_t>(put);
  }
  return true;
}

}  // namespace permutix
