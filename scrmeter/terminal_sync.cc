#include "scrmeter/terminal_sync.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/io.h"

namespace scrmeter {

bool catchUpWithTerminal(SourceClock::time_point deadline) {
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  termios saved{};
  if (::tcgetattr(fd, &saved) != 0) {
    ::close(fd);
    return false;
  }
  // The answer must neither be echoed nor wait for a line end.
  termios quiet = saved;
  quiet.c_lflag &= ~(ICANON | ECHO);
  quiet.c_cc[VMIN] = 0;
  quiet.c_cc[VTIME] = 0;
  bool answered = false;
  if (::tcsetattr(fd, TCSANOW, &quiet) == 0) {
    int error = 0;
    const bool asked = base::writeAll(fd, "\x1b[5n", &error);
    std::string got;
    while (asked && !answered) {
      char buf[64];
      std::size_t n = 0;
      if (!base::readSomeBefore(fd, buf, deadline, &n, &error) || n == 0) break;
      got.append(buf, n);
      answered =
          got.find("\x1b[0n") != std::string::npos || got.find("\x1b[3n") != std::string::npos;
      if (got.size() > 4096) got.erase(0, got.size() - 8);  // bounded, keeps a split answer
    }
    ::tcsetattr(fd, TCSANOW, &saved);
  }
  ::close(fd);
  return answered;
}

}  // namespace scrmeter
