#include "permutix/filter.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "permutix/byte_map.h"
#include "permutix/byte_runs.h"
#include "permutix/byte_search.h"
#include "permutix/compact_delete.h"
#include "permutix/compress_replace.h"
#include "permutix/dense_replace.h"
#include "permutix/output_gather.h"
#include "permutix/read_area.h"

namespace permutix {

namespace {

std::string_view untilNul(std::string_view s) { return s.substr(0, s.find('\0')); }

// The longest a held-back tail is trimmed for: beyond it the whole possible
// tail is held back, which changes nothing but how soon it appears.
constexpr size_t kTrimHoldBackUpTo = 256;

enum class FilterMode {
  passThrough,  // an empty search string: nothing can match
  byteMap,      // one byte for one byte, in place
  countOnly,    // equal strings: the output is the input
  replace,      // everything else
};

struct FilterRun {
  std::string_view searchStr;
  std::string_view replaceStr;
  // The replacement followed by kCopySlack zero bytes, for copies in steps.
  std::string paddedReplace;
  FilterMode mode = FilterMode::replace;
  PreparedSearch search;
  bool allowVector = true;
  bool denseReady = false;    // the dense method can run for these strings
  bool copyingReady = false;  // and the copying one
  // Deleting, where compactDelete is fast on this processor.
  bool compactReady = false;
  // A replacement no longer than the search, with the byte compress.
  bool compressReady = false;
  // The search string is one byte repeated (at least twice): its runs can
  // be followed. Then `repeatedReplace` holds the replacement over and over,
  // enough times to be written from where it lies.
  bool runsReady = false;
  std::string repeatedReplace;
  ReadArea reads;
  OutputGather out;
  std::array<size_t, 512> found;  // positions of one batch of occurrences
  uint64_t replaceTally = 0;
};

// Where the bytes that must wait for more input begin: the first position in
// block[from, length) whose remaining bytes could be the start of an
// occurrence. Anything before it can be written now.
size_t holdBackStart(const FilterRun& run, const char* block, size_t from, size_t length) {
  const size_t n = run.searchStr.size();
  if (n > kTrimHoldBackUpTo) return from;
  for (size_t pos = from; pos < length; ++pos) {
    if (block[pos] == run.searchStr[0] &&
        std::memcmp(block + pos, run.searchStr.data(), length - pos) == 0)
      return pos;
  }
  return length;
}

// A batch of at least kDenseBatch occurrences this close together on average
// makes what follows in the block go to another method: a replacement no
// longer than the search, up to a kilobyte apart, the byte compress where
// the processor has it; deleting, up to some twenty bytes apart,
// compaction where it is fast; a few bytes apart,
// the dense pass; up to a kilobyte apart, the copying pass; farther apart,
// finding them in batches and writing the long runs between them from where
// they lie stays the better way.
constexpr size_t kDenseBatch = 8;
constexpr size_t kFirstBatch = 128;
constexpr size_t kDenseSpacing = 16;
constexpr size_t kCopyingSpacing = 1024;
// Deleting, compactDelete is faster than the dense and the copying pass up
// to about 28 bytes apart (measured); it gives way itself farther apart.
constexpr size_t kCompactSpacing = 24;
// A replacement no longer than the search: the byte compress costs the same
// at any density, less than the other passes, up to where the sparse
// method's copying nothing between occurrences wins.
constexpr size_t kCompressSpacing = kCopyingSpacing;
// Runs of one repeated byte are worth following while occurrences are this
// close together on average.
constexpr size_t kRunsSpacing = 64;

bool isDense(const size_t* found, size_t count, size_t spacing) {
  return count >= kDenseBatch && found[count - 1] - found[0] <= (count - 1) * spacing;
}

using DenseMethod = DenseRun (*)(const PreparedSearch&, const char*, size_t, size_t,
                                 std::string_view, char*, size_t);

// compactDelete as a DenseMethod; it is only chosen for an empty
// replacement.
DenseRun compactDeleteStretch(const PreparedSearch& search, const char* hay, size_t length,
                              size_t from, std::string_view, char* out, size_t room) {
  return compactDelete(search, hay, length, from, out, room);
}

// Replaces from `written` on by a dense method (replaceDense,
// replaceCopying, compressReplace or compactDeleteStretch), for as long as it goes, writing
// out the staging buffer whenever it fills. Returns false after
// a failed write.
bool replaceDenseStretch(FilterRun& run, const FilterStreams& streams, const char* block,
                         size_t length, size_t& written, DenseMethod method) {
  for (;;) {
    StagingSpace space = stagingSpace(run.out);
    DenseRun done = space.room == 0 ? DenseRun{written, 0, 0, true}
                                    : method(run.search, block, length, written, run.replaceStr,
                                             space.at, space.room);
    if (space.room != 0) commitStaging(run.out, done.produced);
    run.replaceTally += done.replaced;
    written = done.consumed;
    if (!done.outOfRoom) return true;
    if (!flushOutput(run.out, streams)) return false;
  }
}

// Gathers `count` replacements, the long part from `repeatedReplace` in
// place.
bool gatherRepeatedReplace(FilterRun& run, const FilterStreams& streams, uint64_t count) {
  const size_t m = run.replaceStr.size();
  if (m == 0) return true;
  const uint64_t perPiece = run.repeatedReplace.size() / m;
  for (; count >= perPiece; count -= perPiece)
    if (!gatherBytes(run.out, streams, run.repeatedReplace.data(), run.repeatedReplace.size()))
      return false;
  return gatherBytes(run.out, streams, run.repeatedReplace.data(), static_cast<size_t>(count) * m);
}

// Replaces from `written` on run by run, for a search string of one byte
// repeated n times: in a run of L such bytes that starts where scanning
// does, the occurrences are the L / n that follow one another from the
// run's start, and the L % n bytes after them stay. Goes on to the block's
// end, or until occurrences have become rare; then `written` is the end of
// the last occurrence, where scanning goes on. Returns false after a
// failed write.
bool replaceRunsStretch(FilterRun& run, const FilterStreams& streams, const char* block,
                        size_t length, size_t& written) {
  const size_t n = run.searchStr.size();
  const char byte = run.searchStr[0];
  size_t pos = written;
  while (pos < length) {
    const size_t start = findByte(block, pos, length, byte);
    if (start - written > kRunsSpacing * kDenseBatch) break;  // rare again
    if (start == length) break;
    const size_t end = findOtherByte(block, start, length, byte, run.allowVector);
    const size_t count = (end - start) / n;
    if (count > 0) {
      if (!gatherBytes(run.out, streams, block + written, start - written) ||
          !gatherRepeatedReplace(run, streams, count))
        return false;
      run.replaceTally += count;
      written = start + count * n;
    }
    pos = end;
  }
  return true;
}

// Gathers block[0, length) with every occurrence from `scan` on replaced,
// except what follows the last one; sets `scan` past the last occurrence and
// `written` to the end of what was gathered. Returns false after
// a failed write.
bool gatherReplaced(FilterRun& run, const FilterStreams& streams, const char* block, size_t length,
                    size_t& scan, size_t& written) {
  const size_t n = run.searchStr.size();
  // The first batch is small, so that where occurrences are close together
  // a dense method takes over early.
  size_t capacity = kFirstBatch;
  for (;; capacity = run.found.size()) {
    size_t count = findOccurrences(run.search, block, length, scan, run.found.data(), capacity);
    if (count == 0) return true;
    run.replaceTally += count;
    if (!gatherReplacedRuns(run.out, streams, block, written, run.found.data(), count, n,
                            run.replaceStr))
      return false;
    DenseMethod method = nullptr;
    if (run.compressReady && isDense(run.found.data(), count, kCompressSpacing))
      method = compressReplace;
    else if (run.compactReady && isDense(run.found.data(), count, kCompactSpacing))
      method = compactDeleteStretch;
    else if (run.denseReady && isDense(run.found.data(), count, kDenseSpacing))
      method = replaceDense;
    else if (run.copyingReady && isDense(run.found.data(), count, kCopyingSpacing))
      method = replaceCopying;
    if (method != nullptr) {
      if (!replaceDenseStretch(run, streams, block, length, written, method)) return false;
    } else if (run.runsReady && isDense(run.found.data(), count, kRunsSpacing)) {
      if (!replaceRunsStretch(run, streams, block, length, written)) return false;
    }
    scan = written;
  }
}

// Handles block[0, length), gathering everything that is settled, and sets
// `holdFrom` to the start of the bytes held back for the next block. Returns
// false after a failed write.
bool processBlock(FilterRun& run, const FilterStreams& streams, char* block, size_t length,
                  size_t& holdFrom) {
  holdFrom = length;
  switch (run.mode) {
    case FilterMode::passThrough: return gatherBytes(run.out, streams, block, length);
    case FilterMode::byteMap:
      run.replaceTally +=
          mapBytes(block, length, run.searchStr[0], run.replaceStr[0], run.allowVector);
      return gatherBytes(run.out, streams, block, length);
    case FilterMode::countOnly:
    case FilterMode::replace: break;
  }

  size_t written = 0;  // block[0, written) is gathered
  size_t scan = 0;     // no occurrence starts before this
  if (run.mode == FilterMode::countOnly) {
    OccurrenceCount counted = countOccurrences(run.search, block, length, 0);
    run.replaceTally += counted.count;
    scan = counted.end;
  } else if (!gatherReplaced(run, streams, block, length, scan, written)) {
    return false;
  }
  // Every position but the last n-1 has been tested; those can still begin
  // an occurrence that the next read completes.
  const size_t n = run.searchStr.size();
  size_t untested = std::max(scan, length >= n - 1 ? length - (n - 1) : 0);
  holdFrom = holdBackStart(run, block, untested, length);
  return gatherBytes(run.out, streams, block + written, holdFrom - written);
}

FilterMode chooseMode(std::string_view searchStr, std::string_view replaceStr) {
  if (searchStr.empty()) return FilterMode::passThrough;
  if (searchStr.size() == 1 && replaceStr.size() == 1) return FilterMode::byteMap;
  if (searchStr == replaceStr) return FilterMode::countOnly;
  return FilterMode::replace;
}

}  // namespace

FilterOutcome runFilter(const FilterSettings& settings, const FilterStreams& streams) {
  FilterRun run;
  run.searchStr = untilNul(settings.searchStr);
  run.replaceStr = untilNul(settings.replaceStr);
  run.paddedReplace = std::string(run.replaceStr) + std::string(kCopySlack, '\0');
  run.replaceStr = std::string_view(run.paddedReplace).substr(0, run.replaceStr.size());
  run.mode = chooseMode(run.searchStr, run.replaceStr);
  run.allowVector = settings.allowVector;
  if (!run.searchStr.empty()) {
    run.search = prepareSearch(run.searchStr, settings.allowVector);
    run.denseReady = canReplaceDense(run.search, run.replaceStr);
    run.copyingReady = canReplaceCopying(run.search, run.replaceStr);
    run.compactReady = run.replaceStr.empty() && compactDeleteIsFast(run.search);
    run.compressReady = canCompressReplace(run.search, run.replaceStr);
    run.runsReady = run.searchStr.size() >= 2 &&
                    run.searchStr.find_first_not_of(run.searchStr[0]) == std::string_view::npos;
    if (run.runsReady && !run.replaceStr.empty()) {
      // Long enough to be written from where it lies, not copied.
      const size_t times = kCopyBelow / run.replaceStr.size() + 1;
      for (size_t i = 0; i < times; ++i) run.repeatedReplace += run.replaceStr;
    }
  }
  const size_t mostHeld = run.searchStr.empty() ? 0 : run.searchStr.size() - 1;
  // Copies in steps read up to kCopySlack bytes past the block's end.
  run.reads = makeReadArea(settings.blockSize, mostHeld, kCopySlack);
  run.out = makeOutputGather(settings.allowVector);

  FilterOutcome outcome;
  for (;;) {
    ReadBlock block;
    const bool readOk = readBlock(run.reads, streams, &block);
    if (block.atEnd) {
      // Whatever the reason the input ended, the bytes held back are input
      // that was read: they go out unchanged.
      const bool written =
          gatherBytes(run.out, streams, block.bytes, block.length) && flushOutput(run.out, streams);
      outcome.replaceTally = run.replaceTally;
      if (!written) {
        outcome.status = FilterStatus::writeFailed;
        outcome.errorNumber = run.out.writeError;
      } else if (!readOk) {
        outcome.status = FilterStatus::readFailed;
        outcome.errorNumber = run.reads.readError;
      }
      return outcome;
    }
    size_t holdFrom = block.length;
    // Everything settled goes out before the next read, which may wait.
    if (!processBlock(run, streams, block.bytes, block.length, holdFrom) ||
        !flushOutput(run.out, streams)) {
      outcome.status = FilterStatus::writeFailed;
      outcome.errorNumber = run.out.writeError;
      outcome.replaceTally = run.replaceTally;
      return outcome;
    }
    holdBack(run.reads, block, holdFrom);
  }
}

BufferFilterResult filterBuffer(std::string_view input, const FilterSettings& settings,
                                size_t chunk) {
  BufferFilterResult result;
  result.replaceTally =
      runFilter(settings, bufferStreams(input, chunk, result.output)).replaceTally;
  return result;
}

}  // namespace permutix
