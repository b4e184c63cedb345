// One look at the bytes of a piece, sixteen at a time: where the piece ends
// (CR, LF, NUL, Ctrl-Z or its 255th character), where its blanks are, and
// whether it may hold a dash, an ellipsis or a sentence mark (then the
// steps that edit it must run; without any, they are skipped).
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "lexomat/document_reader.h"

namespace lexomat {

struct PieceScan {
  std::size_t length = 0;   // characters before the end found
  bool stopped = false;     // ended by the byte at `length` (not by size or data)
  bool maybeEdited = false;  // "--", "..." or a mark with two blanks may be in it
  bool maybeDashOrEllipsis = false;
  unsigned markKinds = 0;  // bit 0: ".  " may be in it, bit 1: "?  ", bit 2: "!  "
  bool highBytes = false;  // a byte above 127 is in it
  std::uint64_t blanks[4] = {};  // bit k: character k is a blank
};

namespace scanning {
inline bool stops(char c) { return c == '\r' || c == '\n' || c == '\0' || c == 26; }
// Adds what the character at k may begin to s.
inline void noteEdits(PieceScan& s, const char* p, std::size_t k, std::size_t avail) {
  const char c = p[k];
  if (k + 1 >= avail) return;
  if (c == '-' && p[k + 1] == '-') s.maybeDashOrEllipsis = true;
  if (k + 2 >= avail) return;
  if (c == '.' && p[k + 1] == '.' && p[k + 2] == '.') s.maybeDashOrEllipsis = true;
  if (p[k + 1] != ' ' || p[k + 2] != ' ') return;
  if (c == '.') s.markKinds |= 1;
  if (c == '?') s.markKinds |= 2;
  if (c == '!') s.markKinds |= 4;
}
inline void settle(PieceScan& s) {
  s.maybeEdited = s.maybeDashOrEllipsis || s.markKinds != 0;
}
}  // namespace scanning

// The blanks of characters 0..n-1 of p, where 16 bytes past p + n may be
// read.
inline void findBlanks(const char* p, std::size_t n, std::uint64_t* blanks) {
  blanks[0] = blanks[1] = blanks[2] = blanks[3] = 0;
  const __m128i blank = _mm_set1_epi8(' ');
  for (std::size_t k = 0; k < n; k += 16) {
    unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k)), blank)));
    if (n - k < 16) bits &= (1u << (n - k)) - 1;
    blanks[k >> 6] |= std::uint64_t{bits} << (k & 63);
  }
}

// Scans the piece that begins at p, with `avail` bytes readable from p.
inline PieceScan scanPiece(const char* p, std::size_t avail) {
  PieceScan s;
  const std::size_t limit = avail < kPieceLimit ? avail : kPieceLimit;
  std::size_t k = 0;
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  const __m128i nul = _mm_setzero_si128(), ctrlZ = _mm_set1_epi8(26);
  const __m128i blank = _mm_set1_epi8(' '), dash = _mm_set1_epi8('-');
  const __m128i dot = _mm_set1_epi8('.'), question = _mm_set1_epi8('?');
  const __m128i bang = _mm_set1_epi8('!');
  unsigned dashes = 0, dots = 0, questions = 0, bangs = 0, high = 0;
  const auto settleMasks = [&] {
    s.maybeDashOrEllipsis |= dashes != 0;
    s.markKinds |= (dots != 0 ? 1u : 0u) | (questions != 0 ? 2u : 0u) | (bangs != 0 ? 4u : 0u);
    s.highBytes |= high != 0;
    scanning::settle(s);
  };
  while (k < limit && k + 18 <= avail) {
    const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
    const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k + 1));
    const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k + 2));
    const __m128i stop =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v0, cr), _mm_cmpeq_epi8(v0, lf)),
                     _mm_or_si128(_mm_cmpeq_epi8(v0, nul), _mm_cmpeq_epi8(v0, ctrlZ)));
    const __m128i b0 = _mm_cmpeq_epi8(v0, blank);
    const __m128i dot0 = _mm_cmpeq_epi8(v0, dot);
    const __m128i dot1 = _mm_cmpeq_epi8(v1, dot);
    const __m128i twoBlanks = _mm_and_si128(_mm_cmpeq_epi8(v1, blank), _mm_cmpeq_epi8(v2, blank));
    const __m128i dashOrEllipsis =
        _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(v0, dash), _mm_cmpeq_epi8(v1, dash)),
                     _mm_and_si128(_mm_and_si128(dot0, dot1), _mm_cmpeq_epi8(v2, dot)));
    unsigned keep = 0xFFFF;
    if (limit - k < 16) keep = (1u << (limit - k)) - 1;
    const unsigned stopBits = static_cast<unsigned>(_mm_movemask_epi8(stop)) & keep;
    if (stopBits != 0) keep = (1u << __builtin_ctz(stopBits)) - 1;
    s.blanks[k >> 6] |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(b0)) & keep}
                        << (k & 63);
    dashes |= static_cast<unsigned>(_mm_movemask_epi8(dashOrEllipsis)) & keep;
    high |= static_cast<unsigned>(_mm_movemask_epi8(v0)) & keep;
    dots |= static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(dot0, twoBlanks))) & keep;
    questions |= static_cast<unsigned>(_mm_movemask_epi8(
                     _mm_and_si128(_mm_cmpeq_epi8(v0, question), twoBlanks))) & keep;
    bangs |= static_cast<unsigned>(_mm_movemask_epi8(
                 _mm_and_si128(_mm_cmpeq_epi8(v0, bang), twoBlanks))) & keep;
    if (stopBits != 0) {
      s.length = k + static_cast<std::size_t>(__builtin_ctz(stopBits));
      s.stopped = true;
      settleMasks();
      return s;
    }
    k += 16;
  }
  if (k > limit) k = limit;
  for (; k < limit; ++k) {
    if (scanning::stops(p[k])) {
      s.length = k;
      s.stopped = true;
      settleMasks();
      return s;
    }
    if (p[k] == ' ') s.blanks[k >> 6] |= std::uint64_t{1} << (k & 63);
    if (static_cast<unsigned char>(p[k]) >= 0x80) high = 1;
    scanning::noteEdits(s, p, k, avail);
  }
  s.length = limit;
  settleMasks();
  return s;
}

}  // namespace lexomat
