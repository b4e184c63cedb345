#include "permutix/pairs_candidates.h"

#include <cstring>

#include "permutix/cpu_features.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define PERMUTIX_HAVE_MARK_VECTORS 1
#endif

// What the vector marks are compiled for.
#define PERMUTIX_MARK_AVX2_TARGET "avx2"
#define PERMUTIX_MARK_AVX512_TARGET "avx2,avx512f,avx512bw"
#define PERMUTIX_MARK_PERMUTE_TARGET "avx2,avx512f,avx512bw,avx512vbmi"

namespace permutix {

namespace {

void markPortably(const CandidateMarks& prepared, const char* at, size_t count, uint8_t* marks,
                  uint64_t* nonEmpty) {
  const auto& bytes = prepared.bytes;
  const auto* from = reinterpret_cast<const unsigned char*>(at);
  for (size_t group = 0; group < count; group += kMarkGroup) {
    uint64_t any = 0;
    for (size_t i = group; i < group + kMarkGroup; ++i) {
      const uint8_t mark = bytes[0][from[i]] & bytes[1][from[i + 1]] & bytes[2][from[i + 2]];
      marks[i] = mark;
      any |= uint64_t{mark != 0} << (i - group);
    }
    nonEmpty[group / kMarkGroup] = any;
  }
}

#ifdef PERMUTIX_HAVE_MARK_VECTORS
// The marks of 32 positions: for each offset, the searches the low half of
// each byte allows, and of those the ones its high half allows.
struct HalfTables256 {
  __m256i low[kMarkedBytes];
  __m256i high[kMarkedBytes];
};

__attribute__((target(PERMUTIX_MARK_AVX2_TARGET), always_inline)) inline __m256i marksOf32(
    const HalfTables256& tables, const char* at) {
  const __m256i halfMask = _mm256_set1_epi8(0x0f);
  __m256i marks = _mm256_set1_epi8(-1);
  for (size_t offset = 0; offset < kMarkedBytes; ++offset) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + offset));
    const __m256i low = _mm256_and_si256(bytes, halfMask);
    const __m256i high = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), halfMask);
    marks =
        _mm256_and_si256(marks, _mm256_and_si256(_mm256_shuffle_epi8(tables.low[offset], low),
                                                 _mm256_shuffle_epi8(tables.high[offset], high)));
  }
  return marks;
}

__attribute__((target(PERMUTIX_MARK_AVX2_TARGET))) void markAvx2(const CandidateMarks& prepared,
                                                                 const char* at, size_t count,
                                                                 uint8_t* marks,
                                                                 uint64_t* nonEmpty) {
  HalfTables256 tables;
  for (size_t offset = 0; offset < kMarkedBytes; ++offset) {
    tables.low[offset] =
        _mm256_load_si256(reinterpret_cast<const __m256i*>(prepared.lowHalves[offset].data()));
    tables.high[offset] =
        _mm256_load_si256(reinterpret_cast<const __m256i*>(prepared.highHalves[offset].data()));
  }
  const __m256i zero = _mm256_setzero_si256();
  for (size_t group = 0; group < count; group += kMarkGroup) {
    const __m256i low = marksOf32(tables, at + group);
    const __m256i high = marksOf32(tables, at + group + 32);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(marks + group), low);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(marks + group + 32), high);
    const auto emptyLow = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, zero)));
    const auto emptyHigh =
        static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, zero)));
    nonEmpty[group / kMarkGroup] = ~(uint64_t{emptyHigh} << 32 | emptyLow);
  }
}

// The marks of 64 positions by one offset's two tables.
__attribute__((target(PERMUTIX_MARK_AVX512_TARGET), always_inline)) inline __m512i marksAt(
    const char* at, __m512i low, __m512i high) {
  const __m512i halfMask = _mm512_set1_epi8(0x0f);
  const __m512i bytes = _mm512_loadu_si512(at);
  const __m512i lowHalf = _mm512_and_si512(bytes, halfMask);
  const __m512i highHalf = _mm512_and_si512(_mm512_srli_epi16(bytes, 4), halfMask);
  return _mm512_and_si512(_mm512_shuffle_epi8(low, lowHalf), _mm512_shuffle_epi8(high, highHalf));
}

__attribute__((target(PERMUTIX_MARK_AVX512_TARGET))) void markAvx512(const CandidateMarks& prepared,
                                                                     const char* at, size_t count,
                                                                     uint8_t* marks,
                                                                     uint64_t* nonEmpty) {
  static_assert(kMarkedBytes == 3);
  // Each offset's tables in registers of their own through the loop.
  const __m512i low0 = _mm512_load_si512(prepared.lowHalves[0].data());
  const __m512i high0 = _mm512_load_si512(prepared.highHalves[0].data());
  const __m512i low1 = _mm512_load_si512(prepared.lowHalves[1].data());
  const __m512i high1 = _mm512_load_si512(prepared.highHalves[1].data());
  const __m512i low2 = _mm512_load_si512(prepared.lowHalves[2].data());
  const __m512i high2 = _mm512_load_si512(prepared.highHalves[2].data());
  for (size_t group = 0; group < count; group += kMarkGroup) {
    const char* from = at + group;
    const __m512i found = _mm512_and_si512(
        _mm512_and_si512(marksAt(from, low0, high0), marksAt(from + 1, low1, high1)),
        marksAt(from + 2, low2, high2));
    _mm512_storeu_si512(marks + group, found);
    nonEmpty[group / kMarkGroup] = _mm512_test_epi8_mask(found, found);
  }
}

// The marks of 64 positions by one offset's table for bytes below 128; a
// byte of 128 or more allows only the searches shorter than the offset.
__attribute__((target(PERMUTIX_MARK_PERMUTE_TARGET), always_inline)) inline __m512i permutedMarksAt(
    const char* at, __m512i low, __m512i high, __m512i past) {
  const __m512i bytes = _mm512_loadu_si512(at);
  return _mm512_mask_mov_epi8(_mm512_permutex2var_epi8(low, bytes, high),
                              _mm512_movepi8_mask(bytes), past);
}

__attribute__((target(PERMUTIX_MARK_PERMUTE_TARGET))) void markByPermutes(
    const CandidateMarks& prepared, const char* at, size_t count, uint8_t* marks,
    uint64_t* nonEmpty) {
  static_assert(kMarkedBytes == 3);
  const auto& bytes = prepared.bytes;
  const __m512i low0 = _mm512_loadu_si512(bytes[0].data());
  const __m512i high0 = _mm512_loadu_si512(bytes[0].data() + 64);
  const __m512i past0 = _mm512_set1_epi8(static_cast<char>(bytes[0][128]));
  const __m512i low1 = _mm512_loadu_si512(bytes[1].data());
  const __m512i high1 = _mm512_loadu_si512(bytes[1].data() + 64);
  const __m512i past1 = _mm512_set1_epi8(static_cast<char>(bytes[1][128]));
  const __m512i low2 = _mm512_loadu_si512(bytes[2].data());
  const __m512i high2 = _mm512_loadu_si512(bytes[2].data() + 64);
  const __m512i past2 = _mm512_set1_epi8(static_cast<char>(bytes[2][128]));
  for (size_t group = 0; group < count; group += kMarkGroup) {
    const char* from = at + group;
    // All three ANDed in one ternary step.
    const __m512i found = _mm512_ternarylogic_epi64(
        permutedMarksAt(from, low0, high0, past0), permutedMarksAt(from + 1, low1, high1, past1),
        permutedMarksAt(from + 2, low2, high2, past2), 0x80);
    _mm512_storeu_si512(marks + group, found);
    nonEmpty[group / kMarkGroup] = _mm512_test_epi8_mask(found, found);
  }
}
#endif

}  // namespace

CandidateMarks prepareCandidateMarks(std::span<const std::string_view> searches, bool allowVector) {
  CandidateMarks prepared;
  for (size_t k = 0; k < searches.size() && k < kMostMarkedSearches; ++k) {
    const std::string_view search = searches[k];
    const auto bit = static_cast<uint8_t>(1u << k);
    for (size_t offset = 0; offset < kMarkedBytes; ++offset) {
      // Past its end a search allows any byte.
      const bool any = offset >= search.size();
      const auto want = any ? 0u : static_cast<unsigned char>(search[offset]);
      for (unsigned b = 0; b < 256; ++b)
        if (any || b == want) prepared.bytes[offset][b] |= bit;
      for (unsigned entry = 0; entry < 64; ++entry) {
        const unsigned half = entry % 16;
        if (any || half == (want & 0x0f)) prepared.lowHalves[offset][entry] |= bit;
        if (any || half == want >> 4) prepared.highHalves[offset][entry] |= bit;
      }
    }
  }
#ifdef PERMUTIX_HAVE_MARK_VECTORS
  bool below128 = true;
  for (size_t k = 0; k < searches.size() && k < kMostMarkedSearches; ++k)
    for (size_t offset = 0; offset < kMarkedBytes && offset < searches[k].size(); ++offset)
      below128 = below128 && static_cast<unsigned char>(searches[k][offset]) < 128;
  if (allowVector && below128 && cpuHasAll(cpuFeaturesNamed(PERMUTIX_MARK_PERMUTE_TARGET)))
    prepared.method = MarkMethod::avx512Permute;
  else if (allowVector && cpuHasAll(cpuFeaturesNamed(PERMUTIX_MARK_AVX512_TARGET)))
    prepared.method = MarkMethod::avx512;
  else if (allowVector && cpuHasAll(cpuFeaturesNamed(PERMUTIX_MARK_AVX2_TARGET)))
    prepared.method = MarkMethod::avx2;
#else
  (void)allowVector;
#endif
  return prepared;
}

void markCandidates(const CandidateMarks& prepared, const char* at, size_t count, uint8_t* marks,
                    uint64_t* nonEmpty) {
  switch (prepared.method) {
#ifdef PERMUTIX_HAVE_MARK_VECTORS
    case MarkMethod::avx512Permute: markByPermutes(prepared, at, count, marks, nonEmpty); return;
    case MarkMethod::avx512: markAvx512(prepared, at, count, marks, nonEmpty); return;
    case MarkMethod::avx2: markAvx2(prepared, at, count, marks, nonEmpty); return;
#else
    case MarkMethod::avx512Permute:
    case MarkMethod::avx512:
    case MarkMethod::avx2:
#endif
    case MarkMethod::portable: markPortably(prepared, at, count, marks, nonEmpty); return;
  }
}

}  // namespace permutix
