// The candidate test of the vector search: a needle's chosen bytes compared
// at their offsets across 32 start positions at once. Shared by the search
// and the dense replacer, which both walk a block in steps of 32.
#pragma once

#include "permutix/byte_search.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define PERMUTIX_HAVE_AVX2_PATH 1
#endif

namespace permutix {

#ifdef PERMUTIX_HAVE_AVX2_PATH
struct VectorProbes {
  const char* at0;  // hay shifted by each probe offset
  const char* at1;
  const char* at2;
  __m256i want0;  // the needle's byte at that offset, in every lane
  __m256i want1;
  __m256i want2;
  char rare;      // the needle's byte at the first offset
  bool wideSkip;  // PreparedSearch::wideSkip
};

__attribute__((target("avx2"))) inline VectorProbes makeVectorProbes(const PreparedSearch& search,
                                                                     const char* hay) {
  const size_t* offsets = search.probeOffsets;
  return VectorProbes{hay + offsets[0],
                      hay + offsets[1],
                      hay + offsets[2],
                      _mm256_set1_epi8(search.needle[offsets[0]]),
                      _mm256_set1_epi8(search.needle[offsets[1]]),
                      _mm256_set1_epi8(search.needle[offsets[2]]),
                      search.needle[offsets[0]],
                      search.wideSkip};
}

__attribute__((target("avx2"), always_inline)) inline __m256i bytesEqual(const char* at,
                                                                         __m256i want) {
  return _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), want);
}

// Lane i all ones: the first `Probes` probes agree for a candidate starting
// at pos + i.
template <int Probes>
__attribute__((target("avx2"), always_inline)) inline __m256i agreeingLanes(
    const VectorProbes& probes, size_t pos) {
  __m256i all = bytesEqual(probes.at0 + pos, probes.want0);
  if constexpr (Probes >= 2)
    all = _mm256_and_si256(all, bytesEqual(probes.at1 + pos, probes.want1));
  if constexpr (Probes >= 3)
    all = _mm256_and_si256(all, bytesEqual(probes.at2 + pos, probes.want2));
  return all;
}

// Bit i set: the first `Probes` probes agree for a candidate starting at
// pos + i.
template <int Probes>
__attribute__((target("avx2"), always_inline)) inline unsigned candidateMask(
    const VectorProbes& probes, size_t pos) {
  return static_cast<unsigned>(_mm256_movemask_epi8(agreeingLanes<Probes>(probes, pos)));
}

// Whether any of the 128 candidates from pos on has all `Probes` probes
// agreeing: one test for four steps.
template <int Probes>
__attribute__((target("avx2"), always_inline)) inline bool anyCandidateIn128(
    const VectorProbes& probes, size_t pos) {
  const __m256i any = _mm256_or_si256(
      _mm256_or_si256(agreeingLanes<Probes>(probes, pos), agreeingLanes<Probes>(probes, pos + 32)),
      _mm256_or_si256(agreeingLanes<Probes>(probes, pos + 64),
                      agreeingLanes<Probes>(probes, pos + 96)));
  return _mm256_testz_si256(any, any) == 0;
}

#endif

}  // namespace permutix
