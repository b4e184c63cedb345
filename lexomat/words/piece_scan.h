// One look at the bytes of a piece, sixteen at a time: where the piece ends
// (CR, LF, NUL, Ctrl-Z or its 255th character), where its blanks and its
// sentence marks are, and whether it may hold a dash or an ellipsis (then
// the steps that edit it must run; without any, they are skipped).
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstddef>
#include <cstdint>

#include "lexomat/words/document_reader.h"

namespace lexomat {

struct PieceScan {
  std::size_t length = 0;    // characters before the end found
  bool stopped = false;      // ended by the byte at `length` (not by size or data)
  bool maybeEdited = false;  // "--", "..." or a mark with two blanks may be in it
  bool maybeDashOrEllipsis = false;
  unsigned markKinds = 0;  // bit 0: ".  " may be in it, bit 1: "?  ", bit 2: "!  "
  bool highBytes = false;  // a byte above 127 is in it
  // Filled in by the scan (without a zeroing loop of the compiler's: it
  // is made for every piece).
  std::uint64_t blanks[4];  // bit k % 64 of word k / 64: character k is a blank
  // The same way: sentence mark m (".  ", "?  ", "!  ") begins at character
  // k (the blanks of one in the last two characters lie past the piece's
  // end: no mark of its own).
  std::uint64_t marks[3][4];
};

namespace scanning {
inline bool stops(char byte) { return byte == '\r' || byte == '\n' || byte == '\0' || byte == 26; }
// Adds what the character at `at` may begin to `found`.
inline void noteEdits(PieceScan& found, const char* bytes, std::size_t at, std::size_t avail) {
  const char c = bytes[at];
  if (at + 1 >= avail) return;
  if (c == '-' && bytes[at + 1] == '-') found.maybeDashOrEllipsis = true;
  if (at + 2 >= avail) return;
  if (c == '.' && bytes[at + 1] == '.' && bytes[at + 2] == '.') found.maybeDashOrEllipsis = true;
  if (bytes[at + 1] != ' ' || bytes[at + 2] != ' ') return;
  const int m = c == '.' ? 0 : c == '?' ? 1 : c == '!' ? 2 : -1;
  if (m < 0) return;
  found.marks[m][at >> 6] |= std::uint64_t{1} << (at & 63);
  found.markKinds |= 1u << m;
}

// The look below a byte at a time: the one where the processor has no
// SSE2 (arm64), and the one the SSE2 look is tested against.
template <bool findStops>
inline void scanBytes(PieceScan& found, const char* bytes, std::size_t limit, std::size_t avail) {
  for (auto& word : found.blanks) word = 0;
  for (auto& mark : found.marks)
    for (auto& word : mark) word = 0;
  found.markKinds = 0;
  found.maybeDashOrEllipsis = false;
  found.highBytes = false;
  found.stopped = false;
  std::size_t k = 0;
  for (; k < limit; ++k) {
    if (findStops && stops(bytes[k])) {
      found.stopped = true;
      break;
    }
    if (bytes[k] == ' ') found.blanks[k >> 6] |= std::uint64_t{1} << (k & 63);
    if (static_cast<unsigned char>(bytes[k]) >= 0x80) found.highBytes = true;
    noteEdits(found, bytes, k, avail);
  }
  found.length = k;
  found.maybeEdited = found.maybeDashOrEllipsis || found.markKinds != 0;
}

#if defined(__SSE2__)
// The look at a piece: `findStops`: it ends at the first stop byte (in
// its block), else at `limit` characters (taken out of its block, no stop
// byte in it). Sixteen-byte loads reach up to `avail` bytes from p.
// `s` is as a new PieceScan.
template <bool findStops>
inline void scan(PieceScan& found, const char* bytes, std::size_t limit, std::size_t avail) {
  for (std::size_t w = 0; w < 4; w += 2) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(found.blanks + w), _mm_setzero_si128());
    for (auto& mark : found.marks)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(mark + w), _mm_setzero_si128());
  }
  found.markKinds = 0;
  found.maybeDashOrEllipsis = false;
  found.highBytes = false;
  std::size_t k = 0;
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  const __m128i nul = _mm_setzero_si128(), ctrlZ = _mm_set1_epi8(26);
  const __m128i blank = _mm_set1_epi8(' '), dash = _mm_set1_epi8('-');
  const __m128i dot = _mm_set1_epi8('.'), question = _mm_set1_epi8('?');
  const __m128i bang = _mm_set1_epi8('!');
  unsigned dashes = 0, high = 0, kinds = 0;
  const auto finish = [&](std::size_t length, bool stopped) {
    found.length = length;
    found.stopped = stopped;
    found.maybeDashOrEllipsis |= dashes != 0;
    found.highBytes |= high != 0;
    found.markKinds |= kinds;
    found.maybeEdited = found.maybeDashOrEllipsis || found.markKinds != 0;
  };
  while (k < limit && k + 18 <= avail) {
    const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + k));
    const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + k + 1));
    const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + k + 2));
    const __m128i b0 = _mm_cmpeq_epi8(v0, blank);
    const __m128i dot0 = _mm_cmpeq_epi8(v0, dot);
    const __m128i dot1 = _mm_cmpeq_epi8(v1, dot);
    const __m128i twoBlanks = _mm_and_si128(_mm_cmpeq_epi8(v1, blank), _mm_cmpeq_epi8(v2, blank));
    const __m128i dashOrEllipsis =
        _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(v0, dash), _mm_cmpeq_epi8(v1, dash)),
                     _mm_and_si128(_mm_and_si128(dot0, dot1), _mm_cmpeq_epi8(v2, dot)));
    unsigned keep = 0xFFFF;
    if (limit - k < 16) keep = (1u << (limit - k)) - 1;
    unsigned stopBits = 0;
    if constexpr (findStops) {
      const __m128i stop =
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v0, cr), _mm_cmpeq_epi8(v0, lf)),
                       _mm_or_si128(_mm_cmpeq_epi8(v0, nul), _mm_cmpeq_epi8(v0, ctrlZ)));
      stopBits = static_cast<unsigned>(_mm_movemask_epi8(stop)) & keep;
      if (stopBits != 0) keep = (1u << __builtin_ctz(stopBits)) - 1;
    }
    const auto bits = [keep](__m128i v) {
      return static_cast<unsigned>(_mm_movemask_epi8(v)) & keep;
    };
    const unsigned dots = bits(_mm_and_si128(dot0, twoBlanks));
    const unsigned questions = bits(_mm_and_si128(_mm_cmpeq_epi8(v0, question), twoBlanks));
    const unsigned bangs = bits(_mm_and_si128(_mm_cmpeq_epi8(v0, bang), twoBlanks));
    found.blanks[k >> 6] |= std::uint64_t{bits(b0)} << (k & 63);
    found.marks[0][k >> 6] |= std::uint64_t{dots} << (k & 63);
    found.marks[1][k >> 6] |= std::uint64_t{questions} << (k & 63);
    found.marks[2][k >> 6] |= std::uint64_t{bangs} << (k & 63);
    kinds |= (dots != 0 ? 1u : 0u) | (questions != 0 ? 2u : 0u) | (bangs != 0 ? 4u : 0u);
    dashes |= static_cast<unsigned>(_mm_movemask_epi8(dashOrEllipsis)) & keep;
    high |= static_cast<unsigned>(_mm_movemask_epi8(v0)) & keep;
    if (stopBits != 0) {
      finish(k + static_cast<std::size_t>(__builtin_ctz(stopBits)), true);
      return;
    }
    k += 16;
  }
  if (k > limit) k = limit;
  for (; k < limit; ++k) {
    if (findStops && stops(bytes[k])) {
      finish(k, true);
      return;
    }
    if (bytes[k] == ' ') found.blanks[k >> 6] |= std::uint64_t{1} << (k & 63);
    if (static_cast<unsigned char>(bytes[k]) >= 0x80) high = 1;
    noteEdits(found, bytes, k, avail);
  }
  finish(limit, false);
}
#else
template <bool findStops>
inline void scan(PieceScan& found, const char* bytes, std::size_t limit, std::size_t avail) {
  scanBytes<findStops>(found, bytes, limit, avail);
}
#endif
}  // namespace scanning

// The first of the `size` bytes at `bytes` that ends or changes a piece (CR, LF, NUL,
// Ctrl-Z), or `size` when there is none.
inline std::size_t findStop(const char* bytes, std::size_t size) {
  std::size_t k = 0;
#ifdef __SSE2__
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  const __m128i nul = _mm_setzero_si128(), ctrlZ = _mm_set1_epi8(26);
  for (; k + 16 <= size; k += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + k));
    const __m128i stop =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
                     _mm_or_si128(_mm_cmpeq_epi8(v, nul), _mm_cmpeq_epi8(v, ctrlZ)));
    const unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(stop));
    if (bits != 0) return k + static_cast<std::size_t>(__builtin_ctz(bits));
  }
#endif
  while (k < size && !scanning::stops(bytes[k])) ++k;
  return k;
}

// The first position from `from` of the `size` bytes at `bytes` where "--" or "..."
// begins, or `size`.
inline std::size_t findDashOrEllipsis(const char* bytes, std::size_t from, std::size_t size) {
  std::size_t k = from;
#ifdef __SSE2__
  const __m128i dash = _mm_set1_epi8('-'), dot = _mm_set1_epi8('.');
  for (; k + 18 <= size; k += 16) {
    const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + k));
    const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + k + 1));
    const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + k + 2));
    const __m128i dot1 = _mm_cmpeq_epi8(v1, dot);
    const __m128i found = _mm_or_si128(
        _mm_and_si128(_mm_cmpeq_epi8(v0, dash), _mm_cmpeq_epi8(v1, dash)),
        _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(v0, dot), dot1), _mm_cmpeq_epi8(v2, dot)));
    const unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(found));
    if (bits != 0) return k + static_cast<std::size_t>(__builtin_ctz(bits));
  }
#endif
  for (; k + 1 < size; ++k) {
    if (bytes[k] == '-' && bytes[k + 1] == '-') return k;
    if (bytes[k] == '.' && k + 2 < size && bytes[k + 1] == '.' && bytes[k + 2] == '.') return k;
  }
  return size;
}

// Whether any of the `size` bytes at `bytes` is above 127.
inline bool anyHighByte(const char* bytes, std::size_t size) {
  std::size_t k = 0;
  std::uint64_t high = 0;
  for (; k + 8 <= size; k += 8) {
    std::uint64_t v;
    __builtin_memcpy(&v, bytes + k, 8);
    high |= v;
  }
  for (; k < size; ++k) high |= static_cast<unsigned char>(bytes[k]);
  return (high & 0x8080808080808080u) != 0;
}

// Scans the piece that begins at `bytes`, with `avail` bytes readable from there.
inline PieceScan scanPiece(const char* bytes, std::size_t avail) {
  PieceScan s;
  scanning::scan<true>(s, bytes, avail < kPieceLimit ? avail : kPieceLimit, avail);
  return s;
}

// The same look at `size` characters (at most a piece's) that hold no stop
// byte, with eighteen bytes readable past them (their values do not
// matter).
inline void scanText(PieceScan& found, const char* bytes, std::size_t size) {
  scanning::scan<false>(found, bytes, size, size + 18);
}

}  // namespace lexomat
