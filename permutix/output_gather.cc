#include "permutix/output_gather.h"

#include <cerrno>
#include <cstring>

#include "permutix/cpu_features.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PERMUTIX_HAVE_AVX2_COPIES 1
// What the wide copies are compiled for (avx2 brings popcnt with it).
#define PERMUTIX_WIDE_COPIES_TARGET "avx2,popcnt"
#endif

namespace permutix {

OutputGather makeOutputGather(bool allowVector) {
  OutputGather out;
#ifdef PERMUTIX_HAVE_AVX2_COPIES
  out.wideCopies = allowVector && cpuHasAll(cpuFeaturesNamed(PERMUTIX_WIDE_COPIES_TARGET));
#else
  (void)allowVector;
#endif
  out.staging.resize(kStagingSize + kCopySlack);
  out.pieces.reserve(kMaxGatherPieces);
  return out;
}

bool gatherBytesSlowly(OutputGather& out, const FilterStreams& streams, const char* bytes,
                       size_t length) {
  if (length == 0) return true;
  const bool copy = length < kCopyBelow;
  bool full =
      out.pieces.size() == kMaxGatherPieces || (copy && kStagingSize - out.stagingUsed < length);
  if (full && !flushOutput(out, streams)) return false;
  if (!copy) {
    out.pieces.push_back({const_cast<char*>(bytes), length});
    return true;
  }
  char* slot = out.staging.data() + out.stagingUsed;
  std::memcpy(slot, bytes, length);
  out.stagingUsed += length;
  // Consecutive copied runs join into one piece.
  if (!out.pieces.empty()) {
    iovec& last = out.pieces.back();
    if (static_cast<char*>(last.iov_base) + last.iov_len == slot) {
      last.iov_len += length;
      return true;
    }
  }
  out.pieces.push_back({slot, length});
  return true;
}

namespace {

// The body of gatherReplacedRuns, compiled once for any x86-64 or other
// processor and once more with AVX2, where each step of a copy is one wide
// move instead of two.
__attribute__((always_inline)) inline bool gatherReplacedRunsBody(
    OutputGather& out, const FilterStreams& streams, const char* block, size_t& written,
    const size_t* found, size_t count, size_t searchLength, std::string_view replacement) {
  char* const stagingStart = out.staging.data();
  char* const stagingEnd = stagingStart + kStagingSize;
  const size_t m = replacement.size();
  size_t i = 0;
  while (i < count) {
    char* slot = stagingStart + out.stagingUsed;
    if (!out.pieces.empty() &&
        static_cast<char*>(out.pieces.back().iov_base) + out.pieces.back().iov_len == slot) {
      // Copy while the runs are short and the staging buffer has room; all
      // of it joins the last piece.
      char* const pieceStart = static_cast<char*>(out.pieces.back().iov_base);
      size_t from = written;
      for (; i < count; ++i) {
        const size_t at = found[i];
        const size_t run = at - from;
        if (run >= kCopyBelow || static_cast<size_t>(stagingEnd - slot) < run + m) break;
        copyInSteps(slot, block + from, run);
        slot += run;
        copyInSteps(slot, replacement.data(), m);
        slot += m;
        from = at + searchLength;
      }
      out.pieces.back().iov_len = static_cast<size_t>(slot - pieceStart);
      out.stagingUsed = static_cast<size_t>(slot - stagingStart);
      written = from;
      if (i == count) break;
    }
    // One occurrence the general way: a long run referenced, a full staging
    // buffer written out, or a new piece begun.
    const size_t at = found[i++];
    if (!gatherBytes(out, streams, block + written, at - written) ||
        !gatherBytes(out, streams, replacement.data(), m))
      return false;
    written = at + searchLength;
  }
  return true;
}

#ifdef PERMUTIX_HAVE_AVX2_COPIES
__attribute__((target(PERMUTIX_WIDE_COPIES_TARGET))) bool gatherReplacedRunsWide(
    OutputGather& out, const FilterStreams& streams, const char* block, size_t& written,
    const size_t* found, size_t count, size_t searchLength, std::string_view replacement) {
  return gatherReplacedRunsBody(out, streams, block, written, found, count, searchLength,
                                replacement);
}
#endif

}  // namespace

bool gatherReplacedRuns(OutputGather& out, const FilterStreams& streams, const char* block,
                        size_t& written, const size_t* found, size_t count, size_t searchLength,
                        std::string_view replacement) {
#ifdef PERMUTIX_HAVE_AVX2_COPIES
  if (out.wideCopies)
    return gatherReplacedRunsWide(out, streams, block, written, found, count, searchLength,
                                  replacement);
#endif
  return gatherReplacedRunsBody(out, streams, block, written, found, count, searchLength,
                                replacement);
}

// May begin a piece of length 0, so commitStaging must follow even when no bytes were made.
StagingSpace stagingSpace(OutputGather& out) {
  char* slot = out.staging.data() + out.stagingUsed;
  const bool joins =
      !out.pieces.empty() &&
      static_cast<char*>(out.pieces.back().iov_base) + out.pieces.back().iov_len == slot;
  if (!joins) {
    if (out.pieces.size() == kMaxGatherPieces) return {};
    out.pieces.push_back({slot, 0});
  }
  return {slot, kStagingSize - out.stagingUsed};
}

void commitStaging(OutputGather& out, size_t used) {
  out.pieces.back().iov_len += used;
  out.stagingUsed += used;
  // An empty piece would make a write of nothing, which looks like a
  // failed one.
  if (out.pieces.back().iov_len == 0) out.pieces.pop_back();
}

bool flushOutput(OutputGather& out, const FilterStreams& streams) {
  size_t first = 0;
  bool flushed = true;
  while (first < out.pieces.size()) {
    int count = static_cast<int>(out.pieces.size() - first);
    size_t put = 0;
    int writeError = 0;
    if (!streams.writeOutput(&out.pieces[first], count, &put, &writeError)) {
      if (writeError == EINTR) continue;
      out.writeError = writeError != 0 ? writeError : EIO;
      flushed = false;
      break;
    }
    if (put == 0) {  // no progress, and none to be expected
      out.writeError = EIO;
      flushed = false;
      break;
    }
    size_t done = put;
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
  return flushed;
}

}  // namespace permutix
