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
  // Reads up to `capacity` bytes into `buffer`, their number in *got (0 at
  // the end of the input). Returns false with the errno of the failure in
  // *error (EINTR for an interrupted read, which the caller makes again).
  std::function<bool(char* buffer, size_t capacity, size_t* got, int* error)> readInput;
  // Writes some leading part of `count` pieces, the bytes written in *put.
  // Returns false with the errno of the failure in *error, as readInput.
  std::function<bool(const iovec* pieces, int count, size_t* put, int* error)> writeOutput;
};

// Streams over two open file descriptors. A descriptor left in non-blocking
// mode by whoever started the program is waited on instead of failing.
FilterStreams fdStreams(int inputFd, int outputFd);

// Streams over memory, for tests and fuzzers: reads take `input` at most
// `chunk` bytes at a time (0: as much as asked), writes append to `output`.
// Both must outlive the streams.
FilterStreams bufferStreams(std::string_view input, size_t chunk, std::string& output);

// Writes all of `text` to `fd`, resuming after interruptions and short
// writes. Returns false with the errno of the failure in *error (EIO for a
// write that takes nothing).
bool writeAllToFd(int fd, const char* text, size_t length, int* error);

}  // namespace permutix
