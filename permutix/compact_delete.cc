#include "permutix/compact_delete.h"

#include <cstdint>
#include <cstring>

#include "permutix/cpu_features.h"
#include "permutix/vector_probes.h"

#ifdef PERMUTIX_HAVE_AVX2_PATH
#include <cpuid.h>
// What the pass is compiled for.
#define PERMUTIX_COMPACT_TARGET "avx2,bmi,bmi2,popcnt"
#endif

namespace permutix {

namespace {

// The pass costs the same at any density, the copying pass less where
// occurrences are farther apart than about 28 bytes on average (measured).
// So the pass gives way in a stretch of kWindow bytes that holds fewer than
// kWindow / kSparsest occurrences; the filter then chooses again.
constexpr size_t kWindow = 1024;
constexpr size_t kSparsest = 32;

#ifdef PERMUTIX_HAVE_AVX2_PATH
// The bytes of hay[pos, pos + 32) to keep, all ones, where `starts` holds
// the occurrences that start at those positions and `before` those of the
// 32 positions before: a byte goes where an occurrence starts on it or on
// one of the n - 1 bytes before it.
template <int Probes>
__attribute__((target("avx2"), always_inline)) inline __m256i keptBytes(__m256i starts,
                                                                        __m256i before) {
  __m256i drop = starts;
  if constexpr (Probes >= 2) {
    // The 32 bytes from one before pos: the last of `before`, then `starts`.
    const __m256i across = _mm256_permute2x128_si256(before, starts, 0x21);
    drop = _mm256_or_si256(drop, _mm256_alignr_epi8(starts, across, 15));
    if constexpr (Probes >= 3) drop = _mm256_or_si256(drop, _mm256_alignr_epi8(starts, across, 14));
  }
  return _mm256_xor_si256(drop, _mm256_set1_epi8(-1));
}

// Packs the kept bytes of hay[at, at + 8) (`keep` has all ones in those
// bytes) to `out`; 8 bytes are stored, the kept ones first.
__attribute__((target("bmi2"), always_inline)) inline void packWord(const char* at, uint64_t keep,
                                                                    char* out) {
  uint64_t word;
  std::memcpy(&word, at, 8);
  const uint64_t packed = _pext_u64(word, keep);
  std::memcpy(out, &packed, 8);
}

// What a step needs of the 64 positions it handles: the bytes to keep, all
// ones, and where occurrences start, one bit a position.
struct StepMasks {
  __m256i keep0, keep1;  // of the first and the last 32 positions
  __m256i starts1;       // the last 32 positions' starts, for the next step
  uint64_t startBits;
};

template <int Probes>
__attribute__((target("avx2"), always_inline)) inline StepMasks stepMasks(
    const VectorProbes& probes, size_t pos, __m256i startsBefore) {
  const __m256i starts0 = agreeingLanes<Probes>(probes, pos);
  const __m256i starts1 = agreeingLanes<Probes>(probes, pos + 32);
  return StepMasks{keptBytes<Probes>(starts0, startsBefore), keptBytes<Probes>(starts1, starts0),
                   starts1,
                   static_cast<uint32_t>(_mm256_movemask_epi8(starts0)) |
                       uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(starts1))} << 32};
}

// Each step handles the start positions [step, step + 64). The probes
// cover the needle, so their agreement is exact, and since no occurrence
// can overlap another, every agreement from `from` on is an occurrence. The
// bytes to keep are a vector, whose 64-bit parts are the pext masks of the
// words; each word's packed bytes go where the kept bytes of the words
// before it end, counted from the keep bits without a chain from word to
// word. The keep bits come from the start bits, shifted by the needle's
// bytes, with those of an occurrence that began in the step before as
// `carry`. The next step's masks are made before this step's words are
// packed, so that their loads and compares overlap the packing.
template <int Probes>
__attribute__((target(PERMUTIX_COMPACT_TARGET))) DenseRun compactDeleteVector(
    const PreparedSearch& search, const char* hay, size_t length, size_t from, char* out,
    size_t room) {
  const VectorProbes probes = makeVectorProbes(search, hay);
  constexpr unsigned n = Probes;
  DenseRun result;
  result.consumed = from;
  if (length - from < 64 + n - 1) return result;
  size_t written = 0;
  uint64_t replaced = 0;
  uint64_t carry = 0;  // bytes at the step's start that belong to an occurrence
  size_t windowEnd = from + kWindow;
  uint64_t replacedBeforeWindow = 0;
  size_t step = from;
  StepMasks masks = stepMasks<Probes>(probes, step, _mm256_setzero_si256());
  alignas(32) uint64_t keep[8];
  for (;;) {
    if (room - written < 64) {
      result.outOfRoom = true;
      break;
    }
    if (step >= windowEnd) {
      if (replaced - replacedBeforeWindow < kWindow / kSparsest) break;
      windowEnd += kWindow;
      replacedBeforeWindow = replaced;
    }
    const uint64_t starts = masks.startBits;
    uint64_t drop = starts | carry;
    carry = 0;
    if constexpr (n >= 2) {
      drop |= starts << 1;
      carry |= starts >> 63;
    }
    if constexpr (n >= 3) {
      drop |= starts << 2;
      carry |= starts >> 62;
    }
    const uint64_t keepBits = ~drop;
    replaced += static_cast<uint64_t>(__builtin_popcountll(starts));
    _mm256_store_si256(reinterpret_cast<__m256i*>(keep), masks.keep0);
    _mm256_store_si256(reinterpret_cast<__m256i*>(keep + 4), masks.keep1);
    const bool last = length - step < 128 + n - 1;
    if (!last) masks = stepMasks<Probes>(probes, step + 64, masks.starts1);
    char* to = out + written;
    packWord(hay + step, keep[0], to);
#pragma GCC unroll 7
    for (unsigned i = 1; i < 8; ++i)
      packWord(hay + step + 8 * i, keep[i], to + __builtin_popcountll(_bzhi_u64(keepBits, 8 * i)));
    written += static_cast<size_t>(__builtin_popcountll(keepBits));
    step += 64;
    if (last) break;
  }
  // An occurrence that began in the last step ends past it; the bytes it
  // has there are deleted by moving on past them.
  result.consumed = step + static_cast<size_t>(__builtin_popcountll(carry));
  result.produced = written;
  result.replaced = replaced;
  return result;
}

bool pextIsFastHere() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(0, &eax, &ebx, &ecx, &edx) == 0) return false;
  char vendor[12];
  std::memcpy(vendor, &ebx, 4);
  std::memcpy(vendor + 4, &edx, 4);
  std::memcpy(vendor + 8, &ecx, 4);
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
  return pextIsFast(std::string_view(vendor, sizeof vendor), processorFamily(eax));
}
#endif

}  // namespace

unsigned processorFamily(unsigned signature) {
  const unsigned base = (signature >> 8) & 0xf;
  return base == 0xf ? base + ((signature >> 20) & 0xff) : base;
}

bool pextIsFast(std::string_view vendor, unsigned family) {
  if (vendor == "GenuineIntel") return true;
  // Zen 3 and later; Zen 1 and 2 (0x17) and Hygon's (0x18) microcode it.
  if (vendor == "AuthenticAMD") return family >= 0x19;
  return false;  // unknown: the copying pass is never slow
}

bool canCompactDelete(const PreparedSearch& search) {
#ifdef PERMUTIX_HAVE_AVX2_PATH
  return search.method == SearchMethod::vector && search.probesAreExact &&
         !search.canOverlapItself && cpuHasAll(cpuFeaturesNamed(PERMUTIX_COMPACT_TARGET));
#else
  (void)search;
  return false;
#endif
}

bool compactDeleteIsFast(const PreparedSearch& search) {
#ifdef PERMUTIX_HAVE_AVX2_PATH
  static const bool fast = pextIsFastHere();
  return fast && canCompactDelete(search);
#else
  (void)search;
  return false;
#endif
}

DenseRun compactDelete(const PreparedSearch& search, const char* hay, size_t length, size_t from,
                       char* out, size_t room) {
#ifdef PERMUTIX_HAVE_AVX2_PATH
  if (search.vectorProbes == 1) return compactDeleteVector<1>(search, hay, length, from, out, room);
  if (search.vectorProbes == 2) return compactDeleteVector<2>(search, hay, length, from, out, room);
  return compactDeleteVector<3>(search, hay, length, from, out, room);
#else
  (void)search, (void)hay, (void)length, (void)out, (void)room;
  DenseRun none;
  none.consumed = from;
  return none;
#endif
}

}  // namespace permutix
