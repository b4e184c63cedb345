#include "scrmeter/existing_screen.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "scrmeter/blank_screen.h"
#include "scrmeter/capture_parser.h"
#include "scrmeter/screen_hardcopy.h"
#include "scrmeter/source_command.h"
#include "scrmeter/terminal_sync.h"
#include "scrmeter/vcsa.h"

namespace scrmeter {

namespace {

constexpr std::size_t kVcsMaxBytes = 4u << 20;
// GNU screen answers a status request at once; a terminal that does not
// answer costs this much at the start.
constexpr int kCatchUpMs = 500;

std::optional<std::string> readSmallFile(const std::string& path) {
  return readFileCapped(path, kVcsMaxBytes, O_NOCTTY);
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

console::Screen unknownScreen(int rows, int cols) { return blankScreen(rows, cols, false); }

std::optional<std::string> capturePane(const std::string& pane, int timeoutMs,
                                       std::size_t maxBytes) {
  return runSourceCommand({"tmux", "capture-pane", "-p", "-e", "-t", pane},
                          SourceClock::now() + std::chrono::milliseconds(timeoutMs), maxBytes);
}

std::optional<std::string> kittyText(const std::string& windowId, int timeoutMs,
                                     std::size_t maxBytes) {
  return runSourceCommand({"kitty", "@", "get-text", "--match", "id:" + windowId, "--extent",
                           "screen", "--ansi", "--add-wrap-markers"},
                          SourceClock::now() + std::chrono::milliseconds(timeoutMs), maxBytes);
}

ExistingScreen readExistingScreen(int rows, int cols) {
  ExistingScreen result;
  auto deadline = [] { return SourceClock::now() + std::chrono::milliseconds(kSourceTimeoutMs); };
  const char* pane = std::getenv("TMUX_PANE");
  if (std::getenv("TMUX") != nullptr && pane != nullptr && *pane != '\0') {
    if (auto text = capturePane(pane, kSourceTimeoutMs, kSourceMaxBytes)) {
      result.source = ScreenSource::tmux;
      result.screen = parseCapture(*text, rows, cols);
      return result;
    }
  }
  const char* sty = std::getenv("STY");
  if (sty != nullptr && *sty != '\0') {
    const char* window = std::getenv("WINDOW");
    // screen reads its window's output on its own time: it has to have
    // taken in all of it before the hardcopy is asked for.
    catchUpWithTerminal(SourceClock::now() + std::chrono::milliseconds(kCatchUpMs));
    if (auto text =
            readScreenHardcopy(sty, window != nullptr ? window : "", deadline(), kSourceMaxBytes)) {
      result.source = ScreenSource::gnuScreen;
      result.screen = parseHardcopy(*text, rows, cols);
      return result;
    }
  }
  const char* kittyWindow = std::getenv("KITTY_WINDOW_ID");
  if (kittyWindow != nullptr && *kittyWindow != '\0') {
    if (auto text = kittyText(kittyWindow, kSourceTimeoutMs, kSourceMaxBytes)) {
      result.source = ScreenSource::kitty;
      result.screen = parseKittyText(*text, rows, cols);
      return result;
    }
  }
  if (int n = virtualConsoleNumber(); n > 0) {
    auto vcsa = readSmallFile("/dev/vcsa" + std::to_string(n));
    if (vcsa) {
      std::string vcsu = readSmallFile("/dev/vcsu" + std::to_string(n)).value_or("");
      if (auto screen = parseVcsa(*vcsa, vcsu, rows, cols)) {
        result.source = ScreenSource::linuxConsole;
        result.screen = *screen;
        return result;
      }
    }
  }
  result.screen = unknownScreen(rows, cols);
  return result;
}

}  // namespace scrmeter
