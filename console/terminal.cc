// The terminal backend: raw mode on /dev/tty, frames of changed cells in one
// write each, keys read with poll() so that waiting costs nothing, and the
// terminal handed back on every way out (see tty_guard.h).
#include "console/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/io.h"
#include "console/render.h"
#include "console/terminfo.h"
#include "console/tty_guard.h"

namespace console {
namespace {

// Whether the user's locale speaks UTF-8. The program's own locale is put
// back afterwards, so that nothing else in it changes behaviour.
bool localeIsUtf8() {
  // The name is copied because the next setlocale call may overwrite the string this pointer
  // refers to.
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  std::string saved = current ? current : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr)
    utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  std::setlocale(LC_CTYPE, saved.c_str());
  return utf8;
}

// On failure, or when either size is zero, rows and cols stay untouched. openTerminal relies on
// this for its default size, and serviceSignals for keeping the last known one.
bool terminalSize(int fd, int& rows, int& cols) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
  rows = ws.ws_row;
  cols = ws.ws_col;
  return true;
}

std::string tooSmallText(int rows, int cols) {
  return "the terminal is " + std::to_string(cols) + " columns by " + std::to_string(rows) +
         " rows; this program needs at least " + std::to_string(kCols) + " by " +
         std::to_string(kRows) + ".";
}

termios rawModeOf(const termios& saved) {
  termios raw = saved;
  // Without ICRNL, Enter arrives as CR and stays distinct from Ctrl-J; without IXON, Ctrl-S and
  // Ctrl-Q arrive as keys instead of stopping the output.
  raw.c_iflag &= ~(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
  // With output processing off, a line feed no longer returns to column one, so the texts written
  // here spell out \r\n.
  raw.c_oflag &= ~OPOST;
  raw.c_cflag |= CS8;
  // ISIG stays: Ctrl-C, Ctrl-\ and Ctrl-Z keep their usual meaning.
  raw.c_lflag &= ~(ECHO | ICANON | IEXTEN);
  // A read returns as soon as one byte is there; timeouts are left to poll() in readInput.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

class TerminalBackend final : public Backend {
 public:
  // Takes over fd, which close() closes. The guard must already be installed. placeScreen comes
  // first because it sets small_ and the placement that updateLeaveBytes looks at.
  TerminalBackend(int fd, const TerminalOptions& options, TerminalTraits traits, bool utf8,
                  int rows, int cols)
      : fd_(fd), options_(options), rows_(rows), cols_(cols) {
    render_.colour = traits.colour;
    render_.utf8 = utf8;
    render_.clearBelow = options.placement == Placement::topLeft;
    placeScreen();
    invalidate(display_, options.placement == Placement::topLeft);
    updateLeaveBytes(nullptr);
  }
  ~TerminalBackend() override { close(); }

  // Keeps the address of con, so that a later signal can redraw it from readInput; con must
  // therefore outlive its use here. Signals are serviced before drawing, so the frame is made for
  // the current size.
  void present(const Console& con) override {
    if (closed_) return;
    last_ = &con;
    serviceSignals();
    if (closed_ || gone_) return;
    if (small_) {
      showTooSmall();
      return;
    }
    std::string frame = renderFrame(display_, con, render_);
    // Set before the frame goes out, so that a signal arriving during the write finds leave bytes
    // that match the new screen.
    updateLeaveBytes(&con.screen);
    writeAll(frame);
  }

  void adopt(const Screen& screen) override { adoptCells(display_, screen); }

  std::size_t readInput(unsigned char* buf, std::size_t size, int timeoutMs) override {
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
      if (closed_ || gone_) throw Closed();
      serviceSignals();
      int wait = -1;
      if (timeoutMs >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        wait = left.count() < 0 ? 0 : static_cast<int>(left.count());
      }
      pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd(), POLLIN, 0}};
      int r = poll(fds, 2, wait);
      if (r < 0) {
        if (errno == EINTR) continue;
        gone_ = true;
        continue;
      }
      if (r == 0) return 0;
      if (fds[1].revents) continue;  // a signal: serviced at the top
      if (fds[0].revents & POLLIN) {
        ssize_t n = read(fd_, buf, size);
        if (n > 0) {
          // A resize that came just before the key may not have been seen:
          // poll() reports a ready terminal without the wake-up when the
          // signal's handler runs only on the way out of it, as it does when
          // the program was slow to be scheduled. The terminal resizes (and
          // signals) before it passes on what was typed after, so the key is
          // taken at the size it was typed at.
          serviceSignals();
          if (small_) continue;  // the screen cannot be seen: keys would act blind
          return static_cast<std::size_t>(n);
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        gone_ = true;  // end of input, or the terminal hung up (EIO)
        continue;
      }
      if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) gone_ = true;
    }
  }

  void beep() override {
    if (!closed_ && !gone_) writeAll("\a");
  }

  bool hasColour() const override { return render_.colour; }

  bool displaySize(int& rows, int& cols) const override {
    rows = rows_;
    cols = cols_;
    return true;
  }

  // Brings the terminal back to how it was found. Safe to call again.
  void close() override {
    // The destructor comes here too, after closeTerminal may already have closed the descriptor;
    // its number could by then belong to another file.
    if (closed_) return;
    closed_ = true;
    // Must come before the descriptor is closed, since the guard writes and restores the mode
    // through it.
    releaseTerminal();  // writes the leave bytes, restores the mode
    ::close(fd_);
  }

 private:
  void placeScreen() {
    small_ = rows_ < kRows || cols_ < kCols;
    // On a terminal of 40 rows, bottomRows puts the 25-row screen at top = 15, counted from 0;
    // otherwise it starts at row 0.
    render_.top = options_.placement == Placement::bottomRows && !small_ ? rows_ - kRows : 0;
    render_.visibleRows = rows_;
    render_.visibleCols = cols_;
  }

  void updateLeaveBytes(const Screen* screen) {
    if (small_ || screen == nullptr) {
      // With no screen to go by: plain colours, a fresh line, the default cursor shape and a
      // visible cursor.
      setLeaveBytes(std::string("\x1b[0m\r\n\x1b[0 q\x1b[?25h"));
      return;
    }
    setLeaveBytes(leaveSequence(*screen, render_, rows_));
  }

  // Handlers only set flags and wake the poll; the work they ask for is done here, outside signal
  // context. Raw mode returns before anything is drawn.
  void serviceSignals() {
    GuardEvents e = takeGuardEvents();
    if (e.continued) {
      enterRawMode();
      invalidate(display_, render_.clearBelow);
    }
    if (e.resized) {
      bool wasSmall = small_;
      terminalSize(fd_, rows_, cols_);
      placeScreen();
      // The message names the size, so a new size needs it written again.
      smallShown_ = false;
      // Coming from too small, the message still covers the screen and has to go.
      invalidate(display_, render_.clearBelow || wasSmall);
    }
    // Redraws at once, because the program may be waiting for a key and not call present for a
    // long time. Before the first present there is nothing to draw.
    if ((e.continued || e.resized) && last_ != nullptr) {
      const Console* con = last_;
      if (small_) {
        showTooSmall();
      } else {
        std::string frame = renderFrame(display_, *con, render_);
        updateLeaveBytes(&con->screen);
        writeAll(frame);
      }
    }
  }

  // Writes the message once per size, however often present is called meanwhile.
  void showTooSmall() {
    if (smallShown_) return;
    smallShown_ = true;
    updateLeaveBytes(nullptr);
    std::string text = tooSmallText(rows_, cols_);
    text[0] = 'T';  // a sentence of its own on the screen
    writeAll("\x1b[0m\x1b[H\x1b[2J\x1b[?25l" + text + "\r\nEnlarge the window to go on.");
  }

  void writeAll(const std::string& bytes) {
    int error = 0;
    // EIO: the terminal went away; the next read says so.
    if (!gone_ && !base::writeAll(fd_, bytes, &error)) gone_ = true;
  }

  int fd_;
  TerminalOptions options_;
  // The terminal's own size, which may be larger or smaller than the program's screen.
  int rows_, cols_;
  RenderOptions render_;
  Display display_;
  // Not owned; the console last passed to present.
  const Console* last_ = nullptr;
  bool small_ = false;
  bool smallShown_ = false;
  // Set when the terminal fails or hangs up: writing stops and readInput throws, but close() still
  // has its work to do.
  bool gone_ = false;
  bool closed_ = false;
};

}  // namespace

std::unique_ptr<Backend> openTerminal(const TerminalOptions& options, std::string* err) {
  // /dev/tty reaches the controlling terminal even when standard input or output is redirected.
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *err = std::string("cannot open the terminal (/dev/tty): ") + std::strerror(errno);
    return nullptr;
  }
  // Callers build the message from errno before close() here can change it.
  auto fail = [&](std::string message) -> std::unique_ptr<Backend> {
    *err = std::move(message);
    close(fd);
    return nullptr;
  };
  termios saved{};
  if (tcgetattr(fd, &saved) != 0)
    return fail(std::string("cannot read the terminal's mode: ") + std::strerror(errno));
  int rows = kRows, cols = kCols;  // a terminal that does not say is taken as big enough
  terminalSize(fd, rows, cols);
  if (options.failWhenSmall && (rows < kRows || cols < kCols))
    return fail(tooSmallText(rows, cols));
  TerminalTraits traits = lookUpTerminal(fd);
  if (!traits.canPlaceCursor) {
    const char* term = std::getenv("TERM");
    return fail(std::string("the terminal (TERM=") + (term ? term : "") +
                ") cannot place the cursor");
  }
  termios raw = rawModeOf(saved);
  // Installed before raw mode is switched on, so that no signal in between finds the terminal raw
  // and unguarded. It sets *err itself, hence no fail().
  if (!guardTerminal(fd, saved, raw, err)) {
    close(fd);
    return nullptr;
  }
  if (tcsetattr(fd, TCSADRAIN, &raw) != 0) {
    // Taken now, because releaseTerminal makes system calls that can change errno.
    std::string why = std::strerror(errno);
    releaseTerminal();
    return fail("cannot switch the terminal to raw mode: " + why);
  }
  return std::make_unique<TerminalBackend>(fd, options, traits, localeIsUtf8(), rows, cols);
}

// The backend stays attached to con; after the first call its closed_ flag makes further presents
// and closes return at once.
void closeTerminal(Console& con) {
  if (!con.backend) return;
  present(con);
  con.backend->close();
}

}  // namespace console
