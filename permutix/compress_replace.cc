#include "permutix/compress_replace.h"

#include <algorithm>
#include <cstdint>

#include "permutix/cpu_features.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define PERMUTIX_HAVE_COMPRESS_PATH 1
// What the pass is compiled for (avx512f brings avx2 and popcnt with it).
#define PERMUTIX_COMPRESS_TARGET "avx2,popcnt,avx512f,avx512bw,avx512vl,avx512vbmi2"
#endif

namespace permutix {

namespace {

// The pass costs the same at any density; the sparse method, which copies
// nothing between occurrences, is cheaper where they are far apart. So the
// pass gives way in a stretch of kWindow bytes that holds fewer than
// kWindow / kSparsest occurrences; the filter then chooses again.
constexpr size_t kWindow = 4096;
constexpr size_t kSparsest = 1024;

#ifdef PERMUTIX_HAVE_COMPRESS_PATH
// Bit i set: the byte at step + i is byte j of an occurrence, where
// `starts` holds the occurrences that start in the step and `before` those
// of the step before.
__attribute__((target(PERMUTIX_COMPRESS_TARGET), always_inline)) inline uint64_t byteOfOccurrences(
    uint64_t starts, uint64_t before, unsigned j) {
  return j == 0 ? starts : starts << j | before >> (64 - j);
}

// What a pass carries from one step to the next.
struct CompressState {
  size_t written = 0;
  uint64_t replaced = 0;
  uint64_t before = 0;  // the occurrences that started in the step before
};

// One step: the start positions [step, step + 64), of which only those in
// `inside` count (all but the first step's take every one). The needle is
// the N bytes compared, so their agreement is exact, and since no
// occurrence can overlap another, every agreement from the pass's start on
// is an occurrence. Byte j < M of each occurrence takes the replacement's
// byte j, bytes j >= M are dropped; an occurrence that begins in a step
// reaches into the next by up to N - 1 bytes, whose share the next step
// takes through `before`. The whole step is one 512-bit register: two
// 256-bit halves, each compressed and stored on its own, took 7-27% more
// time in five of six workloads measured (11% less only with occurrences
// some 3 KiB apart, where the pass seldom runs).
template <unsigned N, unsigned M, bool Whole>
__attribute__((target(PERMUTIX_COMPRESS_TARGET), always_inline)) inline void compressStep(
    const char* hay, size_t step, uint64_t inside, const __m512i* want, const __m512i* with,
    char* out, CompressState& state) {
  __m512i bytes = _mm512_loadu_si512(hay + step);
  uint64_t starts = _mm512_cmpeq_epi8_mask(bytes, want[0]);
  for (unsigned j = 1; j < N; ++j)
    starts &= _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(hay + step + j), want[j]);
  if constexpr (!Whole) starts &= inside;
  uint64_t drop = 0;
  for (unsigned j = 0; j < N; ++j) {
    const uint64_t at = byteOfOccurrences(starts, state.before, j);
    if (j < M)
      bytes = _mm512_mask_mov_epi8(bytes, at, with[j]);
    else
      drop |= at;
  }
  uint64_t keep = ~drop;
  if constexpr (!Whole) keep &= inside;
  _mm512_storeu_si512(out + state.written, _mm512_maskz_compress_epi8(keep, bytes));
  state.written += static_cast<size_t>(__builtin_popcountll(keep));
  state.replaced += static_cast<uint64_t>(__builtin_popcountll(starts));
  state.before = starts;
}

// The pass: a first step that may begin before `from`, then steps two at a
// time, each pair's room and density checked once, then single steps for
// what is left.
template <unsigned N, unsigned M>
__attribute__((target(PERMUTIX_COMPRESS_TARGET))) DenseRun compressVector(
    const PreparedSearch& search, const char* hay, size_t length, size_t from,
    std::string_view replacement, char* out, size_t room) {
  static_assert(M <= N && N <= 3);
  __m512i want[N];
  for (unsigned j = 0; j < N; ++j) want[j] = _mm512_set1_epi8(search.needle[j]);
  __m512i with[M > 0 ? M : 1];
  for (unsigned j = 0; j < M; ++j) with[j] = _mm512_set1_epi8(replacement[j]);
  DenseRun result;
  result.consumed = from;
  CompressState state;
  // Steps begin where the loads of the bytes are aligned to 64, so that
  // fewer of them split across two cache lines; the first step's positions
  // before `from` are left out of it. A step writes at most 64 bytes; after
  // it, the N of an occurrence it leaves unfinished still fit.
  const size_t lead = reinterpret_cast<uintptr_t>(hay + from) % 64;
  size_t step = lead <= from ? from - lead : from;
  if (length - step < 64 + N - 1) return result;
  if (room < 64 + N) {
    result.outOfRoom = true;
    return result;
  }
  compressStep<N, M, false>(hay, step, ~uint64_t{0} << (from - step), want, with, out, state);
  step += 64;
  size_t windowEnd = step + kWindow;
  uint64_t replacedBeforeWindow = 0;
  bool sparse = false;
  for (; length - step >= 128 + N - 1 && room - state.written >= 128 + N; step += 128) {
    if (step >= windowEnd) {
      if (state.replaced - replacedBeforeWindow < kWindow / kSparsest) {
        sparse = true;
        break;
      }
      windowEnd += kWindow;
      replacedBeforeWindow = state.replaced;
    }
    compressStep<N, M, true>(hay, step, 0, want, with, out, state);
    compressStep<N, M, true>(hay, step + 64, 0, want, with, out, state);
  }
  for (; !sparse && length - step >= 64 + N - 1; step += 64) {
    if (room - state.written < 64 + N) {
      result.outOfRoom = true;
      break;
    }
    compressStep<N, M, true>(hay, step, 0, want, with, out, state);
  }
  // An occurrence that began in the last step taken, k of its bytes there,
  // ends past it: the rest of its replacement is written and its bytes are
  // passed over.
  size_t next = step;
  if constexpr (N >= 2) {
    const uint64_t unfinished = state.before >> (64 - (N - 1));
    if (unfinished != 0) {
      const unsigned k = N - 1 - static_cast<unsigned>(63 - __builtin_clzll(unfinished));
      for (unsigned j = k; j < M; ++j) out[state.written++] = replacement[j];
      next += N - k;
    }
  }
  result.consumed = next;
  result.produced = state.written;
  result.replaced = state.replaced;
  return result;
}
#endif

}  // namespace

bool canCompressReplace(const PreparedSearch& search, std::string_view replacement) {
#ifdef PERMUTIX_HAVE_COMPRESS_PATH
  return search.method == SearchMethod::vector && search.probesAreExact &&
         !search.canOverlapItself && replacement.size() <= search.needle.size() &&
         cpuHasAll(cpuFeaturesNamed(PERMUTIX_COMPRESS_TARGET));
#else
  (void)search, (void)replacement;
  return false;
#endif
}

DenseRun compressReplace(const PreparedSearch& search, const char* hay, size_t length, size_t from,
                         std::string_view replacement, char* out, size_t room) {
#ifdef PERMUTIX_HAVE_COMPRESS_PATH
  const size_t n = search.needle.size(), m = replacement.size();
  auto pass = compressVector<1, 0>;
  if (n == 1) pass = m == 0 ? compressVector<1, 0> : compressVector<1, 1>;
  if (n == 2)
    pass = m == 0 ? compressVector<2, 0> : m == 1 ? compressVector<2, 1> : compressVector<2, 2>;
  if (n == 3)
    pass = m == 0   ? compressVector<3, 0>
           : m == 1 ? compressVector<3, 1>
           : m == 2 ? compressVector<3, 2>
                    : compressVector<3, 3>;
  return pass(search, hay, length, from, replacement, out, room);
#else
  (void)search, (void)hay, (void)length, (void)replacement, (void)out, (void)room;
  DenseRun none;
  none.consumed = from;
  return none;
#endif
}

}  // namespace permutix
