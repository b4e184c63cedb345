// Output collected for one write: short runs are copied into a staging
// buffer, long runs are written straight from where they lie.
#pragma once

#include <sys/uio.h>

#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

#include "permutix/filter_streams.h"

namespace permutix {

struct OutputGather {
  // kStagingSize bytes and kCopySlack more; never reallocated.
  std::vector<char> staging;
  size_t stagingUsed = 0;
  std::vector<iovec> pieces;  // at most kMaxGatherPieces
  bool wideCopies = false;    // copies in steps use AVX2 moves
  // The errno of the write that failed, kept until the run's end tells it.
  int writeError = 0;
};

// Runs shorter than this are copied; longer ones are referenced in place and
// must stay unchanged until the next flushOutput.
inline constexpr size_t kCopyBelow = 2048;
inline constexpr size_t kStagingSize = 64 * 1024;
inline constexpr size_t kMaxGatherPieces = 1024;  // the most one writev takes on Linux

// How far a copy in steps may read past the end of its source and write past
// the end of its destination.
inline constexpr size_t kCopySlack = 32;

// Copies `length` bytes in whole steps of 32, so that a short run costs one
// or two wide moves and no call: up to kCopySlack - 1 bytes past the end of
// both are read and written (the bytes written there are overwritten by
// whatever is gathered next, or never sent).
__attribute__((always_inline)) inline void copyInSteps(char* to, const char* from, size_t length) {
  for (size_t i = 0; i < length; i += 32) std::memcpy(to + i, from + i, 32);
}

// Without `allowVector`, copies use only what every processor has.
OutputGather makeOutputGather(bool allowVector = true);

// Adds bytes to the output, writing what was gathered first when there is
// no room. Returns false after a failed write (its errno in writeError).
bool gatherBytesSlowly(OutputGather& out, const FilterStreams& streams, const char* bytes,
                       size_t length);

// The common case inline: a short run copied after the previous one. Dense
// occurrences make this the filter's innermost step.
inline bool gatherBytes(OutputGather& out, const FilterStreams& streams, const char* bytes,
                        size_t length) {
  if (length < kCopyBelow && out.stagingUsed + length <= kStagingSize && !out.pieces.empty()) {
    iovec& last = out.pieces.back();
    char* slot = out.staging.data() + out.stagingUsed;
    if (static_cast<char*>(last.iov_base) + last.iov_len == slot) {
      std::memcpy(slot, bytes, length);
      out.stagingUsed += length;
      last.iov_len += length;
      return true;
    }
  }
  return gatherBytesSlowly(out, streams, bytes, length);
}

// Gathers, for each occurrence at found[0, count) in turn, the bytes of
// `block` from `written` up to it and then `replacement`, and sets `written`
// just past the last one (`searchLength` bytes after it). The innermost step
// of dense replacing: both are copied in steps, with the gathering state
// kept in registers; long runs are still referenced in place. `block` and
// `replacement` must be readable kCopySlack bytes past their ends. Returns
// false after a failed write (its errno in writeError).
bool gatherReplacedRuns(OutputGather& out, const FilterStreams& streams, const char* block,
                        size_t& written, const size_t* found, size_t count, size_t searchLength,
                        std::string_view replacement);

// The free part of the staging buffer, for bytes made in place there: they
// join the last piece when it ends where they begin. `room` is 0 when no
// piece can be begun before a flushOutput. Up to kCopySlack bytes past
// `room` may be written over.
struct StagingSpace {
  char* at = nullptr;
  size_t room = 0;
};
StagingSpace stagingSpace(OutputGather& out);
// Adds the first `used` bytes of the last stagingSpace to the output.
void commitStaging(OutputGather& out, size_t used);

// Writes everything gathered, resuming after interruptions and short writes.
// Returns false after a failed write, its errno in writeError.
bool flushOutput(OutputGather& out, const FilterStreams& streams);

}  // namespace permutix
