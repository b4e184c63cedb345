#include "lexomat/listing/list_output.h"

#include <charconv>

#include "base/io.h"

namespace lexomat {

namespace {

// Large enough that writing costs next to nothing per line.
constexpr std::size_t kWriteSize = 1 << 20;

}  // namespace

bool flushOutput(OutputStream& out) {
  if (out.error != 0) return false;
  // A descriptor left non-blocking by whoever opened it is waited on.
  int error = 0;
  if (!base::writeAll(out.fd, out.pending, &error)) out.error = error;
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
