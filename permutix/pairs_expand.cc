#include "permutix/pairs_expand.h"

#include <algorithm>
#include <cstring>

#include "permutix/cpu_features.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define PERMUTIX_HAVE_EXPANSION 1
#endif

// What the expansion is compiled for.
#define PERMUTIX_EXPANSION_TARGET "avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi,popcnt"

namespace permutix {

namespace {

// A position's code says what it gives out: search k's match begins there
// (k), or goes on through it as its second (8 + k) or third byte (16 + k);
// or it is a byte of its own, or one an earlier match has covered and given
// out already.
constexpr uint8_t kSecondCode = 8;
constexpr uint8_t kThirdCode = 16;
constexpr uint8_t kPlainCode = 24;
constexpr uint8_t kDroppedCode = 25;

// The positions [0, count) of a group, as mask bits (count below 64).
inline uint64_t firstPositions(size_t count) { return (uint64_t{1} << count) - 1; }

#ifdef PERMUTIX_HAVE_EXPANSION
// A byte permute by index; the plain intrinsic's unset merge source draws a
// false warning from GCC 12.
__attribute__((target(PERMUTIX_EXPANSION_TARGET), always_inline)) inline __m512i permuteBytes(
    __m512i index, __m512i table) {
  return _mm512_maskz_permutexvar_epi8(~__mmask64{0}, index, table);
}

// The matches among a group's candidates where some begin inside others:
// taken from the left, each passing over those its match covers.
__attribute__((target(PERMUTIX_EXPANSION_TARGET))) void resolveOverlaps(
    const MarkExpansion& expansion, const uint8_t* marks, uint64_t& starts, uint64_t& twoOrMore,
    uint64_t& three) {
  uint64_t matches = 0;
  twoOrMore = three = 0;
  unsigned coveredUntil = 0;
  for (uint64_t bits = starts; bits != 0; bits &= bits - 1) {
    const auto at = static_cast<unsigned>(__builtin_ctzll(bits));
    if (at < coveredUntil) continue;
    const uint64_t bit = uint64_t{1} << at;
    matches |= bit;
    const unsigned n = expansion.searchLength[static_cast<size_t>(__builtin_ctz(marks[at]))];
    if (n >= 2) twoOrMore |= bit;
    if (n >= 3) three |= bit;
    coveredUntil = at + n;
  }
  starts = matches;
}

__attribute__((target(PERMUTIX_EXPANSION_TARGET))) void expandAvx512(
    const MarkExpansion& expansion, const char* block, size_t from, size_t until,
    const uint8_t* marks, const uint64_t* nonEmpty, ExpansionState& state) {
  const __m512i replacements = _mm512_load_si512(expansion.replaceBytes.data());
  const __m512i codeSource = _mm512_load_si512(expansion.codeSource.data());
  const __m512i codeKeeps = _mm512_load_si512(expansion.codeKeeps.data());
  const __m512i lowBitsLow = _mm512_load_si512(expansion.searchOfLowBit.data());
  const __m512i lowBitsHigh = _mm512_load_si512(expansion.searchOfLowBit.data() + 64);
  const __m512i twoOrMoreBits = _mm512_set1_epi8(static_cast<char>(expansion.twoOrMore));
  const __m512i threeBits = _mm512_set1_epi8(static_cast<char>(expansion.three));
  const __m512i slotOf = _mm512_load_si512(expansion.slotOf.data());
  const __m512i zero = _mm512_setzero_si512();
  alignas(64) uint8_t shiftTables[3][64];
  for (unsigned i = 0; i < 64; ++i) {
    shiftTables[0][i] = static_cast<uint8_t>(i);
    // The byte one and two positions before, the last group's at the start.
    shiftTables[1][i] = static_cast<uint8_t>(i >= 1 ? 64 + i - 1 : 63);
    shiftTables[2][i] = static_cast<uint8_t>(i >= 2 ? 64 + i - 2 : 62 + i);
  }
  const __m512i iota = _mm512_load_si512(shiftTables[0]);
  const __m512i oneBefore = _mm512_load_si512(shiftTables[1]);
  const __m512i twoBefore = _mm512_load_si512(shiftTables[2]);
  const size_t width = expansion.width;

  size_t written = state.written;
  char* slot = state.slot;
  uint64_t tally = state.tally;
  // The group before's searches and matches of two and three bytes, whose
  // matches may go on into this one.
  __m512i searchBefore = zero;
  uint64_t twoOrMoreBefore = 0, threeBefore = 0;
  size_t base = from + (written > from ? (written - from) / 64 * 64 : 0);
  bool any = false;
  for (; base + 64 <= until; base += 64) {
    any = true;
    const size_t index = base - from;
    const __m512i bytes = _mm512_loadu_si512(block + base);
    // Positions a match of an earlier call has given out already.
    const uint64_t dropped = written > base ? firstPositions(written - base) : 0;
    const uint64_t secondCarried = twoOrMoreBefore >> 63;
    const uint64_t thirdCarried = threeBefore >> 62;
    const uint64_t carried = dropped | secondCarried | thirdCarried;
    uint64_t starts = nonEmpty[index / 64] & ~carried;
    if ((starts | carried) == 0) {
      _mm512_storeu_si512(slot, bytes);
      slot += 64;
      twoOrMoreBefore = threeBefore = 0;
      continue;
    }
    const __m512i mark = _mm512_loadu_si512(marks + index);
    const __m512i lowBit = _mm512_and_si512(mark, _mm512_sub_epi8(zero, mark));
    uint64_t twoOrMore = _mm512_test_epi8_mask(lowBit, twoOrMoreBits) & starts;
    uint64_t three = _mm512_test_epi8_mask(lowBit, threeBits) & starts;
    if ((((twoOrMore << 1) | (three << 2)) & starts) != 0)
      resolveOverlaps(expansion, marks + index, starts, twoOrMore, three);
    const __m512i search = _mm512_permutex2var_epi8(lowBitsLow, lowBit, lowBitsHigh);
    const uint64_t second = (twoOrMore << 1) | secondCarried;
    const uint64_t third = (three << 2) | thirdCarried;
    __m512i code = _mm512_set1_epi8(static_cast<char>(kPlainCode));
    code = _mm512_mask_mov_epi8(code, dropped, _mm512_set1_epi8(static_cast<char>(kDroppedCode)));
    code = _mm512_mask_mov_epi8(code, starts, search);
    code = _mm512_mask_add_epi8(code, second,
                                _mm512_permutex2var_epi8(searchBefore, oneBefore, search),
                                _mm512_set1_epi8(static_cast<char>(kSecondCode)));
    code =
        _mm512_mask_add_epi8(code, third, _mm512_permutex2var_epi8(searchBefore, twoBefore, search),
                             _mm512_set1_epi8(static_cast<char>(kThirdCode)));
    const uint64_t plain = ~(dropped | starts | second | third);
    const __m512i source = _mm512_mask_mov_epi8(permuteBytes(code, codeSource), plain, iota);
    const __m512i keeps = permuteBytes(code, codeKeeps);
    if (width == 1) {
      const uint64_t keep = _mm512_test_epi8_mask(keeps, keeps);
      _mm512_storeu_si512(slot, _mm512_maskz_compress_epi8(
                                    keep, _mm512_permutex2var_epi8(bytes, source, replacements)));
      slot += _mm_popcnt_u64(keep);
    } else {
      for (size_t part = 0; part < width; ++part) {
        const __m512i spread = _mm512_load_si512(expansion.spread[part].data());
        const __m512i partSource = _mm512_add_epi8(permuteBytes(spread, source), slotOf);
        const uint64_t keep = _mm512_cmplt_epu8_mask(slotOf, permuteBytes(spread, keeps));
        _mm512_storeu_si512(slot,
                            _mm512_maskz_compress_epi8(
                                keep, _mm512_permutex2var_epi8(bytes, partSource, replacements)));
        slot += _mm_popcnt_u64(keep);
      }
    }
    tally += static_cast<uint64_t>(_mm_popcnt_u64(starts));
    searchBefore = search;
    twoOrMoreBefore = twoOrMore;
    threeBefore = three;
  }
  if (!any) return;
  written = base;
  // A match that runs on past the last group: the rest of its replacement.
  size_t start = base;
  if ((twoOrMoreBefore >> 63) != 0)
    start = base - 1;
  else if (((threeBefore >> 62) & 1) != 0)
    start = base - 2;
  if (start != base) {
    const auto k = static_cast<size_t>(__builtin_ctz(marks[start - from]));
    const size_t m = expansion.replaceLength[k];
    const size_t given = std::min(m, (base - start) * width);
    std::memcpy(slot, expansion.replaceBytes.data() + expansion.replaceStart[k] + given, m - given);
    slot += m - given;
    written = start + expansion.searchLength[k];
  }
  state.written = written;
  state.slot = slot;
  state.tally = tally;
}
#endif

}  // namespace

MarkExpansion prepareMarkExpansion(std::span<const std::string_view> searches,
                                   std::span<const std::string_view> replaces, bool allowVector) {
  MarkExpansion expansion;
  if (searches.empty() || searches.size() > kMostMarkedSearches ||
      replaces.size() != searches.size())
    return expansion;
  size_t width = 1, total = 0;
  for (size_t k = 0; k < searches.size(); ++k) {
    const size_t n = searches[k].size(), m = replaces[k].size();
    if (n == 0 || n > kMarkedBytes) return expansion;
    width = std::max(width, (m + n - 1) / n);
    total += m;
  }
  if (width == 3) width = 4;
  if (width > kMostExpansionWidth || total > kMostExpansionBytes) return expansion;
  expansion.width = width;
  size_t start = 0;
  for (size_t k = 0; k < searches.size(); ++k) {
    const size_t n = searches[k].size(), m = replaces[k].size();
    expansion.searchLength[k] = static_cast<uint8_t>(n);
    expansion.replaceLength[k] = static_cast<uint8_t>(m);
    expansion.replaceStart[k] = static_cast<uint8_t>(start);
    std::memcpy(expansion.replaceBytes.data() + start, replaces[k].data(), m);
    const auto bit = static_cast<uint8_t>(1u << k);
    if (n >= 2) expansion.twoOrMore |= bit;
    if (n >= 3) expansion.three |= bit;
    expansion.searchOfLowBit[bit % 128] = static_cast<uint8_t>(k);
    for (size_t offset = 0; offset < n; ++offset) {
      const size_t code = offset * kSecondCode + k;
      const size_t first = offset * width;
      expansion.codeSource[code] = static_cast<uint8_t>(64 + start + first);
      expansion.codeKeeps[code] = static_cast<uint8_t>(first < m ? std::min(width, m - first) : 0);
    }
    start += m;
  }
  expansion.codeKeeps[kPlainCode] = 1;
  for (size_t part = 0; part < width; ++part)
    for (size_t i = 0; i < 64; ++i)
      expansion.spread[part][i] = static_cast<uint8_t>(part * (64 / width) + i / width);
  for (size_t i = 0; i < 64; ++i) expansion.slotOf[i] = static_cast<uint8_t>(i % width);
#ifdef PERMUTIX_HAVE_EXPANSION
  expansion.usable = allowVector && cpuHasAll(cpuFeaturesNamed(PERMUTIX_EXPANSION_TARGET));
#else
  (void)allowVector;
#endif
  return expansion;
}

size_t expansionRoom(const MarkExpansion& expansion, size_t positions) {
  return positions * expansion.width + 64 + kMostExpansionBytes;
}

void expandMarks(const MarkExpansion& expansion, const char* block, size_t from, size_t until,
                 const uint8_t* marks, const uint64_t* nonEmpty, ExpansionState& state) {
#ifdef PERMUTIX_HAVE_EXPANSION
  if (expansion.usable) expandAvx512(expansion, block, from, until, marks, nonEmpty, state);
#else
  (void)expansion, (void)block, (void)from, (void)until, (void)marks, (void)nonEmpty, (void)state;
#endif
}

}  // namespace permutix
