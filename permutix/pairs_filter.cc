#include "permutix/pairs_filter.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "permutix/output_gather.h"
#include "permutix/pairs_candidates.h"
#include "permutix/pairs_expand.h"
#include "permutix/read_area.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace permutix {

namespace {

std::string_view untilNul(std::string_view s) { return s.substr(0, s.find('\0')); }

// Bytes readable past a block's end: 64 positions are scanned at once, each
// compared with its followers too, a candidate's first eight bytes are loaded
// at once, and runs are copied in steps of kCopySlack.
constexpr size_t kBlockSlack = 64 + 16 + 16;
static_assert(kBlockSlack >= kMarkGroup - 1 + kMarkReadsPast);

// The first bytes told apart by vector compares, sixteen positions at a
// time; with more of them, each position is looked up in a table.
constexpr int kMostVectorFirsts = 8;

struct Needle {
  std::string_view search;
  std::string_view replace;  // readable kCopySlack bytes past its end
  uint64_t head = 0;         // the first bytes of `search`, up to eight
  uint64_t headMask = 0;     // which bytes of a load `head` covers
};

// The needles a position may begin are looked up by the first bytes there,
// as many as the shortest needle has (up to four), hashed: one list per
// hash, most often of a single needle. Near the block's end, where fewer
// bytes are known, by the first byte alone. Each list is longest first and,
// of equal lengths, in the order given, so the first that matches at a
// position is the one that wins there.
constexpr int kHashBits = 10;
constexpr size_t kHashLists = size_t{1} << kHashBits;

uint32_t prefixHash(uint64_t prefix) {
  return static_cast<uint32_t>((prefix * 0x9E3779B97F4A7C15ull) >> (64 - kHashBits));
}

struct PairsRun {
  std::vector<Needle> needles;
  std::vector<std::string> paddedReplaces;
  // Lists 0 to kHashLists - 1 by hash, then one for each first byte
  // (firstList[b]) in listStart[list], listStart[list + 1] of `lists`.
  std::vector<uint32_t> listStart;
  std::vector<Needle> lists;
  std::array<uint32_t, 256> firstList{};
  size_t prefixLength = 0;  // the bytes hashed
  uint64_t prefixMask = 0;
  std::array<bool, 256> isFirst{};
  size_t longest = 0;
  // With at most kMostMarkedSearches needles: they are found by their
  // candidate marks, bit k standing for marked[k], longest first and of
  // equal lengths in the order given, so a position's lowest bit that
  // matches wins there.
  bool byMarks = false;
  bool markedExactly = false;  // no needle is longer than its mark
  std::vector<Needle> marked;
  CandidateMarks marks;
  // Where every needle is exact from its marks: the output of dense
  // stretches made 64 positions at a time.
  MarkExpansion expansion;
  ReadArea reads;
  OutputGather out;
  uint64_t replaceTally = 0;
};

uint64_t load64(const char* at) {
  uint64_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

void preparePairs(PairsRun& run, std::span<const SearchPair> pairs, bool allowVector) {
  for (const SearchPair& pair : pairs) {
    std::string_view search = untilNul(pair.searchStr);
    if (search.empty()) continue;
    run.paddedReplaces.push_back(std::string(untilNul(pair.replaceStr)) +
                                 std::string(kCopySlack, '\0'));
    Needle needle;
    needle.search = search;
    const size_t headBytes = std::min<size_t>(search.size(), 8);
    std::memcpy(&needle.head, search.data(), headBytes);
    needle.headMask = headBytes == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * headBytes)) - 1;
    run.needles.push_back(needle);
    run.longest = std::max(run.longest, search.size());
  }
  for (size_t i = 0; i < run.needles.size(); ++i) {
    const std::string& padded = run.paddedReplaces[i];
    run.needles[i].replace = std::string_view(padded).substr(0, padded.size() - kCopySlack);
  }
  std::vector<const Needle*> order;
  for (const Needle& needle : run.needles) order.push_back(&needle);
  std::stable_sort(order.begin(), order.end(), [](const Needle* a, const Needle* b) {
    return a->search.size() > b->search.size();
  });
  for (const Needle& needle : run.needles)
    run.isFirst[static_cast<unsigned char>(needle.search[0])] = true;
  size_t shortest = 4;
  for (const Needle& needle : run.needles) shortest = std::min(shortest, needle.search.size());
  run.prefixLength = shortest;
  run.prefixMask = shortest == 0 ? 0 : ~uint64_t{0} >> (64 - 8 * shortest);
  auto addList = [&](auto belongs) {
    run.listStart.push_back(static_cast<uint32_t>(run.lists.size()));
    for (const Needle* needle : order)
      if (belongs(*needle)) run.lists.push_back(*needle);
  };
  for (uint32_t hash = 0; hash < kHashLists; ++hash)
    addList([&](const Needle& needle) { return prefixHash(needle.head & run.prefixMask) == hash; });
  for (int b0 = 0; b0 < 256; ++b0) {
    run.firstList[static_cast<size_t>(b0)] = static_cast<uint32_t>(run.listStart.size());
    addList(
        [&](const Needle& needle) { return static_cast<unsigned char>(needle.search[0]) == b0; });
  }
  run.listStart.push_back(static_cast<uint32_t>(run.lists.size()));
  run.byMarks = !run.needles.empty() && run.needles.size() <= kMostMarkedSearches;
  if (run.byMarks) {
    std::vector<std::string_view> searches, replaces;
    for (const Needle* needle : order) {
      run.marked.push_back(*needle);
      searches.push_back(needle->search);
      replaces.push_back(needle->replace);
    }
    run.marks = prepareCandidateMarks(searches, allowVector);
    run.markedExactly = run.longest <= kMarkedBytes;
    if (run.markedExactly) run.expansion = prepareMarkExpansion(searches, replaces, allowVector);
  }
}

constexpr int kNoMatch = -1;
constexpr int kUndecided = -2;

// The lookup tables of a run, as plain pointers held in registers through
// a block's scan: the output's stores through char pointers would otherwise
// make every table be found again from the run after each of them.
struct NeedleIndex {
  const uint32_t* firstList;
  const uint32_t* listStart;
  const Needle* lists;
  size_t prefixLength;
  uint64_t prefixMask;
};

NeedleIndex needleIndex(const PairsRun& run) {
  return {run.firstList.data(), run.listStart.data(), run.lists.data(), run.prefixLength,
          run.prefixMask};
}

// Which needle of `lists` wins at `pos`, kNoMatch, or kUndecided when a
// needle that could still win runs past the block's end and more input may
// follow.
inline __attribute__((always_inline)) int matchAt(NeedleIndex index, const char* block, size_t pos,
                                                  size_t length, bool atEnd) {
  const size_t available = length - pos;
  const uint64_t loaded = load64(block + pos);
  const size_t list = available >= index.prefixLength
                          ? prefixHash(loaded & index.prefixMask)
                          : index.firstList[static_cast<unsigned char>(block[pos])];
  const uint32_t last = index.listStart[list + 1];
  for (uint32_t k = index.listStart[list]; k < last; ++k) {
    const Needle& needle = index.lists[k];
    const size_t n = needle.search.size();
    if (n > available) {
      if (!atEnd && std::memcmp(block + pos, needle.search.data(), available) == 0)
        return kUndecided;
      continue;
    }
    if ((loaded & needle.headMask) != needle.head) continue;
    if (n <= 8 || std::memcmp(block + pos + 8, needle.search.data() + 8, n - 8) == 0)
      return static_cast<int>(k);
  }
  return kNoMatch;
}

// Candidates sixteen positions at a time, by vector compares: a position
// whose byte begins a needle of one byte, or begins a longer needle and is
// followed by a byte that is some needle's second. Only where the bytes
// compared are few; with more of them, each position is looked up in a table.
#if defined(__SSE2__)
struct Candidates {
  __m128i firsts[kMostVectorFirsts];
  __m128i seconds[kMostVectorFirsts];
  __m128i singles[kMostVectorFirsts];
  int firstCount = 0;
  int secondCount = 0;  // 0: the second byte is not compared
  int singleCount = 0;
  bool vector = false;
};

// Adds `byte` to `set` unless it is there; false when the set is full.
bool addByte(__m128i* set, int& count, std::array<bool, 256>& seen, unsigned char byte) {
  if (seen[byte]) return true;
  if (count == kMostVectorFirsts) return false;
  seen[byte] = true;
  set[count++] = _mm_set1_epi8(static_cast<char>(byte));
  return true;
}

Candidates vectorCandidates(const PairsRun& run) {
  Candidates c;
  std::array<bool, 256> firstSeen{}, secondSeen{}, singleSeen{};
  bool secondsFit = true;
  for (const Needle& needle : run.needles) {
    const auto b0 = static_cast<unsigned char>(needle.search[0]);
    if (needle.search.size() == 1) {
      if (!addByte(c.singles, c.singleCount, singleSeen, b0)) return c;
      continue;
    }
    if (!addByte(c.firsts, c.firstCount, firstSeen, b0)) return c;
    if (secondsFit)
      secondsFit = addByte(c.seconds, c.secondCount, secondSeen,
                           static_cast<unsigned char>(needle.search[1]));
  }
  if (!secondsFit) c.secondCount = 0;
  c.vector = true;
  return c;
}

__m128i anyOf(const __m128i* set, int count, __m128i chunk) {
  __m128i any = _mm_setzero_si128();
  for (int i = 0; i < count; ++i) any = _mm_or_si128(any, _mm_cmpeq_epi8(chunk, set[i]));
  return any;
}

unsigned candidatesIn(const Candidates& c, const char* at) {
  const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  __m128i found = anyOf(c.firsts, c.firstCount, chunk);
  if (c.secondCount > 0) {
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
    found = _mm_and_si128(found, anyOf(c.seconds, c.secondCount, next));
  }
  found = _mm_or_si128(found, anyOf(c.singles, c.singleCount, chunk));
  return static_cast<unsigned>(_mm_movemask_epi8(found));
}
#else
struct Candidates {
  bool vector = false;
};
Candidates vectorCandidates(const PairsRun&) { return {}; }
unsigned candidatesIn(const Candidates&, const char*) { return 0; }
#endif

// The positions marked at a time: a few pages' worth, in the first-level
// cache.
constexpr size_t kMarksAtOnce = 4096;

// Of the 64 positions from `base`, those at `from` or after, as mask bits.
inline uint64_t positionsFrom(size_t from, size_t base) {
  if (from <= base) return ~uint64_t{0};
  return from - base >= 64 ? 0 : ~uint64_t{0} << (from - base);
}

// Which of the marked needles wins at `at`, given its marks, or kNoMatch.
// A mark is exact for a needle of up to kMarkedBytes; a longer one is
// compared in full. Only where every needle fits before the block's end.
inline int markedWinner(const Needle* marked, unsigned mark, const char* at) {
  for (; mark != 0; mark &= mark - 1) {
    const int k = __builtin_ctz(mark);
    const Needle& needle = marked[k];
    const size_t n = needle.search.size();
    if (n <= kMarkedBytes) return k;
    if ((load64(at) & needle.headMask) == needle.head &&
        (n <= 8 || std::memcmp(at + 8, needle.search.data() + 8, n - 8) == 0))
      return k;
  }
  return kNoMatch;
}

// Whether the marks of `count` positions are many enough that making their
// output 64 positions at a time beats replacing occurrence by occurrence:
// candidates in a quarter of the groups of 64 or more.
bool denseMarks(const uint64_t* nonEmpty, size_t count) {
  size_t groups = 0;
  for (size_t group = 0; group < count / kMarkGroup; ++group) groups += nonEmpty[group] != 0;
  return groups * 4 * kMarkGroup >= count;
}

// A run copied in one step of copyInSteps.
constexpr size_t kShortRun = 32;
static_assert(kShortRun <= kCopySlack);

// Where replaceMarked is in a block, kept by its caller between calls.
struct MarkedScan {
  size_t written = 0;  // block[0, written) is gathered
  char* slot = nullptr;
  uint64_t tally = 0;
  // Where it stopped short of the end of its marks: a match whose run
  // before it is long, or that the staging buffer has no room for.
  size_t stopAt = 0;
  int stopWinner = kNoMatch;
};

// Replaces the occurrences that block[from, from + count)'s marks show, up
// to `decided`, from scan.written on, copying the run before each and its
// replacement into the staging buffer up to `end`. True when its marks are
// done; false when it stopped at a match to be gathered the general way.
// A loop of its own, with its state in locals, as the innermost step of
// replacing many short words.
// (Kept out of line, so that its state has the registers to itself.)
template <bool AllExact>
__attribute__((noinline)) bool replaceMarked(const Needle* marked, const char* block, size_t from,
                                             size_t count, size_t decided, const uint8_t* marks,
                                             const uint64_t* nonEmpty, char* end,
                                             MarkedScan& scan) {
  size_t written = scan.written;
  char* slot = scan.slot;
  uint64_t tally = scan.tally;
  bool done = true;
  const size_t firstGroup = written > from ? (written - from) / kMarkGroup : 0;
  for (size_t group = firstGroup * kMarkGroup; group < count; group += kMarkGroup) {
    const size_t base = from + group;
    uint64_t bits = nonEmpty[group / kMarkGroup] & positionsFrom(written, base);
    if (decided - base < kMarkGroup) bits &= (uint64_t{1} << (decided - base)) - 1;
    // Each candidate is taken off as it is met, and one that a match
    // covers is passed over: the next candidate does not wait for the
    // match's length to be known (seldom one is covered, and a branch
    // guesses that well).
    for (; bits != 0; bits &= bits - 1) {
      const size_t at = base + static_cast<size_t>(__builtin_ctzll(bits));
      if (at < written) continue;
      const int winner = AllExact ? __builtin_ctz(marks[at - from])
                                  : markedWinner(marked, marks[at - from], block + at);
      if (!AllExact && winner == kNoMatch) continue;
      const Needle& needle = marked[winner];
      const size_t before = at - written;
      const size_t m = needle.replace.size();
      if (before <= kShortRun && m <= kShortRun &&
          static_cast<size_t>(end - slot) >= 2 * kShortRun) {
        // Most often: one step for each, with no loop.
        std::memcpy(slot, block + written, kShortRun);
        std::memcpy(slot + before, needle.replace.data(), kShortRun);
      } else if (before < kCopyBelow && static_cast<size_t>(end - slot) >= before + m) {
        copyInSteps(slot, block + written, before);
        copyInSteps(slot + before, needle.replace.data(), m);
      } else {
        scan.stopAt = at;
        scan.stopWinner = winner;
        done = false;
        goto stop;
      }
      ++tally;
      slot += before + m;
      written = at + needle.search.size();
    }
  }
stop:
  scan.written = written;
  scan.slot = slot;
  scan.tally = tally;
  return done;
}

// The part of the staging buffer being filled in place: the bytes before
// each match and its replacement are copied there in steps, with no call,
// while they are short and there is room.
struct StagedOutput {
  char* start = nullptr;
  char* slot = nullptr;
  char* end = nullptr;
};

bool openStaging(PairsRun& run, const FilterStreams& streams, StagedOutput& staged) {
  StagingSpace space = stagingSpace(run.out);
  if (space.room == 0) {
    if (!flushOutput(run.out, streams)) return false;
    space = stagingSpace(run.out);
  }
  staged = {space.at, space.at, space.at + space.room};
  return true;
}

void closeStaging(PairsRun& run, StagedOutput& staged) {
  commitStaging(run.out, static_cast<size_t>(staged.slot - staged.start));
  staged = {};
}

// Gathers the bytes before a match and its replacement the general way: a
// long run referenced where it lies, a full staging buffer written out.
// Returns false after a failed write.
bool gatherMatchSlowly(PairsRun& run, const FilterStreams& streams, const char* before,
                       size_t beforeLength, const Needle& needle, StagedOutput& staged) {
  closeStaging(run, staged);
  return gatherBytes(run.out, streams, before, beforeLength) &&
         gatherBytes(run.out, streams, needle.replace.data(), needle.replace.size()) &&
         openStaging(run, streams, staged);
}

// Replaces every occurrence in block[0, length) that is settled, gathering
// the result, and sets *holdFrom where the bytes that wait for more input
// begin; at the end of the input everything is settled. Returns false after
// a failed write.
bool scanBlock(PairsRun& run, const FilterStreams& streams, const char* block, size_t length,
               bool atEnd, size_t* holdFrom) {
  *holdFrom = length;
  StagedOutput staged;
  if (!openStaging(run, streams, staged)) return false;
  bool writeFailed = false;
  const NeedleIndex index = needleIndex(run);
  // Kept in registers: the next byte to gather, the replacements made, and
  // where the next copy into the staging buffer goes.
  size_t written = 0;
  uint64_t tally = 0;
  char* slot = staged.slot;
  // Tries a candidate at `at`: where the scan goes on (past a match, or the
  // next position), or kStop when it must stop there.
  constexpr size_t kStop = SIZE_MAX;
  // Replaces `needle` at `at`: where the scan goes on, or kStop after a
  // failed write.
  auto replaceAt = [&](size_t at, const Needle& needle) __attribute__((always_inline))->size_t {
    const size_t before = at - written;
    const size_t m = needle.replace.size();
    ++tally;
    if (before < kCopyBelow && static_cast<size_t>(staged.end - slot) >= before + m) {
      copyInSteps(slot, block + written, before);
      copyInSteps(slot + before, needle.replace.data(), m);
      slot += before + m;
    } else {
      staged.slot = slot;
      writeFailed = !gatherMatchSlowly(run, streams, block + written, before, needle, staged);
      slot = staged.slot;
      if (writeFailed) return kStop;
    }
    written = at + needle.search.size();
    return written;
  };
  auto tryAt = [&](size_t at) __attribute__((always_inline))->size_t {
    const int winner = matchAt(index, block, at, length, atEnd);
    if (winner == kNoMatch) return at + 1;
    if (winner == kUndecided) {
      *holdFrom = at;
      return kStop;
    }
    return replaceAt(at, index.lists[winner]);
  };
  const Candidates candidates = vectorCandidates(run);
  size_t pos = 0;
  if (run.byMarks) {
    // Where every needle fits before the block's end, a position is
    // decided by its marks; the few after it go to the loop below.
    const size_t decided = length >= run.longest ? length - run.longest + 1 : 0;
    uint8_t marks[kMarksAtOnce];
    uint64_t nonEmpty[kMarksAtOnce / kMarkGroup];
    for (size_t from = 0; from < decided; from += kMarksAtOnce) {
      const size_t count =
          std::min(kMarksAtOnce, (decided - from + kMarkGroup - 1) / kMarkGroup * kMarkGroup);
      markCandidates(run.marks, block + from, count, marks, nonEmpty);
      if (run.expansion.usable && denseMarks(nonEmpty, count)) {
        // The expansion gives out whole groups from `from` on: the bytes
        // before it that wait for a match (after a batch replaced one by
        // one) are given out first.
        if (written < from) {
          staged.slot = slot;
          closeStaging(run, staged);
          if (!gatherBytes(run.out, streams, block + written, from - written) ||
              !openStaging(run, streams, staged)) {
            writeFailed = true;
            goto done;
          }
          written = from;
          slot = staged.slot;
        }
        if (static_cast<size_t>(staged.end - slot) < expansionRoom(run.expansion, count)) {
          staged.slot = slot;
          closeStaging(run, staged);
          if (!flushOutput(run.out, streams) || !openStaging(run, streams, staged)) {
            writeFailed = true;
            goto done;
          }
          slot = staged.slot;
        }
        ExpansionState expanded{written, slot, tally};
        expandMarks(run.expansion, block, from, std::min(from + count, decided), marks, nonEmpty,
                    expanded);
        written = expanded.written;
        slot = expanded.slot;
        tally = expanded.tally;
      }
      MarkedScan marked{written, slot, tally};
      const auto replace = run.markedExactly ? replaceMarked<true> : replaceMarked<false>;
      while (!replace(run.marked.data(), block, from, count, decided, marks, nonEmpty, staged.end,
                      marked)) {
        written = marked.written;
        slot = marked.slot;
        tally = marked.tally;
        if (replaceAt(marked.stopAt, run.marked[static_cast<size_t>(marked.stopWinner)]) == kStop)
          goto done;
        marked = {written, slot, tally};
      }
      written = marked.written;
      slot = marked.slot;
      tally = marked.tally;
    }
    pos = std::max(decided, written);
  } else if (candidates.vector) {
    // The candidates of 64 positions at a time as the bits of one mask,
    // taken in turn; those a match covers are dropped from it.
    while (pos < length) {
      uint64_t bits = 0;
      for (size_t step = 0; step < 64; step += 16)
        bits |= uint64_t{candidatesIn(candidates, block + pos + step)} << step;
      if (length - pos <= 64) {
        bits &= length - pos == 64 ? ~uint64_t{0} : (uint64_t{1} << (length - pos)) - 1;
        // The last byte's follower is not known yet: it is a candidate by
        // its own byte.
        if (run.isFirst[static_cast<unsigned char>(block[length - 1])])
          bits |= uint64_t{1} << (length - 1 - pos);
      }
      size_t next = pos + 64;
      while (bits != 0) {
        const size_t at = pos + static_cast<size_t>(__builtin_ctzll(bits));
        const size_t after = tryAt(at);
        if (after == kStop) goto done;
        if (after >= pos + 64) {
          next = after;  // past a match that ends beyond these 64
          break;
        }
        bits &= ~uint64_t{0} << (after - pos);
      }
      pos = next;
    }
  }
  while (pos < length) {
    if (!run.isFirst[static_cast<unsigned char>(block[pos])]) {
      ++pos;
      continue;
    }
    pos = tryAt(pos);
    if (pos == kStop) break;
  }
done:
  run.replaceTally += tally;
  if (staged.start != nullptr) {
    staged.slot = slot;
    closeStaging(run, staged);
  }
  return !writeFailed && gatherBytes(run.out, streams, block + written, *holdFrom - written);
}

}  // namespace

FilterOutcome runPairsFilter(const PairsSettings& settings, const FilterStreams& streams) {
  PairsRun run;
  preparePairs(run, settings.pairs, settings.allowVector);
  run.reads = makeReadArea(settings.blockSize, run.longest == 0 ? 0 : run.longest - 1, kBlockSlack);
  run.out = makeOutputGather(settings.allowVector);

  FilterOutcome outcome;
  for (;;) {
    ReadBlock block;
    const bool readOk = readBlock(run.reads, streams, &block);
    // The bytes past the block's end are loaded but never used.
    std::memset(block.bytes + block.length, 0, kBlockSlack);
    // With no needle there is nothing to find: everything is settled.
    size_t holdFrom = block.length;
    const bool written =
        (run.needles.empty()
             ? gatherBytes(run.out, streams, block.bytes, block.length)
             : scanBlock(run, streams, block.bytes, block.length, block.atEnd, &holdFrom)) &&
        flushOutput(run.out, streams);
    outcome.replaceTally = run.replaceTally;
    if (!written) {
      outcome.status = FilterStatus::writeFailed;
      outcome.errorNumber = run.out.writeError;
      return outcome;
    }
    if (block.atEnd) {
      if (!readOk) {
        outcome.status = FilterStatus::readFailed;
        outcome.errorNumber = run.reads.readError;
      }
      return outcome;
    }
    holdBack(run.reads, block, holdFrom);
  }
}

BufferFilterResult filterPairsBuffer(std::string_view input, const PairsSettings& settings,
                                     size_t chunk) {
  BufferFilterResult result;
  result.replaceTally =
      runPairsFilter(settings, bufferStreams(input, chunk, result.output)).replaceTally;
  return result;
}

}  // namespace permutix
