#include "scrmeter/output_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "scrmeter/count_list.h"

namespace scrmeter {

namespace {

std::string failure(const char* what, const char* name, int error) {
  return std::string(what) + " " + name + ": " + std::strerror(error);
}

// Every byte, or the errno of the failure.
int writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A standard output left non-blocking by whoever started us: wait
      // until it takes more.
      struct pollfd p = {fd, POLLOUT, 0};
      if (::poll(&p, 1, -1) >= 0 || errno == EINTR) continue;
      return errno;
    }
    if (n < 0) return errno;
    if (n == 0) return EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

std::optional<std::string> writeOutput(MeterState& s, const std::string& screenText,
                                       const char* name) {
  if (!hasOutput(s)) return std::nullopt;
  const std::string text = outputText(s, screenText);
  if (name == nullptr) {
    s.outFile = STDOUT_FILENO;
    int error = writeAll(s.outFile, text);
    s.outFile = -1;
    if (error != 0) return failure("cannot write to", "standard output", error);
    return std::nullopt;
  }

  do {
    s.outFile = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (s.outFile < 0 && errno == EINTR);
  if (s.outFile < 0) return failure("cannot create", name, errno);
  int error = writeAll(s.outFile, text);
  // A file system that is full or gone may only say so when the file is
  // closed; that, too, is a copy not made.
  if (::close(s.outFile) != 0 && error == 0 && errno != EINTR) error = errno;
  s.outFile = -1;
  if (error != 0) return failure("cannot write", name, error);
  return std::nullopt;
}

}  // namespace scrmeter
