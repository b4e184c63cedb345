#include "permutix/byte_runs.h"

#include <cstdint>
#include <cstring>

#include "permutix/cpu_features.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define PERMUTIX_HAVE_AVX2_PATH 1
// What the vector loop is compiled for (avx2 brings popcnt with it).
#define PERMUTIX_BYTE_RUNS_TARGET "avx2,bmi,popcnt"
#endif

namespace permutix {

namespace {

// Eight bytes at a time: a word XORed with the byte in every lane is zero
// exactly where the run goes on.
size_t findOtherByteScalar(const char* hay, size_t from, size_t length, char byte) {
  const uint64_t lanes = 0x0101010101010101ULL * static_cast<unsigned char>(byte);
  size_t pos = from;
  for (; length - pos >= 8; pos += 8) {
    uint64_t word;
    std::memcpy(&word, hay + pos, 8);
    if ((word ^ lanes) != 0) break;
  }
  while (pos < length && hay[pos] == byte) ++pos;
  return pos;
}

#ifdef PERMUTIX_HAVE_AVX2_PATH
__attribute__((target(PERMUTIX_BYTE_RUNS_TARGET))) size_t findOtherByteAvx2(const char* hay,
                                                                            size_t from,
                                                                            size_t length,
                                                                            char byte) {
  const __m256i want = _mm256_set1_epi8(byte);
  size_t pos = from;
  for (; length - pos >= 64; pos += 64) {
    __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hay + pos));
    __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hay + pos + 32));
    __m256i both = _mm256_and_si256(_mm256_cmpeq_epi8(low, want), _mm256_cmpeq_epi8(high, want));
    if (static_cast<unsigned>(_mm256_movemask_epi8(both)) == 0xffffffffu) continue;
    uint64_t same =
        static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, want))) |
        uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, want)))} << 32;
    return pos + static_cast<size_t>(__builtin_ctzll(~same));
  }
  return findOtherByteScalar(hay, pos, length, byte);
}
#endif

}  // namespace

bool findOtherByteByVector(bool allowVector) {
#ifdef PERMUTIX_HAVE_AVX2_PATH
  return allowVector && cpuHasAll(cpuFeaturesNamed(PERMUTIX_BYTE_RUNS_TARGET));
#else
  (void)allowVector;
  return false;
#endif
}

size_t findOtherByte(const char* hay, size_t from, size_t length, char byte, bool allowVector) {
#ifdef PERMUTIX_HAVE_AVX2_PATH
  if (findOtherByteByVector(allowVector)) return findOtherByteAvx2(hay, from, length, byte);
#else
  (void)allowVector;
#endif
  return findOtherByteScalar(hay, from, length, byte);
}

size_t findByte(const char* hay, size_t from, size_t length, char byte) {
  // Keeps length - from below from wrapping.
  if (from >= length) return length;
  const void* hit = std::memchr(hay + from, byte, length - from);
  return hit == nullptr ? length : static_cast<size_t>(static_cast<const char*>(hit) - hay);
}

}  // namespace permutix
