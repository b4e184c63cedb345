#include "scrmeter/existing_screen.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "scrmeter/capture_parser.h"
#include "scrmeter/vcsa.h"

extern char** environ;

namespace scrmeter {

namespace {

constexpr int kCaptureTimeoutMs = 3000;
constexpr std::size_t kCaptureMaxBytes = 8u << 20;  // far beyond any pane
constexpr std::size_t kVcsMaxBytes = 4u << 20;

using Clock = std::chrono::steady_clock;

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Reads a whole small device file; nothing when it cannot be read.
std::optional<std::string> readSmallFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  std::string data;
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || data.size() + static_cast<std::size_t>(n) > kVcsMaxBytes) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    data.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return data;
}

// Virtual consoles are the character devices 4:1 to 4:63.
int virtualConsoleOf(dev_t device) {
  if (major(device) == 4 && minor(device) >= 1 && minor(device) <= 63)
    return static_cast<int>(minor(device));
  return 0;
}

// The number N of the virtual console /dev/ttyN the program runs on, or 0:
// the terminal of one of the standard streams, else the one behind
// /dev/tty, where the keys come from.
int virtualConsoleNumber() {
  for (int fd = 0; fd <= 2; ++fd) {
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode))
      if (int n = virtualConsoleOf(st.st_rdev)) return n;
  }
  int fd = ::open("/dev/tty", O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return 0;
  unsigned int device = 0;
  int n = ::ioctl(fd, TIOCGDEV, &device) == 0 ? virtualConsoleOf(device) : 0;
  ::close(fd);
  return n;
}

}  // namespace

console::Screen unknownScreen() {
  console::Screen screen;
  for (int r = 0; r < console::kRows; ++r) {
    for (int c = 0; c < console::kCols; ++c) {
      screen.cells[r][c] = console::Cell{U' ', 0x07};
      screen.known[r][c] = false;
    }
  }
  return screen;
}

std::optional<std::string> capturePane(const std::string& pane, int timeoutMs,
                                       std::size_t maxBytes) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::string target = pane;
  char arg0[] = "tmux";
  char arg1[] = "capture-pane";
  char arg2[] = "-p";
  char arg3[] = "-e";
  char arg4[] = "-t";
  char* argv[] = {arg0, arg1, arg2, arg3, arg4, target.data(), nullptr};
  pid_t pid = -1;
  int spawned = ::posix_spawnp(&pid, "tmux", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  closeFd(out[1]);
  if (spawned != 0) {
    closeFd(out[0]);
    return std::nullopt;
  }

  std::string text;
  bool complete = false;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    struct pollfd p = {out[0], POLLIN, 0};
    int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buf[16384];
    ssize_t n = ::read(out[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    if (n == 0) {
      complete = true;
      break;
    }
    if (text.size() + static_cast<std::size_t>(n) > maxBytes) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  closeFd(out[0]);
  if (!complete) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

ExistingScreen readExistingScreen() {
  ExistingScreen result;
  const char* pane = std::getenv("TMUX_PANE");
  if (std::getenv("TMUX") != nullptr && pane != nullptr && *pane != '\0') {
    if (auto text = capturePane(pane, kCaptureTimeoutMs, kCaptureMaxBytes)) {
      result.source = ScreenSource::tmux;
      result.screen = parseCapture(*text);
      return result;
    }
  }
  if (int n = virtualConsoleNumber(); n > 0) {
    auto vcsa = readSmallFile("/dev/vcsa" + std::to_string(n));
    if (vcsa) {
      std::string vcsu = readSmallFile("/dev/vcsu" + std::to_string(n)).value_or("");
      if (auto screen = parseVcsa(*vcsa, vcsu)) {
        result.source = ScreenSource::linuxConsole;
        result.screen = *screen;
        return result;
      }
    }
  }
  result.screen = unknownScreen();
  return result;
}

}  // namespace scrmeter
