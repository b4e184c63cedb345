#include "console/tty_guard.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

// Offered by the sanitizer runtimes when the program is built with them: a
// sanitizer that ends the program calls it, and the terminal is handed back.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace console {
namespace {

constexpr std::size_t kLeaveMax = 256;

struct Guard {
  volatile sig_atomic_t installed = 0;
  volatile sig_atomic_t raw = 0;  // the terminal is in raw mode
  int fd = -1;
  termios saved{};
  termios rawMode{};
  // Two buffers, so that a handler always finds one complete: the main
  // line fills the one not in use and then switches.
  char leave[2][kLeaveMax] = {};
  volatile sig_atomic_t leaveLen[2] = {0, 0};
  volatile sig_atomic_t leaveIndex = 0;
  int pipeRead = -1;
  int pipeWrite = -1;
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t continued = 0;
  struct sigaction previous[NSIG] = {};
  bool handled[NSIG] = {};
  bool atexitDone = false;
};

Guard guard;

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

// The leave bytes as a signal handler may write them: only write(), and no
// waiting on a terminal that takes nothing (base::writeAll waits on
// EAGAIN without limit, which in a crash handler could hang the program
// instead of letting it end). What cannot be written at once is given up.
void writeInHandler(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

void wake(char why) {
  if (guard.pipeWrite >= 0) {
    ssize_t ignored = write(guard.pipeWrite, &why, 1);  // full pipe: already awake
    (void)ignored;
  }
}

void onEndSignal(int sig) {
  leaveRawMode();
  // Die of the same signal, as the shell expects.
  signal(sig, SIG_DFL);
  raise(sig);  // delivered when the handler returns
}

void onCrashSignal(int sig, siginfo_t* info, void*) {
  int savedErrno = errno;
  leaveRawMode();
  // Whoever was there before (the default, or a sanitizer's report) takes
  // over. A real fault happens again on return; a sent signal is resent.
  sigaction(sig, &guard.previous[sig], nullptr);
  if (info == nullptr || info->si_code <= 0 || sig == SIGABRT) raise(sig);
  errno = savedErrno;
}

void onSuspend(int) {
  int savedErrno = errno;
  leaveRawMode();
  signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);  // stops here until continued
  struct sigaction sa {};
  sa.sa_handler = onSuspend;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &sa, nullptr);
  errno = savedErrno;
}

void onContinue(int) {
  int savedErrno = errno;
  guard.continued = 1;
  wake('c');
  errno = savedErrno;
}

void onResize(int) {
  int savedErrno = errno;
  guard.resized = 1;
  wake('w');
  errno = savedErrno;
}

void atExit() { leaveRawMode(); }

bool install(int sig, void (*handler)(int), int flags, std::string* err) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  if (sigaction(sig, &sa, &guard.previous[sig]) != 0) {
    *err = std::string("cannot install a signal handler: ") + std::strerror(errno);
    return false;
  }
  guard.handled[sig] = true;
  return true;
}

}  // namespace

bool guardTerminal(int fd, const termios& saved, const termios& raw, std::string* err) {
  if (guard.installed) {
    *err = "the terminal is already in use by this program";
    return false;
  }
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    *err = std::string("cannot create a pipe: ") + std::strerror(errno);
    return false;
  }
  guard.pipeRead = fds[0];
  guard.pipeWrite = fds[1];
  guard.fd = fd;
  guard.saved = saved;
  guard.rawMode = raw;
  guard.leaveLen[0] = 0;
  guard.leaveLen[1] = 0;
  guard.resized = 0;
  guard.continued = 0;
  guard.raw = 1;
  guard.installed = 1;
  for (bool& h : guard.handled) h = false;

  bool ok = true;
  for (int sig : kEndSignals) {
    struct sigaction current {};
    sigaction(sig, nullptr, &current);
    if (current.sa_handler == SIG_IGN) continue;  // started immune (nohup, &)
    ok = ok && install(sig, onEndSignal, 0, err);
  }
  for (int sig : kCrashSignals) {
    struct sigaction sa {};
    sa.sa_sigaction = onCrashSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    if (ok && sigaction(sig, &sa, &guard.previous[sig]) != 0) {
      *err = std::string("cannot install a signal handler: ") + std::strerror(errno);
      ok = false;
    }
    if (ok) guard.handled[sig] = true;
  }
  ok = ok && install(SIGTSTP, onSuspend, SA_RESTART, err);
  ok = ok && install(SIGCONT, onContinue, SA_RESTART, err);
  ok = ok && install(SIGWINCH, onResize, SA_RESTART, err);
  if (!ok) {
    releaseTerminal();
    return false;
  }
  if (!guard.atexitDone) {
    std::atexit(atExit);
    if (__sanitizer_set_death_callback != nullptr) __sanitizer_set_death_callback(atExit);
    guard.atexitDone = true;
  }
  return true;
}

void setLeaveBytes(const std::string& bytes) {
  int next = 1 - guard.leaveIndex;
  std::size_t n = bytes.size() < kLeaveMax ? bytes.size() : kLeaveMax;
  std::memcpy(guard.leave[next], bytes.data(), n);
  guard.leaveLen[next] = static_cast<sig_atomic_t>(n);
  guard.leaveIndex = next;
}

void leaveRawMode() {
  if (!guard.installed || !guard.raw) return;
  guard.raw = 0;
  int i = guard.leaveIndex;
  writeInHandler(guard.fd, guard.leave[i], static_cast<std::size_t>(guard.leaveLen[i]));
  tcsetattr(guard.fd, TCSADRAIN, &guard.saved);
}

void enterRawMode() {
  if (!guard.installed || guard.raw) return;
  if (tcsetattr(guard.fd, TCSADRAIN, &guard.rawMode) == 0) guard.raw = 1;
}

int wakeFd() { return guard.pipeRead; }

GuardEvents takeGuardEvents() {
  GuardEvents e;
  char buf[64];
  while (guard.pipeRead >= 0 && read(guard.pipeRead, buf, sizeof buf) > 0) {
  }
  if (guard.resized) {
    guard.resized = 0;
    e.resized = true;
  }
  if (guard.continued) {
    guard.continued = 0;
    e.continued = true;
  }
  return e;
}

void releaseTerminal() {
  if (!guard.installed) return;
  leaveRawMode();
  for (int sig = 1; sig < NSIG; ++sig)
    if (guard.handled[sig]) {
      sigaction(sig, &guard.previous[sig], nullptr);
      guard.handled[sig] = false;
    }
  guard.installed = 0;
  close(guard.pipeRead);
  close(guard.pipeWrite);
  guard.pipeRead = guard.pipeWrite = -1;
  guard.fd = -1;
}

}  // namespace console
