// The status request that lets a terminal catch up before it is read: on a
// pseudo-terminal whose other end answers, or does not.
#include "scrmeter/terminal_sync.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace scrmeter {
namespace {

// Runs catchUpWithTerminal in a child whose controlling terminal is a new
// pseudo-terminal; the terminal's side sees the request and sends `answer`
// (nothing when empty). The child's exit status: 0 answered, 1 not, and 2
// when the terminal's mode was not put back.
struct PtyRun {
  std::string request;  // what reached the terminal's side
  int status = -1;
};

PtyRun runOnPty(const std::string& answer, int deadlineMs) {
  PtyRun result;
  int master = -1, slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return result;
  pid_t child = ::fork();
  if (child == 0) {
    ::close(master);
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    termios before{};
    ::tcgetattr(slave, &before);
    bool answered = catchUpWithTerminal(SourceClock::now() + std::chrono::milliseconds(deadlineMs));
    termios after{};
    ::tcgetattr(slave, &after);
    bool restored = before.c_lflag == after.c_lflag && before.c_cc[VMIN] == after.c_cc[VMIN];
    ::_exit(!restored ? 2 : answered ? 0 : 1);
  }
  ::close(slave);
  // Read the request, then answer it.
  char buf[64];
  struct pollfd p = {master, POLLIN, 0};
  if (::poll(&p, 1, 5000) > 0) {
    ssize_t n = ::read(master, buf, sizeof buf);
    if (n > 0) result.request.assign(buf, static_cast<std::size_t>(n));
  }
  if (!answer.empty()) {
    ssize_t ignored = ::write(master, answer.data(), answer.size());
    (void)ignored;
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(master);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

TEST(CatchUpWithTerminal, WaitsForTheAnswerAndPutsTheModeBack) {
  PtyRun run = runOnPty("\x1b[0n", 5000);
  EXPECT_EQ(run.request, "\x1b[5n");
  EXPECT_EQ(run.status, 0);
  // Keys typed before the answer are taken with it.
  run = runOnPty("ab\x1b[0n", 5000);
  EXPECT_EQ(run.status, 0);
}

TEST(CatchUpWithTerminal, ATerminalThatDoesNotAnswerCostsOnlyTheWait) {
  auto start = std::chrono::steady_clock::now();
  PtyRun run = runOnPty("", 300);
  EXPECT_EQ(run.status, 1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

}  // namespace
}  // namespace scrmeter
