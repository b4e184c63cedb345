// Reading and writing a descriptor, one way for both programs: a call
// interrupted by a signal (EINTR) is made again, and a descriptor left
// non-blocking by whoever opened it (EAGAIN, EWOULDBLOCK) is waited on with
// poll until it is ready, so that neither is ever taken for a failure.
#pragma once

#include <chrono>
#include <cstddef>
#include <span>
#include <string_view>

namespace base {

// Writes every byte of `bytes` to fd. Returns false with the errno of the
// failure in *error (EIO for a write that takes nothing).
bool writeAll(int fd, std::string_view bytes, int* error);

// Reads what fd has, at most buf.size() bytes, waiting for at least one;
// *got is 0 at the end of the input. Returns false with the errno of the
// failure in *error.
bool readSome(int fd, std::span<char> buf, std::size_t* got, int* error);

// readSome for an answer that may never come (another program's output, a
// terminal's reply): waits for fd at most until `deadline`. Returns false
// with ETIMEDOUT in *error when nothing came by then.
bool readSomeBefore(int fd, std::span<char> buf, std::chrono::steady_clock::time_point deadline,
                    std::size_t* got, int* error);

}  // namespace base
