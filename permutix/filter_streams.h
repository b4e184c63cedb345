// Where the filter's input comes from and its output goes: plain functions,
// so the program can use its standard streams and tests and fuzzers can use
// buffers, short reads, short writes, interruptions and failures.
#pragma once

#include <sys/types.h>
#include <sys/uio.h>

#include <functional>
#include <string>
#include <string_view>

namespace permutix {

struct FilterStreams {
  // Reads up to `capacity` bytes into `buffer`. Returns the number read, 0 at
  // the end of the input, or -1 with errno set.
  std::function<ssize_t(char* buffer, size_t capacity)> readInput;
  // Writes some leading part of `count` pieces. Returns the number of bytes
  // written, or -1 with errno set.
  std::function<ssize_t(const iovec* pieces, int count)> writeOutput;
};

// Streams over two open file descriptors. A descriptor left in non-blocking
// mode by whoever started the program is waited on instead of failing.
FilterStreams fdStreams(int inputFd, int outputFd);

// Streams over memory, for tests and fuzzers: reads take `input` at most
// `chunk` bytes at a time (0: as much as asked), writes append to `output`.
// Both must outlive the streams.
FilterStreams bufferStreams(std::string_view input, size_t chunk, std::string& output);

// Writes all of `text` to `fd`, resuming after interruptions and short
// writes. Returns 0, or the errno of the failure.
int writeAllToFd(int fd, const char* text, size_t length);

}  // namespace permutix
