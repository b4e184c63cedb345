// The one read and write loop of both programs, on pipes: a descriptor left
// non-blocking is waited on, not taken for a failure; the end of the input
// and a real failure are told apart.
#include "base/io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

namespace {

struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() { EXPECT_EQ(::pipe(fds), 0); }
  ~Pipe() {
    closeEnd(0);
    closeEnd(1);
  }
  void closeEnd(int end) {
    if (fds[end] >= 0) ::close(fds[end]);
    fds[end] = -1;
  }
  void nonBlocking(int end) { ::fcntl(fds[end], F_SETFL, ::fcntl(fds[end], F_GETFL) | O_NONBLOCK); }
};

TEST(ReadSome, ANonBlockingEmptyPipeIsWaitedOnUntilBytesCome) {
  Pipe p;
  p.nonBlocking(0);
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(::write(p.fds[1], "abc", 3), 3);
  });
  char buf[16];
  std::size_t got = 0;
  int error = 0;
  const bool read = base::readSome(p.fds[0], buf, &got, &error);
  writer.join();
  ASSERT_TRUE(read) << "errno " << error;
  EXPECT_EQ(std::string(buf, got), "abc");
}

TEST(ReadSome, TheEndOfTheInputIsNoBytesAndNoFailure) {
  Pipe p;
  p.closeEnd(1);
  char buf[16];
  std::size_t got = 99;
  int error = 0;
  EXPECT_TRUE(base::readSome(p.fds[0], buf, &got, &error));
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(error, 0);
}

TEST(ReadSome, AFailureGivesItsErrno) {
  Pipe p;
  char buf[16];
  std::size_t got = 0;
  int error = 0;
  EXPECT_FALSE(base::readSome(p.fds[1], buf, &got, &error));  // the writing end
  EXPECT_EQ(error, EBADF);
}

// readSomeBefore: an answer that comes in time, in time or not at all, on
// blocking and non-blocking descriptors alike.
TEST(ReadSomeBefore, TakesWhatComesInTimeAndGivesUpAtTheDeadline) {
  using Clock = std::chrono::steady_clock;
  using std::chrono::milliseconds;
  struct Case {
    const char* name;
    bool nonBlocking;
    int writeAfterMs;  // -1: nothing is written; -2: the writer is gone
    int deadlineMs;
    bool read;
    const char* bytes;
  };
  const Case cases[] = {
      {"bytes waiting", false, 0, 1000, true, "abc"},
      {"bytes that come later", false, 30, 5000, true, "abc"},
      {"bytes that come later, non-blocking", true, 30, 5000, true, "abc"},
      {"the end of the input", false, -2, 1000, true, ""},
      {"nothing by the deadline", false, -1, 40, false, ""},
      {"nothing by the deadline, non-blocking", true, -1, 40, false, ""},
      {"a deadline already past", false, 0, 0, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pipe p;
    if (c.nonBlocking) p.nonBlocking(0);
    if (c.writeAfterMs == -2) p.closeEnd(1);
    if (c.writeAfterMs == 0) {
      ASSERT_EQ(::write(p.fds[1], "abc", 3), 3);
    }
    std::thread writer([&] {
      if (c.writeAfterMs <= 0) return;
      std::this_thread::sleep_for(milliseconds(c.writeAfterMs));
      ASSERT_EQ(::write(p.fds[1], "abc", 3), 3);
    });
    char buf[16];
    std::size_t got = 99;
    int error = 0;
    const auto start = Clock::now();
    const bool read =
        base::readSomeBefore(p.fds[0], buf, start + milliseconds(c.deadlineMs), &got, &error);
    const auto waited = Clock::now() - start;
    writer.join();
    EXPECT_EQ(read, c.read) << "errno " << error;
    if (c.read) {
      EXPECT_EQ(std::string(buf, got), c.bytes);
    } else {
      EXPECT_EQ(error, ETIMEDOUT);
      EXPECT_GE(waited, milliseconds(c.deadlineMs) - milliseconds(1));  // waited it out
    }
  }
}

TEST(ReadSomeBefore, AFailureGivesItsErrno) {
  // A directory is always ready to poll, and reading it fails.
  const int dir = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(dir, 0);
  char buf[16];
  std::size_t got = 0;
  int error = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  EXPECT_FALSE(base::readSomeBefore(dir, buf, deadline, &got, &error));
  EXPECT_EQ(error, EISDIR);
  ::close(dir);
}

TEST(WriteAll, AFullNonBlockingPipeIsWaitedOnUntilEveryByteIsTaken) {
  Pipe p;
  p.nonBlocking(1);
  const std::string text(1 << 20, 'x');  // many times a pipe's buffer
  std::string got;
  std::thread reader([&] {
    char buf[8192];
    for (;;) {
      std::this_thread::sleep_for(std::chrono::microseconds(100));
      const ssize_t n = ::read(p.fds[0], buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
    }
  });
  int error = 0;
  const bool written = base::writeAll(p.fds[1], text, &error);
  p.closeEnd(1);
  reader.join();
  EXPECT_TRUE(written) << "errno " << error;
  EXPECT_EQ(got.size(), text.size());
}

TEST(WriteAll, AReaderThatIsGoneIsAFailureWithItsErrno) {
  Pipe p;
  p.closeEnd(0);
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);
  int error = 0;
  const bool written = base::writeAll(p.fds[1], "abc", &error);
  ::sigaction(SIGPIPE, &previous, nullptr);
  EXPECT_FALSE(written);
  EXPECT_EQ(error, EPIPE);
}

}  // namespace
