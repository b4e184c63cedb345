// Output collected for one write: short runs are copied into a staging
// buffer, long runs are written straight from where they lie.
#pragma once

#include <sys/uio.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "permutix/filter_streams.h"

namespace permutix {

struct OutputGather {
  std::vector<char> staging;  // fixed size, never reallocated
  size_t stagingUsed = 0;
  std::vector<iovec> pieces;  // at most kMaxGatherPieces
};

// Runs shorter than this are copied; longer ones are referenced in place and
// must stay unchanged until the next flushOutput.
inline constexpr size_t kCopyBelow = 2048;
inline constexpr size_t kStagingSize = 64 * 1024;
inline constexpr size_t kMaxGatherPieces = 1024;  // the most one writev takes on Linux

OutputGather makeOutputGather();

// Adds bytes to the output, writing what was gathered first when there is
// no room. Returns 0, or the errno of a failed write.
int gatherBytesSlowly(OutputGather& out, const FilterStreams& streams, const char* bytes,
                      size_t length);

// The common case inline: a short run copied after the previous one. Dense
// occurrences make this the filter's innermost step.
inline int gatherBytes(OutputGather& out, const FilterStreams& streams, const char* bytes,
                       size_t length) {
  if (length < kCopyBelow && out.stagingUsed + length <= kStagingSize && !out.pieces.empty()) {
    iovec& last = out.pieces.back();
    char* slot = out.staging.data() + out.stagingUsed;
    if (static_cast<char*>(last.iov_base) + last.iov_len == slot) {
      std::memcpy(slot, bytes, length);
      out.stagingUsed += length;
      last.iov_len += length;
      return 0;
    }
  }
  return gatherBytesSlowly(out, streams, bytes, length);
}

// Writes everything gathered, resuming after interruptions and short writes.
// Returns 0, or the errno of the failed write.
int flushOutput(OutputGather& out, const FilterStreams& streams);

}  // namespace permutix
