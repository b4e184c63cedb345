#include "permutix/dense_replace.h"

#include <type_traits>

#include "permutix/cpu_features.h"
#include "permutix/vector_probes.h"

// What the two passes are compiled for (avx2 brings popcnt with it): the
// copying pass needs LZCNT besides.
#define PERMUTIX_DENSE_TARGET "avx2,bmi,popcnt"
#define PERMUTIX_COPYING_TARGET "avx2,bmi,lzcnt,popcnt"

namespace permutix {

namespace {

// Steps without an occurrence after which the dense method gives way.
constexpr unsigned kStepsWithoutOccurrence = 64;

#ifdef PERMUTIX_HAVE_AVX2_PATH
__attribute__((target("avx2"), always_inline)) inline void copy32(char* to, const char* from) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to),
                      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)));
}

// Takes the first occurrence of a step's `mask`: copies the run before it
// and writes the replacement. With no occurrence the run reaches the step's
// end and nothing is replaced: the same code either way, so no branch
// guesses whether there is one. (Only for the first: after an occurrence
// that reaches past the step's end, "the step's end" lies behind `next`.)
template <bool Deleting>
__attribute__((target(PERMUTIX_DENSE_TARGET), always_inline)) inline void takeWithoutBranch(
    unsigned mask, size_t step, const char* hay, size_t n, const char* with, size_t m, char* out,
    size_t& next, size_t& written) {
  const bool hit = mask != 0;
  const size_t at = step + static_cast<size_t>(__builtin_ctzll(mask | (uint64_t{1} << 32)));
  copy32(out + written, hay + next);
  written += at - next;
  if constexpr (!Deleting) {
    copy32(out + written, with);
    written += hit ? m : 0;
  }
  next = hit ? at + n : at;
}

// Each step handles the start positions [step, step + 32). At its start the
// next byte to copy, `next`, lies in [step, step + n): the needle cannot
// overlap itself, so no occurrence starts inside the one before it, and
// every run between two occurrences, or from one to the step's end, is at
// most 32 bytes: one wide copy each, whose excess the next copy overwrites.
// The first occurrence of a step is handled without a branch (a step holds
// one or none about equally often where they are ~30 bytes apart); further
// ones loop.
template <int Probes, bool Deleting>
__attribute__((target(PERMUTIX_DENSE_TARGET))) DenseRun replaceDenseVector(
    const PreparedSearch& search, const char* hay, size_t length, size_t from,
    std::string_view replacement, char* out, size_t room) {
  const VectorProbes probes = makeVectorProbes(search, hay);
  const size_t n = search.needle.size();
  const size_t m = replacement.size();
  const char* const with = replacement.data();
  // The most one step writes: its 32 positions and the needle's tail, and a
  // replacement for each position.
  const size_t stepRoom = 32 + n + 32 * m;
  DenseRun result;
  size_t next = from;
  size_t written = 0;
  uint64_t replaced = 0;
  unsigned stepsWithout = 0;
  size_t step = from;
  for (; length - step >= 32 + n - 1; step += 32) {
    if (room - written < stepRoom) {
      result.outOfRoom = true;
      break;
    }
    if (stepsWithout > kStepsWithoutOccurrence) break;
    unsigned mask = candidateMask<Probes>(probes, step);
    replaced += static_cast<unsigned>(__builtin_popcount(mask));
    stepsWithout = mask != 0 ? 0 : stepsWithout + 1;
    takeWithoutBranch<Deleting>(mask, step, hay, n, with, m, out, next, written);
    mask &= mask - 1;
    while (mask != 0) {
      const size_t at = step + static_cast<size_t>(__builtin_ctz(mask));
      copy32(out + written, hay + next);
      written += at - next;
      if constexpr (!Deleting) {
        copy32(out + written, with);
        written += m;
      }
      next = at + n;
      mask &= mask - 1;
    }
    // The rest of the step, if the last occurrence did not reach past it.
    const size_t end = step + 32;
    copy32(out + written, hay + next);
    const size_t rest = end > next ? end - next : 0;
    written += rest;
    next += rest;
  }
  result.consumed = next;
  result.produced = written;
  result.replaced = replaced;
  return result;
}

__attribute__((target("avx2"), always_inline)) inline void copy64(char* to, const char* from) {
  copy32(to, from);
  copy32(to + 32, from + 32);
}

// Bit i set: an occurrence may start at step + i, for i in [0, 64).
template <int Probes>
__attribute__((target("avx2"), always_inline)) inline uint64_t stepMask(const VectorProbes& probes,
                                                                        size_t step) {
  return candidateMask<Probes>(probes, step) | uint64_t{candidateMask<Probes>(probes, step + 32)}
                                                   << 32;
}

// One step of replaceCopyingVector: the start positions [step, step + 64),
// where `mask` (stepMask) has occurrences.
// `covered` is where the bytes already written at the present shift end;
// it is at least `step`, so one copy of 64 bytes from it reaches any
// position of the step.
template <int Probes, bool Deleting>
__attribute__((target(PERMUTIX_COPYING_TARGET), always_inline)) inline void takeCopyingStep(
    uint64_t mask, const char* hay, size_t step, __m256i with, __m256i withLanes, size_t m,
    ptrdiff_t grow, char*& shifted, size_t& next, size_t& covered, uint64_t& replaced,
    unsigned& stepsWithout) {
  constexpr size_t n = Probes;
  if (mask == 0) {
    if (covered < step + 64) {
      copy64(shifted + covered, hay + covered);
      covered += 64;
    }
    next = step + 64;
    ++stepsWithout;
    return;
  }
  replaced += static_cast<unsigned>(__builtin_popcountll(mask));
  stepsWithout = 0;
  // Where the last occurrence ends.
  const size_t lastEnd = step + 63 + n - static_cast<size_t>(_lzcnt_u64(mask));
  size_t at = step + static_cast<size_t>(_tzcnt_u64(mask));
  // The run before the first occurrence; where runs are shorter than the
  // 96 bytes copied after each occurrence, it is already written.
  if (covered < at) copy64(shifted + covered, hay + covered);
  do {
    at = step + static_cast<size_t>(_tzcnt_u64(mask));
    // The replacement and what follows it in one store: the 32 bytes that
    // belong from `at` on, loaded from where those after the replacement
    // lie in the input, the replacement blended into the first m.
    __m256i head = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hay + at + n - m));
    if constexpr (!Deleting) head = _mm256_blendv_epi8(head, with, withLanes);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(shifted + at), head);
    shifted += grow;
    copy64(shifted + at + n + 32 - m, hay + at + n + 32 - m);
    mask = _blsr_u64(mask);
  } while (mask != 0);
  covered = at + n + 96 - m;
  next = lastEnd > step + 64 ? lastEnd : step + 64;
}

// Occurrences tens to hundreds of bytes apart, 64 start positions per step.
// A byte outside the occurrences goes to the output at its own position
// plus a shift that moves by m - n at each occurrence (`shifted` is the
// output with that shift applied). So at each occurrence the replacement
// and the 96 - m bytes that follow are written in three stores of 32, all
// at their places: what a store writes past the next occurrence is later
// written over with the right bytes. Only a run longer than that needs a
// copy of its own, of 64 bytes once a step, from where the bytes written
// end. No run is copied in a loop of its own, so where occurrences come at
// most once a step and the runs between them are shorter than 96 bytes,
// as lines of text are, nothing is left to guess but how many steps pass
// without one. The shift is the only thing carried from one step to the
// next through arithmetic. The needle's length is `Probes`: the probes
// cover all of it. Gives way to the sparse method after kLongRun bytes
// without an occurrence.
template <int Probes, bool Deleting>
__attribute__((target(PERMUTIX_COPYING_TARGET))) DenseRun replaceCopyingVector(
    const PreparedSearch& search, const char* hay, size_t length, size_t from,
    std::string_view replacement, char* out, size_t room) {
  const VectorProbes probes = makeVectorProbes(search, hay);
  constexpr size_t n = Probes;
  const size_t m = replacement.size();
  const ptrdiff_t grow = static_cast<ptrdiff_t>(m) - static_cast<ptrdiff_t>(n);
  const __m256i with = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(replacement.data()));
  // The lanes of a store that take the replacement: its first m.
  const __m256i withLanes = _mm256_cmpgt_epi8(
      _mm256_set1_epi8(static_cast<char>(m)),
      _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                       22, 23, 24, 25, 26, 27, 28, 29, 30, 31));
  // The most one step can write past what is produced when it begins: the
  // 96-byte copy after an occurrence at its end, the needle's length, and a
  // replacement for each position.
  const size_t stepRoom = 160 + n + 64 * m;
  constexpr unsigned kStepsBeforeLongRun = kLongRun / 64;
  char* shifted = out - from;
  size_t next = from;  // the first byte not yet handled; in [step, step + n)
  size_t covered = from;
  uint64_t replaced = 0;
  unsigned stepsWithout = 0;
  DenseRun result;
  result.consumed = from;
  // The store of a replacement loads from m - n bytes before the occurrence's
  // end; so close to the block's start the sparse method writes what
  // follows. (`from` lies past a first batch of occurrences: this is rare.)
  if (from + n < m) return result;
  // Two steps at a time, checked once. Each step's mask is made four steps
  // before it is taken: whether a step holds an occurrence is then known
  // early, and a wrong guess costs less (the pass some 15% faster than with
  // the mask made where it is taken). So the masks read up to 384 + n - 2
  // bytes from a pair's start; the copy after an occurrence at a step's
  // last position reads up to 160 + n.
  // Steps begin where the loads of the first probe are aligned to 32
  // bytes, none of them then split across two cache lines (the pass is
  // some 8% faster); the first step's positions before `from` are left
  // out of its mask.
  const size_t lead = reinterpret_cast<uintptr_t>(probes.at0 + from) % 32;
  const size_t start = lead <= from ? from - lead : from;
  const uint64_t keep = ~uint64_t{0} << (from - start);
  const bool anyPair = length - start >= 384 + n;
  uint64_t mask0 = anyPair ? stepMask<Probes>(probes, start) & keep : 0;
  uint64_t mask1 = anyPair ? stepMask<Probes>(probes, start + 64) : 0;
  uint64_t mask2 = anyPair ? stepMask<Probes>(probes, start + 128) : 0;
  uint64_t mask3 = anyPair ? stepMask<Probes>(probes, start + 192) : 0;
  for (size_t step = start; length - step >= 384 + n; step += 128) {
    const size_t produced = static_cast<size_t>(shifted + next - out);
    if (room - produced < 2 * stepRoom) {
      result.outOfRoom = true;
      break;
    }
    if (stepsWithout >= kStepsBeforeLongRun) break;  // the sparse method writes long runs
    const uint64_t mask4 = stepMask<Probes>(probes, step + 256);
    takeCopyingStep<Probes, Deleting>(mask0, hay, step, with, withLanes, m, grow, shifted, next,
                                      covered, replaced, stepsWithout);
    const uint64_t mask5 = stepMask<Probes>(probes, step + 320);
    takeCopyingStep<Probes, Deleting>(mask1, hay, step + 64, with, withLanes, m, grow, shifted,
                                      next, covered, replaced, stepsWithout);
    mask0 = mask2;
    mask1 = mask3;
    mask2 = mask4;
    mask3 = mask5;
  }
  result.consumed = next;
  result.produced = static_cast<size_t>(shifted + next - out);
  result.replaced = replaced;
  return result;
}
// Both passes are compiled for each needle length (the probes cover the
// whole needle, so its length is their number) and apart for deleting, the
// commonest dense use, where no replacement is written: this runs the one
// that fits a call. `pass` takes the two as compile-time constants.
template <typename Pass>
DenseRun forNeedle(const PreparedSearch& search, bool deleting, Pass pass) {
  using std::integral_constant;
  if (deleting) {
    if (search.vectorProbes == 1) return pass(integral_constant<int, 1>{}, std::true_type{});
    if (search.vectorProbes == 2) return pass(integral_constant<int, 2>{}, std::true_type{});
    return pass(integral_constant<int, 3>{}, std::true_type{});
  }
  if (search.vectorProbes == 1) return pass(integral_constant<int, 1>{}, std::false_type{});
  if (search.vectorProbes == 2) return pass(integral_constant<int, 2>{}, std::false_type{});
  return pass(integral_constant<int, 3>{}, std::false_type{});
}
#else
// Without the vector path neither pass is ever chosen.
DenseRun nothingDone(size_t from) {
  DenseRun none;
  none.consumed = from;
  return none;
}
#endif

}  // namespace

DenseRun replaceCopying(const PreparedSearch& search, const char* hay, size_t length, size_t from,
                        std::string_view replacement, char* out, size_t room) {
#ifdef PERMUTIX_HAVE_AVX2_PATH
  return forNeedle(search, replacement.empty(), [&](auto probes, auto deleting) {
    return replaceCopyingVector<decltype(probes)::value, decltype(deleting)::value>(
        search, hay, length, from, replacement, out, room);
  });
#else
  (void)search, (void)hay, (void)length, (void)replacement, (void)out, (void)room;
  return nothingDone(from);
#endif
}

#ifdef PERMUTIX_HAVE_AVX2_PATH
namespace {

bool suitsBothPasses(const PreparedSearch& search, std::string_view replacement) {
  return search.method == SearchMethod::vector && search.probesAreExact &&
         !search.canOverlapItself && replacement.size() <= 32;
}

}  // namespace
#endif

bool canReplaceDense(const PreparedSearch& search, std::string_view replacement) {
#ifdef PERMUTIX_HAVE_AVX2_PATH
  return suitsBothPasses(search, replacement) && cpuHasAll(cpuFeaturesNamed(PERMUTIX_DENSE_TARGET));
#else
  (void)search, (void)replacement;
  return false;
#endif
}

bool canReplaceCopying(const PreparedSearch& search, std::string_view replacement) {
#ifdef PERMUTIX_HAVE_AVX2_PATH
  return suitsBothPasses(search, replacement) &&
         cpuHasAll(cpuFeaturesNamed(PERMUTIX_COPYING_TARGET));
#else
  (void)search, (void)replacement;
  return false;
#endif
}

DenseRun replaceDense(const PreparedSearch& search, const char* hay, size_t length, size_t from,
                      std::string_view replacement, char* out, size_t room) {
#ifdef PERMUTIX_HAVE_AVX2_PATH
  return forNeedle(search, replacement.empty(), [&](auto probes, auto deleting) {
    return replaceDenseVector<decltype(probes)::value, decltype(deleting)::value>(
        search, hay, length, from, replacement, out, room);
  });
#else
  (void)search, (void)hay, (void)length, (void)replacement, (void)out, (void)room;
  return nothingDone(from);
#endif
}

}  // namespace permutix
