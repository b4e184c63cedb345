#include "permutix/byte_map.h"

#include "permutix/cpu_features.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define PERMUTIX_HAVE_AVX2_PATH 1
// What the vector loop is compiled for (avx2 brings popcnt with it).
#define PERMUTIX_BYTE_MAP_TARGET "avx2,popcnt"
#endif

namespace permutix {

namespace {

uint64_t mapBytesScalar(char* block, size_t length, char from, char to) {
  uint64_t count = 0;
  for (size_t i = 0; i < length; ++i) {
    bool hit = block[i] == from;
    count += hit;
    block[i] = hit ? to : block[i];
  }
  return count;
}

#ifdef PERMUTIX_HAVE_AVX2_PATH
// Four vectors at a time, each stored whether it changed or not, and the
// hits added up in byte lanes (a hit is all ones, -1) instead of a mask and
// a count per vector: where the byte is common, as blanks are, every
// vector holds one anyway, and a branch or a mask per vector only costs.
// 63 rounds of four fit in a byte lane before the lanes are added up.
__attribute__((target(PERMUTIX_BYTE_MAP_TARGET))) uint64_t mapBytesAvx2(char* block, size_t length,
                                                                        char from, char to) {
  const __m256i fromBytes = _mm256_set1_epi8(from);
  const __m256i toBytes = _mm256_set1_epi8(to);
  const __m256i zero = _mm256_setzero_si256();
  constexpr int kRoundsPerByteSum = 63;
  __m256i sums = zero;  // four 64-bit counts
  size_t i = 0;
  while (length - i >= 128) {
    __m256i lanes = zero;  // minus the hits in each byte lane
    for (int round = 0; round < kRoundsPerByteSum && length - i >= 128; ++round, i += 128) {
      __m256i* at = reinterpret_cast<__m256i*>(block + i);
      const __m256i a = _mm256_loadu_si256(at);
      const __m256i b = _mm256_loadu_si256(at + 1);
      const __m256i c = _mm256_loadu_si256(at + 2);
      const __m256i d = _mm256_loadu_si256(at + 3);
      const __m256i hitA = _mm256_cmpeq_epi8(a, fromBytes);
      const __m256i hitB = _mm256_cmpeq_epi8(b, fromBytes);
      const __m256i hitC = _mm256_cmpeq_epi8(c, fromBytes);
      const __m256i hitD = _mm256_cmpeq_epi8(d, fromBytes);
      _mm256_storeu_si256(at, _mm256_blendv_epi8(a, toBytes, hitA));
      _mm256_storeu_si256(at + 1, _mm256_blendv_epi8(b, toBytes, hitB));
      _mm256_storeu_si256(at + 2, _mm256_blendv_epi8(c, toBytes, hitC));
      _mm256_storeu_si256(at + 3, _mm256_blendv_epi8(d, toBytes, hitD));
      lanes = _mm256_add_epi8(
          lanes, _mm256_add_epi8(_mm256_add_epi8(hitA, hitB), _mm256_add_epi8(hitC, hitD)));
    }
    sums = _mm256_add_epi64(sums, _mm256_sad_epu8(_mm256_sub_epi8(zero, lanes), zero));
  }
  const uint64_t count = static_cast<uint64_t>(_mm256_extract_epi64(sums, 0)) +
                         static_cast<uint64_t>(_mm256_extract_epi64(sums, 1)) +
                         static_cast<uint64_t>(_mm256_extract_epi64(sums, 2)) +
                         static_cast<uint64_t>(_mm256_extract_epi64(sums, 3));
  return count + mapBytesScalar(block + i, length - i, from, to);
}
#endif

}  // namespace

bool mapBytesByVector(bool allowVector) {
#ifdef PERMUTIX_HAVE_AVX2_PATH
  return allowVector && cpuHasAll(cpuFeaturesNamed(PERMUTIX_BYTE_MAP_TARGET));
#else
  (void)allowVector;
  return false;
#endif
}

uint64_t mapBytes(char* block, size_t length, char from, char to, bool allowVector) {
#ifdef PERMUTIX_HAVE_AVX2_PATH
  if (mapBytesByVector(allowVector)) return mapBytesAvx2(block, length, from, to);
#else
  (void)allowVector;
#endif
  return mapBytesScalar(block, length, from, to);
}

}  // namespace permutix
