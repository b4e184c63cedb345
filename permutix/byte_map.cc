#include "permutix/byte_map.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define PERMUTIX_HAVE_AVX2_PATH 1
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
__attribute__((target("avx2"))) uint64_t mapBytesAvx2(char* block, size_t length, char from,
                                                      char to) {
  const __m256i fromBytes = _mm256_set1_epi8(from);
  const __m256i toBytes = _mm256_set1_epi8(to);
  uint64_t count = 0;
  size_t i = 0;
  for (; length - i >= 32; i += 32) {
    __m256i* at = reinterpret_cast<__m256i*>(block + i);
    __m256i bytes = _mm256_loadu_si256(at);
    __m256i hits = _mm256_cmpeq_epi8(bytes, fromBytes);
    unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(hits));
    if (mask == 0) continue;
    count += static_cast<uint64_t>(__builtin_popcount(mask));
    _mm256_storeu_si256(at, _mm256_blendv_epi8(bytes, toBytes, hits));
  }
  return count + mapBytesScalar(block + i, length - i, from, to);
}
#endif

}  // namespace

uint64_t mapBytes(char* block, size_t length, char from, char to, bool allowVector) {
#ifdef PERMUTIX_HAVE_AVX2_PATH
  if (allowVector && __builtin_cpu_supports("avx2")) return mapBytesAvx2(block, length, from, to);
#else
  (void)allowVector;
#endif
  return mapBytesScalar(block, length, from, to);
}

}  // namespace permutix
