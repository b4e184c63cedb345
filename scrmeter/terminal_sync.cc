#include "scrmeter/terminal_sync.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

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
    const char request[] = "\x1b[5n";
    ssize_t w;
    do {
      w = ::write(fd, request, sizeof request - 1);
    } while (w < 0 && errno == EINTR);
    std::string got;
    while (w == static_cast<ssize_t>(sizeof request - 1) && !answered) {
      auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SourceClock::now());
      if (left.count() <= 0) break;
      struct pollfd p = {fd, POLLIN, 0};
      int ready = ::poll(&p, 1, static_cast<int>(left.count()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) break;
      char buf[64];
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
      answered = got.find("\x1b[0n") != std::string::npos ||
                 got.find("\x1b[3n") != std::string::npos;
      if (got.size() > 4096) got.erase(0, got.size() - 8);  // bounded, keeps a split answer
    }
    ::tcsetattr(fd, TCSANOW, &saved);
  }
  ::close(fd);
  return answered;
}

}  // namespace scrmeter
