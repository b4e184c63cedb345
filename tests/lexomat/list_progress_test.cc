// The progress line of long runs, on a pipe standing for the terminal and
// a clock the test moves: nothing in the first second, at most ten
// drawings a second, every drawing over the last, erased at the end.
#include "lexomat/listing/list_progress.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace lexomat {
namespace {

struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() { EXPECT_EQ(pipe2(fds, O_NONBLOCK), 0); }
  ~Pipe() {
    close(fds[0]);
    close(fds[1]);
  }
  std::string drain() {
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    return out;
  }
};

TEST(ProgressLine, QuietInTheFirstSecondThenAtMostTenTimesASecondAndErased) {
  Pipe pipe;
  double clock = 100.0;
  ProgressLine p;
  p.fd = pipe.fds[1];
  p.enabled = true;  // as on a terminal
  p.total = 1000 << 20;
  p.now = [&clock] { return clock; };
  p.started = clock;

  clock += 0.9;
  showProgress(p, 10 << 20);
  EXPECT_EQ(pipe.drain(), "") << "a run shorter than a second shows nothing";

  clock += 0.2;
  showProgress(p, 200 << 20);
  const std::string first = pipe.drain();
  EXPECT_EQ(first, "\r" + progressText(200 << 20, 1000 << 20, 1.1));
  EXPECT_NE(first.find("200.0 MiB of 1000.0 MiB (20%)"), std::string::npos) << first;
  EXPECT_NE(first.find("s left"), std::string::npos) << first;

  clock += 0.05;
  showProgress(p, 210 << 20);
  EXPECT_EQ(pipe.drain(), "") << "redrawn within a tenth of a second";

  clock += 0.06;
  showProgress(p, 220 << 20);
  const std::string second = pipe.drain();
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(second[0], '\r');

  endProgress(p);
  const std::string erased = pipe.drain();
  EXPECT_EQ(erased, "\r" + std::string(second.size() - 1, ' ') + "\r");
  endProgress(p);
  EXPECT_EQ(pipe.drain(), "") << "erased once";
}

TEST(ProgressLine, NeverWhereTheStreamIsNoTerminal) {
  Pipe pipe;
  ProgressLine p = startProgress(pipe.fds[1], true, 0);
  EXPECT_FALSE(p.enabled);
  p.started -= 10;
  showProgress(p, 1 << 30);
  endProgress(p);
  EXPECT_EQ(pipe.drain(), "");
}

TEST(ProgressLine, WithoutATotalItShowsBytesAndRateOnly) {
  const std::string text = progressText(3u << 30, 0, 2.0);
  EXPECT_EQ(text, "lexomat: 3.0 GiB, 1.5 GiB/s");
}

}  // namespace
}  // namespace lexomat
