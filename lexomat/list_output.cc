#include "lexomat/list_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

namespace lexomat {

namespace {

// Large enough that writing costs next to nothing per line.
constexpr std::size_t kWriteSize = 1 << 20;

}  // namespace

bool flushOutput(OutputStream& out) {
  if (out.error != 0) return false;
  std::size_t done = 0;
  while (done < out.pending.size()) {
    const ssize_t n =
        write(out.fd, out.pending.data() + done, out.pending.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A descriptor left non-blocking by whoever opened it: wait for room.
      pollfd p{out.fd, POLLOUT, 0};
      if (poll(&p, 1, -1) >= 0 || errno == EINTR) continue;
    }
    out.error = n < 0 ? errno : EIO;
    break;
  }
  out.pending.clear();
  return out.error == 0;
}

bool putText(OutputStream& out, std::string_view text) {
  if (out.error != 0) return false;
  out.pending.append(text);
  return out.pending.size() < kWriteSize || flushOutput(out);
}

bool writeListing(OutputStream& out, const WordTable& t) {
  char number[24];
  for (int p = 1; p <= t.uniqueWords; ++p) {
    const int e = t.alphaOrder[p];
    const auto end = std::to_chars(number, number + sizeof number, t.wordFreq[e]).ptr;
    out.pending.append(number, end);
    out.pending.push_back('\t');
    out.pending.append(t.wordText[e]);
    out.pending.push_back('\n');
    if (out.pending.size() >= kWriteSize && !flushOutput(out)) return false;
  }
  return out.error == 0;
}

}  // namespace lexomat
