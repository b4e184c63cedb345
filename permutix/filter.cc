#include "permutix/filter.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "permutix/byte_map.h"
#include "permutix/byte_search.h"
#include "permutix/output_gather.h"

namespace permutix {

namespace {

std::string_view untilNul(std::string_view s) { return s.substr(0, s.find('\0')); }

// The longest a held-back tail is trimmed for: beyond it the whole possible
// tail is held back, which changes nothing but how soon it appears.
constexpr size_t kTrimHoldBackUpTo = 256;

constexpr size_t kReadAlignment = 64;

enum class FilterMode {
  passThrough,  // an empty search string: nothing can match
  byteMap,      // one byte for one byte, in place
  countOnly,    // equal strings: the output is the input
  replace,      // everything else
};

struct FilterRun {
  std::string_view searchStr;
  std::string_view replaceStr;
  FilterMode mode = FilterMode::replace;
  PreparedSearch search;
  bool allowVector = true;
  // Room for the held-back bytes, then the read area. Reads go to an address
  // aligned for the kernel's copy, which is several times slower into an
  // unaligned one; held-back bytes sit just before it.
  std::vector<char> storage;
  char* readArea = nullptr;
  size_t heldBack = 0;  // bytes just before `readArea` carried over
  OutputGather out;
  std::array<size_t, 512> found;  // positions of one batch of occurrences
  uint64_t replaceTally = 0;
};

ssize_t readRetrying(const FilterStreams& streams, char* buffer, size_t capacity) {
  for (;;) {
    ssize_t got = streams.readInput(buffer, capacity);
    if (got >= 0 || errno != EINTR) return got;
  }
}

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

// Gathers block[0, length) with every occurrence from `scan` on replaced,
// except what follows the last one; sets `scan` past the last occurrence and
// `written` to the end of what was gathered. Returns 0, or the errno of a
// failed write.
int gatherReplaced(FilterRun& run, const FilterStreams& streams, const char* block, size_t length,
                   size_t& scan, size_t& written) {
  const size_t n = run.searchStr.size();
  for (;;) {
    size_t count =
        findOccurrences(run.search, block, length, scan, run.found.data(), run.found.size());
    run.replaceTally += count;
    for (size_t i = 0; i < count; ++i) {
      size_t at = run.found[i];
      if (int error = gatherBytes(run.out, streams, block + written, at - written)) return error;
      if (int error = gatherBytes(run.out, streams, run.replaceStr.data(), run.replaceStr.size()))
        return error;
      written = scan = at + n;
    }
    if (count == 0) return 0;
  }
}

// Handles block[0, length), gathering everything that is settled, and sets
// `holdFrom` to the start of the bytes held back for the next block. Returns
// 0, or the errno of a failed write.
int processBlock(FilterRun& run, const FilterStreams& streams, char* block, size_t length,
                 size_t& holdFrom) {
  holdFrom = length;
  switch (run.mode) {
    case FilterMode::passThrough:
      return gatherBytes(run.out, streams, block, length);
    case FilterMode::byteMap:
      run.replaceTally +=
          mapBytes(block, length, run.searchStr[0], run.replaceStr[0], run.allowVector);
      return gatherBytes(run.out, streams, block, length);
    case FilterMode::countOnly:
    case FilterMode::replace:
      break;
  }

  size_t written = 0;  // block[0, written) is gathered
  size_t scan = 0;     // no occurrence starts before this
  if (run.mode == FilterMode::countOnly) {
    OccurrenceCount counted = countOccurrences(run.search, block, length, 0);
    run.replaceTally += counted.count;
    scan = counted.end;
  } else if (int error = gatherReplaced(run, streams, block, length, scan, written)) {
    return error;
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
  run.mode = chooseMode(run.searchStr, run.replaceStr);
  run.allowVector = settings.allowVector;
  if (!run.searchStr.empty()) run.search = prepareSearch(run.searchStr, settings.allowVector);
  const size_t blockSize = std::clamp<size_t>(settings.blockSize, 1, kMaxBlockSize);
  const size_t mostHeld = run.searchStr.empty() ? 0 : run.searchStr.size() - 1;
  const size_t holdRoom = (mostHeld + kReadAlignment - 1) / kReadAlignment * kReadAlignment;
  run.storage.resize(kReadAlignment + holdRoom + blockSize);
  char* base = run.storage.data();
  base += (kReadAlignment - reinterpret_cast<uintptr_t>(base) % kReadAlignment) % kReadAlignment;
  run.readArea = base + holdRoom;
  run.out = makeOutputGather();

  FilterOutcome outcome;
  for (;;) {
    ssize_t got = readRetrying(streams, run.readArea, blockSize);
    char* block = run.readArea - run.heldBack;
    if (got <= 0) {
      // Whatever the reason the input ended, the bytes held back are input
      // that was read: they go out unchanged.
      int readError = got < 0 ? (errno != 0 ? errno : EIO) : 0;
      int writeError = gatherBytes(run.out, streams, block, run.heldBack);
      if (writeError == 0) writeError = flushOutput(run.out, streams);
      outcome.replaceTally = run.replaceTally;
      if (writeError != 0) {
        outcome.status = FilterStatus::writeFailed;
        outcome.errorNumber = writeError;
      } else if (readError != 0) {
        outcome.status = FilterStatus::readFailed;
        outcome.errorNumber = readError;
      }
      return outcome;
    }
    size_t length = run.heldBack + static_cast<size_t>(got);
    size_t holdFrom = length;
    int writeError = processBlock(run, streams, block, length, holdFrom);
    // Everything settled goes out before the next read, which may wait.
    if (writeError == 0) writeError = flushOutput(run.out, streams);
    if (writeError != 0) {
      outcome.status = FilterStatus::writeFailed;
      outcome.errorNumber = writeError;
      outcome.replaceTally = run.replaceTally;
      return outcome;
    }
    run.heldBack = length - holdFrom;
    std::memmove(run.readArea - run.heldBack, block + holdFrom, run.heldBack);
  }
}

BufferFilterResult filterBuffer(std::string_view input, const FilterSettings& settings,
                                size_t chunk) {
  BufferFilterResult result;
  size_t at = 0;
  FilterStreams streams;
  streams.readInput = [&](char* buffer, size_t capacity) -> ssize_t {
    size_t take = std::min({capacity, input.size() - at, chunk == 0 ? capacity : chunk});
    if (take > 0) std::memcpy(buffer, input.data() + at, take);
    at += take;
    return static_cast<ssize_t>(take);
  };
  streams.writeOutput = [&](const iovec* pieces, int count) -> ssize_t {
    size_t total = 0;
    for (int i = 0; i < count; ++i) {
      result.output.append(static_cast<const char*>(pieces[i].iov_base), pieces[i].iov_len);
      total += pieces[i].iov_len;
    }
    return static_cast<ssize_t>(total);
  };
  result.replaceTally = runFilter(settings, streams).replaceTally;
  return result;
}

}  // namespace permutix
