#include "permutix/output_gather.h"

#include <cerrno>
#include <cstring>

namespace permutix {

OutputGather makeOutputGather() {
  OutputGather out;
  out.staging.resize(kStagingSize);
  out.pieces.reserve(kMaxGatherPieces);
  return out;
}

int gatherBytesSlowly(OutputGather& out, const FilterStreams& streams, const char* bytes,
                      size_t length) {
  if (length == 0) return 0;
  const bool copy = length < kCopyBelow;
  bool full = out.pieces.size() == kMaxGatherPieces ||
              (copy && out.staging.size() - out.stagingUsed < length);
  if (full) {
    if (int error = flushOutput(out, streams)) return error;
  }
  if (!copy) {
    out.pieces.push_back({const_cast<char*>(bytes), length});
    return 0;
  }
  char* slot = out.staging.data() + out.stagingUsed;
  std::memcpy(slot, bytes, length);
  out.stagingUsed += length;
  // Consecutive copied runs join into one piece.
  if (!out.pieces.empty()) {
    iovec& last = out.pieces.back();
    if (static_cast<char*>(last.iov_base) + last.iov_len == slot) {
      last.iov_len += length;
      return 0;
    }
  }
  out.pieces.push_back({slot, length});
  return 0;
}

int flushOutput(OutputGather& out, const FilterStreams& streams) {
  size_t first = 0;
  int error = 0;
  while (first < out.pieces.size()) {
    int count = static_cast<int>(out.pieces.size() - first);
    ssize_t put = streams.writeOutput(&out.pieces[first], count);
    if (put < 0) {
      if (errno == EINTR) continue;
      error = errno != 0 ? errno : EIO;
      break;
    }
    if (put == 0) {  // no progress, and none to be expected
      error = EIO;
      break;
    }
    size_t done = static_cast<size_t>(put);
    while (done > 0 && first < out.pieces.size() && done >= out.pieces[first].iov_len)
      done -= out.pieces[first++].iov_len;
    if (done > 0 && first < out.pieces.size()) {
      iovec& partial = out.pieces[first];
      partial.iov_base = static_cast<char*>(partial.iov_base) + done;
      partial.iov_len -= done;
    }
  }
  out.pieces.clear();
  out.stagingUsed = 0;
  return error;
}

}  // namespace permutix
