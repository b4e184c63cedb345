// The listing's output on pipes: a reader that is slow on a descriptor left
// non-blocking still gets every line, in order; a reader that has gone is a
// failure that sticks, so nothing after it is written or taken for success.
#include "lexomat/listing/list_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>

#include "lexomat/words/word_table.h"

namespace lexomat {
namespace {

struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() { EXPECT_EQ(pipe(fds), 0); }
  ~Pipe() {
    closeEnd(0);
    closeEnd(1);
  }
  void closeEnd(int end) {
    if (fds[end] >= 0) close(fds[end]);
    fds[end] = -1;
  }
};

// A table of `n` different words, each seen once, in order.
WordTable tableOf(int n) {
  WordTable t;
  t.tableCapacity = n;
  for (int i = 0; i < n; ++i) {
    const std::string word = "w" + std::to_string(100000 + i);
    EXPECT_EQ(recordWord(t, word, kCommonWord), RecordResult::recorded);
  }
  return t;
}

TEST(ListOutput, ASlowReaderOnANonBlockingPipeGetsTheWholeListing) {
  const WordTable t = tableOf(2900);
  std::string wanted;
  for (int p = 1; p <= t.uniqueWords; ++p) wanted += "1\t" + std::string(wordAt(t, p)) + "\n";
  // Many times a pipe's buffer, and past the point where output is flushed
  // while the listing is written.
  std::string filler(3 << 20, 'x');

  Pipe pipe;
  fcntl(pipe.fds[1], F_SETFL, fcntl(pipe.fds[1], F_GETFL) | O_NONBLOCK);
  std::string got;
  std::thread reader([&] {
    char buf[4096];
    ssize_t n;
    while ((n = read(pipe.fds[0], buf, sizeof buf)) > 0)
      got.append(buf, static_cast<std::size_t>(n));
  });
  OutputStream out{pipe.fds[1], {}, 0};
  const bool written = putText(out, filler) && writeListing(out, t) && flushOutput(out);
  pipe.closeEnd(1);
  reader.join();
  ASSERT_TRUE(written) << "errno " << out.error;
  EXPECT_EQ(got.size(), filler.size() + wanted.size());
  EXPECT_TRUE(got == filler + wanted) << "the bytes arrived changed or out of order";
}

TEST(ListOutput, AGoneReaderIsAFailureThatStopsAllLaterOutput) {
  const auto before = std::signal(SIGPIPE, SIG_IGN);
  Pipe pipe;
  pipe.closeEnd(0);
  OutputStream out{pipe.fds[1], {}, 0};
  EXPECT_TRUE(putText(out, "gathered, not yet written\n"));
  EXPECT_FALSE(flushOutput(out));
  EXPECT_EQ(out.error, EPIPE);
  EXPECT_TRUE(out.pending.empty()) << "nothing left to be written later";
  EXPECT_FALSE(putText(out, "more"));
  EXPECT_FALSE(writeListing(out, tableOf(3)));
  EXPECT_FALSE(flushOutput(out));
  EXPECT_EQ(out.error, EPIPE) << "the first failure is the one reported";
  std::signal(SIGPIPE, before);
}

}  // namespace
}  // namespace lexomat
