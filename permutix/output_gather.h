// Output collected for one write: short runs are copied into a staging
// buffer, long runs are written straight from where they lie.
#pragma once

#include <sys/uio.h>

#include <cstddef>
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
int gatherBytes(OutputGather& out, const FilterStreams& streams, const char* bytes, size_t length);

// Writes everything gathered, resuming after interruptions and short writes.
// Returns 0, or the errno of the failed write.
int flushOutput(OutputGather& out, const FilterStreams& streams);

}  // namespace permutix
