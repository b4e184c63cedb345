#include "permutix/byte_search.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "permutix/cpu_features.h"
#include "permutix/vector_probes.h"

// What the vector search is compiled for (avx2 brings popcnt with it), and
// its skip over stretches without its rarest byte in 512-bit registers.
#define PERMUTIX_SEARCH_TARGET "avx2,popcnt"
#define PERMUTIX_WIDE_SKIP_TARGET "avx2,popcnt,avx512f,avx512bw"

namespace permutix {

namespace {

// Byte values from the most common to the least common in English text and
// source code; every value not listed is rarer than all of these.
constexpr std::string_view kCommonBytesInOrder =
    " etaoinsrhldcumfpgwyb,.\nv\rk-TSAICx'\"MBjPqzWHDRE0N1FL2)(GOY;:_K3=U5J49/V678\t"
    "!?*#$%&+<>@[]^`{|}~\\QXZ";

constexpr std::array<int, 256> makeCommonness() {
  std::array<int, 256> table{};
  int rank = static_cast<int>(kCommonBytesInOrder.size());
  for (char c : kCommonBytesInOrder) table[static_cast<unsigned char>(c)] = rank--;
  return table;
}

constexpr std::array<int, 256> kCommonness = makeCommonness();

// Short needles are compared inline; a call to memcmp costs more than the
// comparison itself when candidates are dense.
inline bool matchesAt(const PreparedSearch& search, const char* at) {
  std::string_view needle = search.needle;
  if (search.probesAreExact) return true;
  if (needle.size() > 16) return std::memcmp(at, needle.data(), needle.size()) == 0;
  for (size_t i = 0; i < needle.size(); ++i)
    if (at[i] != needle[i]) return false;
  return true;
}

// Collects found positions and keeps them from overlapping.
struct Batch {
  size_t* found;
  size_t capacity;
  size_t count = 0;
  size_t nextAllowed;  // no occurrence may start before this

  bool full() const { return count == capacity; }
  void add(size_t pos, size_t n) {
    found[count++] = pos;
    nextAllowed = pos + n;
  }
};

void findSingleByte(const PreparedSearch& search, const char* hay, size_t length, Batch& batch) {
  while (!batch.full() && batch.nextAllowed < length) {
    size_t pos = batch.nextAllowed;
    const void* hit = std::memchr(hay + pos, search.needle[0], length - pos);
    if (hit == nullptr) return;
    batch.add(static_cast<size_t>(static_cast<const char*>(hit) - hay), 1);
  }
}

bool probesAgree(const PreparedSearch& search, const char* at) {
  for (size_t offset : search.probeOffsets)
    if (at[offset] != search.needle[offset]) return false;
  return true;
}

// Tests candidate start positions [batch.nextAllowed, last] one at a time.
void findScalar(const PreparedSearch& search, const char* hay, size_t last, Batch& batch) {
  size_t pos = batch.nextAllowed;
  while (pos <= last && !batch.full()) {
    if (probesAgree(search, hay + pos) && matchesAt(search, hay + pos)) {
      batch.add(pos, search.needle.size());
      pos = batch.nextAllowed;
    } else {
      ++pos;
    }
  }
}

#ifdef PERMUTIX_HAVE_AVX2_PATH
// Takes the candidates of one 32-position step; false once the batch is full.
inline bool takeCandidates(const PreparedSearch& search, const char* hay, size_t pos, unsigned mask,
                           Batch& batch) {
  while (mask != 0) {
    size_t candidate = pos + static_cast<size_t>(__builtin_ctz(mask));
    mask &= mask - 1;
    if (candidate < batch.nextAllowed || !matchesAt(search, hay + candidate)) continue;
    batch.add(candidate, search.needle.size());
    if (batch.full()) return false;
  }
  return true;
}

// Moves past the stretches of 128 positions from `pos` (at0 + pos aligned to
// 64 bytes) on where `rare` is at no position of at0: half the loads and
// compares of the 256-bit loop, which the search of a rare phrase spends
// most of its time in.
__attribute__((target(PERMUTIX_WIDE_SKIP_TARGET), noinline)) size_t skipWithoutRareByte(
    const char* at0, char rare, size_t pos, size_t last) {
  const __m512i want = _mm512_set1_epi8(rare);
  for (; pos + 127 <= last; pos += 128) {
    const uint64_t low = _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(at0 + pos), want);
    const uint64_t high = _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(at0 + pos + 64), want);
    if ((low | high) != 0) break;
  }
  return pos;
}

// Moves past the stretches of 128 positions from `pos` on that hold no
// candidate; returns where one that may hold some begins (or the first
// that does not fit before `last`). While the rarest probe seldom agrees
// alone, it is tested first, on its own: half the work of testing them all,
// which is then done only where it agrees. Once it has agreed in vain in
// more than one stretch in four since `start`, the probes are tested
// together (`rareFirst` goes false, kept by the caller). The stretches
// begin up to 63 positions before `pos`, where the first probe's loads are
// aligned to 64 bytes, so that none splits across two cache lines (the
// search of a rare phrase some 9% less time in interleaved profiles).
template <int Probes>
__attribute__((target(PERMUTIX_SEARCH_TARGET), always_inline)) inline size_t skipStretchesWithout(
    const VectorProbes& probes, size_t start, size_t pos, size_t last, size_t& inVain,
    bool& rareFirst) {
  const size_t lead = reinterpret_cast<uintptr_t>(probes.at0 + pos) % 64;
  const size_t from = pos;
  if (lead <= pos) pos -= lead;
  while (Probes > 1 && rareFirst) {
    if (probes.wideSkip)
      pos = skipWithoutRareByte(probes.at0, probes.rare, pos, last);
    else
      while (pos + 127 <= last && !anyCandidateIn128<1>(probes, pos)) pos += 128;
    if (pos + 127 > last || anyCandidateIn128<Probes>(probes, pos)) return std::max(pos, from);
    pos += 128;
    // Eight in vain are allowed at the start, before there is much to
    // judge by.
    if (++inVain * 4 * 128 > pos - start + 8 * 4 * 128) rareFirst = false;
  }
  while (pos + 127 <= last && !anyCandidateIn128<Probes>(probes, pos)) pos += 128;
  return std::max(pos, from);
}

// Tests 64 candidate start positions per step while they all fit, then 32;
// the few positions after the last whole step go to the scalar loop.
template <int Probes>
__attribute__((target(PERMUTIX_SEARCH_TARGET))) void findVector(const PreparedSearch& search,
                                                                const char* hay, size_t last,
                                                                Batch& batch) {
  const VectorProbes probes = makeVectorProbes(search, hay);
  const size_t start = batch.nextAllowed;
  size_t pos = start;
  size_t inVain = 0;  // stretches where the rarest probe agreed alone
  bool rareFirst = true;
  while (pos <= last && last - pos >= 31) {
    unsigned low = candidateMask<Probes>(probes, pos);
    if (last - pos >= 63) {
      unsigned high = candidateMask<Probes>(probes, pos + 32);
      if ((low | high) == 0) {
        pos += 64;
        // Past a step without a candidate, they are likely rare: then most
        // of the time goes to stretches without one, and four steps are
        // tested together, without a mask apiece. Where candidates are
        // dense this test is not reached.
        pos = skipStretchesWithout<Probes>(probes, start, pos, last, inVain, rareFirst);
        continue;
      }
      if (!takeCandidates(search, hay, pos, low, batch)) return;
      if (!takeCandidates(search, hay, pos + 32, high, batch)) return;
      pos += 64;
    } else {
      if (!takeCandidates(search, hay, pos, low, batch)) return;
      pos += 32;
    }
    // A long occurrence just found may reach past this step.
    if (batch.nextAllowed > pos) pos = batch.nextAllowed;
  }
  if (batch.nextAllowed < pos) batch.nextAllowed = pos;
  findScalar(search, hay, last, batch);
}

// Finding when every candidate is an occurrence and no two can overlap:
// each step's candidates are stored as they are, without a test apiece.
// Stops while a whole step still fits in the batch.
template <int Probes>
__attribute__((target(PERMUTIX_SEARCH_TARGET))) void findDisjointVector(
    const PreparedSearch& search, const char* hay, size_t last, Batch& batch) {
  const VectorProbes probes = makeVectorProbes(search, hay);
  // The batch is worked on in locals: through the reference every step
  // would reload it from memory, since the positions stored could alias it.
  size_t* const found = batch.found;
  size_t count = batch.count;
  const size_t roomUpTo = batch.capacity - 32;  // a whole step still fits below this
  size_t pos = batch.nextAllowed;
  bool full = false;
  // Steps of 64 positions while they fit, then one of 32.
  const size_t roomUpTo64 = batch.capacity - 64;
  for (; pos <= last && last - pos >= 63; pos += 64) {
    if (count > roomUpTo64) {
      full = true;
      break;
    }
    uint64_t mask = candidateMask<Probes>(probes, pos) |
                    uint64_t{candidateMask<Probes>(probes, pos + 32)} << 32;
    // The first position is stored whether there is one or not, and only
    // the real ones counted: whether a step holds one is a guess a branch
    // would often lose when occurrences are about as far apart as a step is
    // long. (The top bit keeps the count of trailing zeros defined.)
    size_t* slot = found + count;
    count += static_cast<unsigned>(__builtin_popcountll(mask));
    *slot++ = pos + static_cast<size_t>(__builtin_ctzll(mask | (uint64_t{1} << 63)));
    mask &= mask - 1;
    while (mask != 0) {
      *slot++ = pos + static_cast<size_t>(__builtin_ctzll(mask));
      mask &= mask - 1;
    }
  }
  for (; !full && pos <= last && last - pos >= 31; pos += 32) {
    if (count > roomUpTo) {
      full = true;
      break;
    }
    unsigned mask = candidateMask<Probes>(probes, pos);
    while (mask != 0) {
      found[count++] = pos + static_cast<size_t>(__builtin_ctz(mask));
      mask &= mask - 1;
    }
  }
  batch.count = count;
  if (full) return;
  if (batch.count > 0) batch.nextAllowed = batch.found[batch.count - 1] + search.needle.size();
  if (batch.nextAllowed < pos) batch.nextAllowed = pos;
  findScalar(search, hay, last, batch);
}

// Counting when every candidate is an occurrence and no two can overlap:
// the count is the number of candidates. Four steps at a time, each lane's
// agreement (all ones, -1) added up in bytes, with no mask taken: lane
// sums of four steps lie in [-4, 0], so a group of four with any candidate
// is one whose sum is not zero, and 63 groups fit in a byte before the
// bytes are added up into 64-bit sums. The last group holding any is
// remembered once per group; its last occurrence is found again after the
// loop.
template <int Probes>
__attribute__((target(PERMUTIX_SEARCH_TARGET))) OccurrenceCount countDisjointVector(
    const PreparedSearch& search, const char* hay, size_t last, size_t from) {
  const VectorProbes probes = makeVectorProbes(search, hay);
  OccurrenceCount result{0, from};
  size_t pos = from;
  bool groupSeen = false;
  size_t lastGroup = 0;
  constexpr int kGroupsPerByteSum = 63;
  const __m256i zero = _mm256_setzero_si256();
  __m256i sums = zero;  // four 64-bit sums of negated lane counts
  while (pos <= last && last - pos >= 127) {
    __m256i lanes = zero;  // byte lanes: minus the candidates seen there
    for (int group = 0; group < kGroupsPerByteSum && pos <= last && last - pos >= 127;
         ++group, pos += 128) {
      const __m256i low = _mm256_add_epi8(agreeingLanes<Probes>(probes, pos),
                                          agreeingLanes<Probes>(probes, pos + 32));
      const __m256i high = _mm256_add_epi8(agreeingLanes<Probes>(probes, pos + 64),
                                           agreeingLanes<Probes>(probes, pos + 96));
      const __m256i four = _mm256_add_epi8(low, high);
      lanes = _mm256_add_epi8(lanes, four);
      const bool any = _mm256_testz_si256(four, four) == 0;
      groupSeen = groupSeen || any;
      lastGroup = any ? pos : lastGroup;
    }
    // Each lane holds minus its count, in [-252, 0]: negated it is a byte.
    sums = _mm256_add_epi64(sums, _mm256_sad_epu8(_mm256_sub_epi8(zero, lanes), zero));
  }
  result.count = static_cast<uint64_t>(_mm256_extract_epi64(sums, 0)) +
                 static_cast<uint64_t>(_mm256_extract_epi64(sums, 1)) +
                 static_cast<uint64_t>(_mm256_extract_epi64(sums, 2)) +
                 static_cast<uint64_t>(_mm256_extract_epi64(sums, 3));
  // Dense occurrences make a branch per step a guess: the step's count is
  // added and the last step with any is remembered without one.
  size_t lastStep = 0;
  unsigned lastMask = 0;
  if (groupSeen) {
    for (size_t step = lastGroup; step < lastGroup + 128; step += 32) {
      unsigned mask = candidateMask<Probes>(probes, step);
      lastStep = mask != 0 ? step : lastStep;
      lastMask = mask != 0 ? mask : lastMask;
    }
  }
  for (; pos <= last && last - pos >= 31; pos += 32) {
    unsigned mask = candidateMask<Probes>(probes, pos);
    result.count += static_cast<unsigned>(__builtin_popcount(mask));
    lastStep = mask != 0 ? pos : lastStep;
    lastMask = mask != 0 ? mask : lastMask;
  }
  if (lastMask != 0)
    result.end =
        lastStep + 31 - static_cast<size_t>(__builtin_clz(lastMask)) + search.needle.size();
  size_t found[64];
  Batch batch{found, 64, 0, pos};
  findScalar(search, hay, last, batch);
  result.count += batch.count;
  if (batch.count > 0) result.end = batch.nextAllowed;
  return result;
}
#endif

}  // namespace

int byteCommonness(unsigned char byte) { return kCommonness[byte]; }

PreparedSearch prepareSearch(std::string_view needle, bool allowVector) {
  PreparedSearch search;
  search.needle = needle;
  const size_t n = needle.size();
  bool vector = false;
#ifdef PERMUTIX_HAVE_AVX2_PATH
  vector = allowVector && cpuHasAll(cpuFeaturesNamed(PERMUTIX_SEARCH_TARGET));
#else
  (void)allowVector;
#endif
  search.wideSkip = vector && cpuHasAll(cpuFeaturesNamed(PERMUTIX_WIDE_SKIP_TARGET));
  search.method = vector   ? SearchMethod::vector
                  : n == 1 ? SearchMethod::singleByte
                           : SearchMethod::scalar;

  // The rarest bytes at distinct offsets; ties go to the later offset, which
  // tends to sit further from a common prefix.
  size_t chosen = 0;
  for (; chosen < 3 && chosen < n; ++chosen) {
    size_t best = n;
    for (size_t i = 0; i < n; ++i) {
      bool used = false;
      for (size_t k = 0; k < chosen; ++k) used = used || search.probeOffsets[k] == i;
      if (used) continue;
      if (best == n || byteCommonness(static_cast<unsigned char>(needle[i])) <=
                           byteCommonness(static_cast<unsigned char>(needle[best])))
        best = i;
    }
    search.probeOffsets[chosen] = best;
  }
  for (size_t k = chosen; k < 3; ++k) search.probeOffsets[k] = search.probeOffsets[0];
  search.probesAreExact = n <= 3;
  search.vectorProbes = n == 3 ? 3 : n == 1 ? 1 : 2;

  for (size_t k = 1; k < n && !search.canOverlapItself; ++k)
    search.canOverlapItself = needle.substr(0, k) == needle.substr(n - k);
  return search;
}

size_t findOccurrences(const PreparedSearch& search, const char* hay, size_t length, size_t from,
                       size_t* found, size_t capacity) {
  const size_t n = search.needle.size();
  Batch batch{found, capacity, 0, from};
  if (capacity == 0 || length < n || from > length - n) return 0;
  const size_t last = length - n;  // the last position an occurrence can start at
  switch (search.method) {
    case SearchMethod::singleByte: findSingleByte(search, hay, length, batch); break;
    case SearchMethod::scalar: findScalar(search, hay, last, batch); break;
    case SearchMethod::vector:
#ifdef PERMUTIX_HAVE_AVX2_PATH
      if (search.probesAreExact && !search.canOverlapItself && capacity >= 64) {
        if (search.vectorProbes == 1)
          findDisjointVector<1>(search, hay, last, batch);
        else if (search.vectorProbes == 2)
          findDisjointVector<2>(search, hay, last, batch);
        else
          findDisjointVector<3>(search, hay, last, batch);
      } else if (search.vectorProbes == 1)
        findVector<1>(search, hay, last, batch);
      else if (search.vectorProbes == 2)
        findVector<2>(search, hay, last, batch);
      else
        findVector<3>(search, hay, last, batch);
#else
      findScalar(search, hay, last, batch);
#endif
      break;
  }
  return batch.count;
}

OccurrenceCount countOccurrences(const PreparedSearch& search, const char* hay, size_t length,
                                 size_t from) {
  const size_t n = search.needle.size();
#ifdef PERMUTIX_HAVE_AVX2_PATH
  if (search.method == SearchMethod::vector && search.probesAreExact && !search.canOverlapItself) {
    if (length < n || from > length - n) return {0, from};
    if (search.vectorProbes == 1) return countDisjointVector<1>(search, hay, length - n, from);
    if (search.vectorProbes == 2) return countDisjointVector<2>(search, hay, length - n, from);
    return countDisjointVector<3>(search, hay, length - n, from);
  }
#endif
  OccurrenceCount result{0, from};
  size_t found[512];
  for (;;) {
    size_t count = findOccurrences(search, hay, length, result.end, found, 512);
    if (count == 0) return result;
    result.count += count;
    result.end = found[count - 1] + n;
  }
}

}  // namespace permutix
