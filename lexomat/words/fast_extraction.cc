#include "lexomat/words/fast_extraction.h"

#include <cstring>

#include "lexomat/words/piece_scan.h"

namespace lexomat {

namespace {

// A piece, its stop byte and the eighteen bytes scanText loads past it.
constexpr std::size_t kRoom = 256 + 32;

// Sets of a piece's character positions, as PieceScan's: bit k % 64 of
// word k / 64.
inline bool hasBit(const std::uint64_t* bits, std::size_t k) {
  return (bits[k >> 6] >> (k & 63) & 1) != 0;
}

// Word w of the set of positions from..end-1.
inline std::uint64_t rangeWord(std::size_t w, std::size_t from, std::size_t end) {
  const std::size_t low = 64 * w;
  if (end <= low || from >= low + 64) return 0;
  const std::uint64_t fromOn = from <= low ? ~std::uint64_t{0} : ~std::uint64_t{0} << (from - low);
  const std::uint64_t beforeEnd =
      end >= low + 64 ? ~std::uint64_t{0} : ~(~std::uint64_t{0} << (end - low));
  return fromOn & beforeEnd;
}

inline void addRange(std::uint64_t* bits, std::size_t from, std::size_t end) {
  for (std::size_t w = from >> 6; w < 4 && 64 * w < end; ++w) bits[w] |= rangeWord(w, from, end);
}

// The low n bytes (0-8) of v.
inline std::uint64_t lowBytes(std::uint64_t v, std::size_t n) {
  return v & ((std::uint64_t{1} << (4 * n) << (4 * n)) - 1);
}

// Adds a stripped word to the batch in its stored form, with the state
// normaliseWord gives it (which may change caseState). `padded`: sixteen
// bytes may be read from the word's start whatever its length.
[[gnu::always_inline]] inline void addNormalised(CaseState& caseState, std::string_view w,
                                                 WordBatch& batch, bool padded) {
  // All capitals (the second character decides): kept as it stands, with
  // the state 0 and caseState as it was. Worked out without a branch: such
  // words come at random.
  const bool allCapitals = w.size() >= 2 && isCapital(static_cast<unsigned char>(w[1]));
  const bool capital = isCapital(static_cast<unsigned char>(w[0]));
  const CaseState next = caseState == kUndecidedWord ? kUndecidedWord
                         : capital                   ? kProperWord
                                                     : kCommonWord;
  caseState = allCapitals ? caseState : next;
  const CaseState state = allCapitals ? kCommonWord : next;
  const bool lowerFirst = capital & !allCapitals;
  if (!padded || w.size() > 16 || std::endian::native != std::endian::little) {
    addWord(batch, w, lowerFirst, state, padded);
    return;
  }
  // The two keys from two loads, without a branch on the length; A-Z
  // become a-z by one bit, the first character being the key's top byte.
  std::uint64_t head;
  std::uint64_t tail;
  std::memcpy(&head, w.data(), 8);
  std::memcpy(&tail, w.data() + 8, 8);
  const std::size_t n = w.size();
  const std::size_t inHead = n < 8 ? n : 8;
  BatchWord& x = batch.words[batch.count++];
  x.head = __builtin_bswap64(lowBytes(head, inHead)) | (lowerFirst ? std::uint64_t{0x20} << 56 : 0);
  x.tail = __builtin_bswap64(lowBytes(tail, n - inHead));
  x.length = static_cast<std::uint32_t>(n);
  x.text = 0;
  x.state = state;
}

// Strips the token p[begin..end) (stripToken's two loops, skipped when both
// ends may stay); if a word is left, adds it. True when a word was added.
[[gnu::always_inline]] inline bool deliver(CaseState& caseState, const FastAccept& accept,
                                           const char* p, std::size_t begin, std::size_t end,
                                           WordBatch& batch, bool padded) {
  if (begin == end) return false;
  // At most one character off each end (a comma, a full stop) is found
  // without a branch, looking at the two outermost characters of each end
  // at once; more are stripped one by one. (The character after the token
  // may be read: it is a blank, a padding byte or a string's terminator.)
  const auto at = [p](std::size_t k) { return static_cast<unsigned char>(p[k]); };
  const bool first = accept.atBeginning[at(begin)];
  const bool second = accept.atBeginning[at(begin + 1)];
  const bool last = accept.atEnd[at(end - 1)];
  const bool nextToLast = accept.atEnd[at(end >= begin + 2 ? end - 2 : begin)];
  const std::size_t from = begin + (first ? 0 : 1);
  const std::size_t to = end - (last ? 0 : 1);
  if ((from < to) & (first | second) & (last | nextToLast)) {
    begin = from;
    end = to;
  } else {
    while (begin < end && !accept.atBeginning[at(begin)]) ++begin;
    while (end > begin && !accept.atEnd[at(end - 1)]) --end;
    if (begin == end) return false;
  }
  addNormalised(caseState, std::string_view(p + begin, end - begin), batch, padded);
  return true;
}

inline bool deliver(FastExtraction& x, const FastAccept& accept, std::string_view token,
                    WordBatch& batch, bool padded = false) {
  return deliver(x.caseState, accept, token.data(), 0, token.size(), batch, padded);
}

// The leftmost word the sentence-mark phase took that survived stripping:
// its place in the batch, and `cut`, the place in the line as it is now
// where its token was taken out. Tokens taken out later move it: one
// wholly before it by its length, one across it to where that one began.
// A token left for the token phase then stands before the word exactly
// when it begins before `cut`.
struct LeftmostWord {
  static constexpr std::size_t kNone = ~std::size_t{0};
  std::size_t index = kNone;
  std::size_t cut = 0;
  void note(std::size_t q, std::size_t length, bool added, std::size_t at) {
    if (index != kNone && q >= cut) return;
    if (index == kNone || q + length <= cut) {
      if (added) {
        index = at;
        cut = q;
      } else if (index != kNone) {
        cut -= length;
      }
      return;
    }
    cut = q;
  }
};

// True when a token of p[begin..end) survives stripping: a character
// acceptable at a word's beginning, and at or after it one acceptable at
// the end.
inline bool survives(const FastAccept& accept, const char* p, std::size_t begin, std::size_t end) {
  while (begin < end && !accept.atBeginning[static_cast<unsigned char>(p[begin])]) ++begin;
  while (end > begin && !accept.atEnd[static_cast<unsigned char>(p[end - 1])]) --end;
  return begin < end;
}

// The line's first word is the batch word at `index`: recorded as
// undecided, as the token phase's first word would be, unless it is in all
// capitals (its second character, in its key, a capital).
inline void markLineFirst(WordBatch& batch, std::size_t index) {
  BatchWord& w = batch.words[index];
  if (w.length >= 2 && isCapital(static_cast<unsigned char>(w.head >> 48))) return;
  w.state = kUndecidedWord;
}

// The state the token phase begins with, once the mark phase is done;
// `firstTaken`: it took the line's first word.
inline void beginTokenPhase(FastExtraction& x, bool firstTaken) {
  if (firstTaken || !x.firstWordPending) {
    x.firstWordPending = false;
    x.caseState = kCommonWord;
  } else {
    x.caseState = kUndecidedWord;
  }
}

// The first position of [from, end) whose bit in `set` is `value`, or end.
inline std::size_t nextWithBit(const std::uint64_t* set, bool value, std::size_t from,
                               std::size_t end) {
  for (std::size_t w = from >> 6; 64 * w < end; ++w) {
    const std::uint64_t bits = (value ? set[w] : ~set[w]) & rangeWord(w, from, end);
    if (bits != 0) return 64 * w + static_cast<std::size_t>(__builtin_ctzll(bits));
  }
  return end;
}

// No token of p[from..limit) between `gaps` survives stripping.
bool noSurvivorBefore(const FastAccept& accept, const char* p, const std::uint64_t* gaps,
                      std::size_t from, std::size_t end, std::size_t limit) {
  for (std::size_t i = nextWithBit(gaps, false, from, end); i < limit && i < end;) {
    const std::size_t j = nextWithBit(gaps, true, i, end);
    if (survives(accept, p, i, j)) return false;
    i = nextWithBit(gaps, false, j, end);
  }
  return true;
}

// After the mark phase of a line of at most a piece: whether it took the
// line's first word (then marked so in the batch), and the token phase's
// state.
void settleFirstWord(FastExtraction& x, const FastAccept& accept, const char* p,
                     const std::uint64_t* gaps, std::size_t from, std::size_t end,
                     const LeftmostWord& leftmost, WordBatch& batch) {
  const bool firstTaken = x.firstWordPending && leftmost.index != LeftmostWord::kNone &&
                          noSurvivorBefore(accept, p, gaps, from, end, leftmost.cut);
  if (firstTaken) markLineFirst(batch, leftmost.index);
  beginTokenPhase(x, firstTaken);
}

std::size_t findSentenceMark(const char* p, std::size_t n, char mark, std::size_t from) {
  while (from + 2 < n) {
    const void* at = std::memchr(p + from, mark, n - 2 - from);
    if (at == nullptr) return n;
    const std::size_t q = static_cast<std::size_t>(static_cast<const char*>(at) - p);
    if (p[q + 1] == ' ' && p[q + 2] == ' ') return q;
    from = q + 1;
  }
  return n;
}

// The sentence-mark phase over the piece in `p` (edited in place); returns
// the piece's new length.
// `kinds`: the marks that may be in the piece (bit 0 '.', 1 '?', 2 '!');
// once a joint has been made, any may be.
std::size_t takeSentenceStarts(FastExtraction& x, const FastAccept& accept, char* p, std::size_t n,
                               unsigned kinds, WordBatch& batch, LeftmostWord& leftmost) {
  static constexpr char kMarks[3] = {'.', '?', '!'};
  for (int m = 0; m < 3; ++m) {
    if ((kinds & (1u << m)) == 0) continue;
    const char mark = kMarks[m];
    std::size_t from = 0;
    for (;;) {
      const std::size_t q = findSentenceMark(p, n, mark, from);
      if (q == n) break;
      std::size_t k = q + 3;
      while (k < n && !accept.atBeginning[static_cast<unsigned char>(p[k])]) ++k;
      if (k == n) break;
      if (isCapital(static_cast<unsigned char>(p[k]))) x.caseState = kUndecidedWord;
      const void* blank = std::memchr(p + k, ' ', n - k);
      const std::size_t stop =
          blank == nullptr ? n : static_cast<std::size_t>(static_cast<const char*>(blank) - p);
      const bool added = deliver(x, accept, std::string_view(p + q + 3, stop - q - 3), batch, true);
      leftmost.note(q, stop - q, added, batch.count - 1);
      std::memmove(p + q, p + stop, n - stop);
      n -= stop - q;
      kinds = 7;
      from = q >= 2 ? q - 2 : 0;
    }
  }
  return n;
}

// The sentence-mark phase over characters from..end-1 of p without editing
// them: what the steps take out of the piece is added to `removed`
// instead. A run taken out always ends before a blank or at the piece's
// end, so to the token phase it is as good as blanks. `marks`: where each
// mark begins (as PieceScan's, those too near the end or before `from`
// not counted), `blanks`: the piece's blanks.
// The steps search the edited piece, where taking a run out can bring a
// new mark together across the joint; that needs a mark character or a
// blank right before the run. Then nothing is delivered, x is left as it
// was, and false tells the caller to edit the piece itself.
bool takeSentenceStartsInPlace(FastExtraction& x, const FastAccept& accept, const char* p,
                               std::size_t from, std::size_t end,
                               const std::uint64_t (&marks)[3][4], const std::uint64_t* blanks,
                               std::uint64_t* removed, WordBatch& batch, LeftmostWord& leftmost) {
  const std::size_t words = (end + 63) / 64;
  const std::size_t lastMark = end >= 2 ? end - 2 : 0;  // a mark begins before it
  std::uint64_t live[3][4];
  unsigned kinds = 0;
  for (std::size_t w = 0; w < words; ++w) {
    const std::uint64_t inPiece = rangeWord(w, from, lastMark);
    for (std::size_t m = 0; m < 3; ++m) {
      live[m][w] = marks[m][w] & inPiece;
      kinds |= live[m][w] != 0 ? 1u << m : 0u;
    }
  }
  const std::size_t countBefore = batch.count;
  const std::size_t arenaBefore = batch.arena.size();
  CaseState caseState = x.caseState;
  LeftmostWord taken;
  for (std::size_t m = 0; m < 3; ++m) {
    if ((kinds & (1u << m)) == 0) continue;
    std::uint64_t* const left = live[m];
    for (;;) {
      // The first mark not taken out with an earlier token.
      std::size_t q = end;
      for (std::size_t w = 0; w < words; ++w) {
        left[w] &= ~removed[w];
        if (left[w] != 0) {
          q = 64 * w + static_cast<std::size_t>(__builtin_ctzll(left[w]));
          break;
        }
      }
      if (q == end) break;
      std::size_t k = q + 3;
      while (k < end &&
             (hasBit(removed, k) || !accept.atBeginning[static_cast<unsigned char>(p[k])]))
        ++k;
      if (k == end) break;
      if (q > from) {
        const char before = p[q - 1];
        if (before == '.' || before == '?' || before == '!' || before == ' ') {
          batch.count = countBefore;
          batch.arena.resize(arenaBefore);
          return false;
        }
      }
      if (isCapital(static_cast<unsigned char>(p[k]))) caseState = kUndecidedWord;
      std::size_t stop = end;
      for (std::size_t w = k >> 6; w < words; ++w) {
        const std::uint64_t gap = (blanks[w] | removed[w]) & rangeWord(w, k, end);
        if (gap != 0) {
          stop = 64 * w + static_cast<std::size_t>(__builtin_ctzll(gap));
          break;
        }
      }
      // The characters from q + 3 to k are stripped from the token's
      // beginning in any case: the word is the same from k.
      const bool added = deliver(caseState, accept, p, k, stop, batch, true);
      // Nothing is joined here: positions are the piece's own, and the
      // leftmost word is the one that begins first. Not the one taken at
      // the smallest q: a token can run from its mark over a run an
      // earlier one took out, and its word then begins past that run,
      // after the earlier word. Its `cut` is where the word begins: what
      // stands from q to there is taken out with it, so a token left for
      // the token phase begins before the one exactly when before the
      // other.
      if (added && (taken.index == LeftmostWord::kNone || k < taken.cut)) {
        taken.index = batch.count - 1;
        taken.cut = k;
      }
      addRange(removed, q, stop);
    }
  }
  x.caseState = caseState;
  leftmost = taken;
  return true;
}

// The token phase over characters from..end-1 of p, split at `gaps` (its
// blanks, and what the mark phase took out). The tokens' first and last
// characters are found as sets, for the whole piece at once.
void takeTokens(FastExtraction& x, const FastAccept& accept, const char* p,
                const std::uint64_t* gaps, std::size_t from, std::size_t end, WordBatch& batch) {
  const std::size_t words = (end + 63) / 64;
  std::uint64_t chars[5] = {};
  for (std::size_t w = 0; w < words; ++w) chars[w] = ~gaps[w] & rangeWord(w, from, end);
  std::uint64_t firsts[4];
  std::uint64_t lasts[4];
  for (std::size_t w = 0; w < words; ++w) {
    const std::uint64_t before = w > 0 ? chars[w - 1] >> 63 : 0;
    firsts[w] = chars[w] & ~(chars[w] << 1 | before);
    lasts[w] = chars[w] & ~(chars[w] >> 1 | chars[w + 1] << 63);
  }
  CaseState caseState = x.caseState;
  bool firstWordPending = x.firstWordPending;
  std::size_t wf = 0;
  std::size_t wl = 0;
  std::uint64_t f = words > 0 ? firsts[0] : 0;
  std::uint64_t l = words > 0 ? lasts[0] : 0;
  for (;;) {
    while (f == 0) {
      if (++wf >= words) {
        x.caseState = caseState;
        x.firstWordPending = firstWordPending;
        return;
      }
      f = firsts[wf];
    }
    while (l == 0) l = lasts[++wl];  // every token that begins ends
    const std::size_t first = 64 * wf + static_cast<std::size_t>(__builtin_ctzll(f));
    const std::size_t last = 64 * wl + static_cast<std::size_t>(__builtin_ctzll(l));
    f &= f - 1;
    l &= l - 1;
    if (deliver(caseState, accept, p, first, last + 1, batch, true) && firstWordPending) {
      firstWordPending = false;
      caseState = kCommonWord;
    }
  }
}

}  // namespace

// "--" to one blank and then "..." to ". ", leftmost first, as the plain
// steps do them (each in one pass from the left; see extraction.cc). Both
// in the same pass, from the first character either can begin with: a dash
// becomes a blank and an ellipsis keeps its full stop, so neither change
// can make or undo the other's, and three full stops stand together after
// the dashes went exactly where they stood before.
std::size_t replaceDashesAndEllipses(char* p, std::size_t n) {
  std::size_t i = findDashOrEllipsis(p, 0, n);
  std::size_t out = i;
  while (i < n) {
    if (p[i] == '-') {
      p[out++] = ' ';
      i += 2;
    } else {
      p[out++] = '.';
      p[out++] = ' ';
      i += 3;
    }
    // What stands up to the next one is kept as it is.
    const std::size_t next = findDashOrEllipsis(p, i, n);
    std::memmove(p + out, p + i, next - i);
    out += next - i;
    i = next;
  }
  return out;
}

FastAccept fastAccept(const AcceptTable& acceptTable) {
  FastAccept a;
  for (int c = 0; c < 256; ++c) {
    a.atBeginning[c] = acceptTable[c] == 1 || acceptTable[c] == 2;
    a.atEnd[c] = acceptTable[c] == 1 || acceptTable[c] == 3;
  }
  return a;
}

namespace {

// A line of at most a piece.
void extractShortLine(FastExtraction& x, const FastAccept& accept, std::string_view piece,
                      WordBatch& batch, const PieceScan* scan) {
  const char* const start = piece.data();
  // Without a dash or an ellipsis the piece is read where it lies.
  if (scan != nullptr && !scan->maybeDashOrEllipsis) {
    const std::size_t end = piece.size();
    std::uint64_t gaps[4] = {scan->blanks[0], scan->blanks[1], scan->blanks[2], scan->blanks[3]};
    bool inPlace = true;
    LeftmostWord leftmost;
    if (scan->markKinds != 0) {
      std::uint64_t removed[4] = {};
      inPlace = takeSentenceStartsInPlace(x, accept, start, 0, end, scan->marks, scan->blanks,
                                          removed, batch, leftmost);
      for (std::size_t w = 0; w < 4; ++w) gaps[w] |= removed[w];
    }
    if (inPlace) {
      settleFirstWord(x, accept, start, gaps, 0, end, leftmost, batch);
      takeTokens(x, accept, start, gaps, 0, end, batch);
      return;
    }
  }

  // Otherwise the steps edit a copy of it.
  char room[kRoom];
  std::size_t n = piece.size();
  std::memcpy(room, piece.data(), n);
  room[n] = '\0';
  PieceScan s;
  scanText(s, room, n);
  if (s.maybeDashOrEllipsis) {
    n = replaceDashesAndEllipses(room, n);
    room[n] = '\0';
    scanText(s, room, n);
  }
  std::uint64_t gaps[4] = {s.blanks[0], s.blanks[1], s.blanks[2], s.blanks[3]};
  LeftmostWord leftmost;
  if (s.markKinds != 0) {
    std::uint64_t removed[4] = {};
    if (takeSentenceStartsInPlace(x, accept, room, 0, n, s.marks, s.blanks, removed, batch,
                                  leftmost)) {
      for (std::size_t w = 0; w < 4; ++w) gaps[w] |= removed[w];
    } else {
      leftmost = LeftmostWord{};
      n = takeSentenceStarts(x, accept, room, n, 7, batch, leftmost);
      room[n] = '\0';
      scanText(s, room, n);
      std::memcpy(gaps, s.blanks, sizeof gaps);
    }
  }
  settleFirstWord(x, accept, room, gaps, 0, n, leftmost, batch);
  takeTokens(x, accept, room, gaps, 0, n, batch);
}

constexpr std::size_t kPadding = 16;

// The line in `text` (padded) rebuilt without the tokens one kind of mark
// takes, leftmost first, into room.out; the tokens go to room.marked. Each
// mark is looked for in the line from where the last token was taken out,
// and first across that joint: the mark's character at the end of what is
// rebuilt, its blanks from the line. Returns the line's new length.
std::size_t takeMarksOfKind(const FastAccept& accept, char mark, std::string& text, std::size_t n,
                            LineRoom& room, LeftmostWord& leftmost) {
  const char* p = text.data();
  std::string& out = room.out;
  out.clear();
  std::size_t i = 0;
  bool joined = false;
  for (;;) {
    std::size_t inOut = std::string::npos;  // the mark's place in `out`, at a joint
    std::size_t after;                      // where its token begins in the line
    std::size_t q = std::string::npos;      // its place in the line, otherwise
    const std::size_t o = out.size();
    if (joined && o >= 1 && out[o - 1] == mark && i + 1 < n && p[i] == ' ' && p[i + 1] == ' ') {
      inOut = o - 1;
      after = i + 2;
    } else if (joined && o >= 2 && out[o - 2] == mark && out[o - 1] == ' ' && i < n &&
               p[i] == ' ') {
      inOut = o - 2;
      after = i + 1;
    } else {
      q = findSentenceMark(p, n, mark, i);
      if (q == n) break;
      after = q + 3;
    }
    joined = false;
    std::size_t k = after;
    while (k < n && !accept.atBeginning[static_cast<unsigned char>(p[k])]) ++k;
    if (k == n) break;  // and no later mark of this kind has a word after it
    const void* blank = std::memchr(p + k, ' ', n - k);
    const std::size_t stop =
        blank == nullptr ? n : static_cast<std::size_t>(static_cast<const char*>(blank) - p);
    room.taken.push_back(
        {room.marked.size(), stop - after, isCapital(static_cast<unsigned char>(p[k]))});
    room.marked.append(p + after, stop - after);
    const bool kept = survives(accept, p, after, stop);
    if (inOut != std::string::npos) {
      leftmost.note(inOut, o - inOut + (stop - i), kept, room.taken.size() - 1);
      out.resize(inOut);
    } else {
      leftmost.note(o + (q - i), stop - q, kept, room.taken.size() - 1);
      out.append(p + i, q - i);
    }
    i = stop;
    joined = true;
  }
  if (i == 0) return n;  // nothing taken: the line stays as it is
  out.append(p + i, n - i);
  out.append(kPadding, '\0');
  text.swap(out);
  return text.size() - kPadding;
}

// No token of p[0..limit) (split at blanks) survives stripping.
bool noSurvivorBefore(const FastAccept& accept, const char* p, std::size_t n, std::size_t limit) {
  for (std::size_t i = 0; i < limit && i < n;) {
    if (p[i] == ' ') {
      ++i;
      continue;
    }
    const void* blank = std::memchr(p + i, ' ', n - i);
    const std::size_t j =
        blank == nullptr ? n : static_cast<std::size_t>(static_cast<const char*>(blank) - p);
    if (survives(accept, p, i, j)) return false;
    i = j;
  }
  return true;
}

// The blanks of p[0..n) as a set, bit k % 64 of word k / 64.
void findBlanks(const char* p, std::size_t n, std::vector<std::uint64_t>& blanks) {
  blanks.assign((n + 63) / 64, 0);
  std::size_t k = 0;
#ifdef __SSE2__
  const __m128i blank = _mm_set1_epi8(' ');
  for (; k + 16 <= n; k += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
    const auto bits = static_cast<std::uint64_t>(
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, blank))));
    blanks[k >> 6] |= bits << (k & 63);
  }
#endif
  for (; k < n; ++k)
    if (p[k] == ' ') blanks[k >> 6] |= std::uint64_t{1} << (k & 63);
}

// A line longer than a piece.
void extractLongLine(FastExtraction& x, const FastAccept& accept, std::string_view line,
                     WordBatch& batch, LineRoom& room, const std::function<bool()>& flush) {
  // Read where it lies unless a dash, an ellipsis or a mark edits it.
  const char* p = line.data();
  std::size_t n = line.size();
  bool edited = findDashOrEllipsis(p, 0, n) < n;
  for (const char mark : {'.', '?', '!'}) edited = edited || findSentenceMark(p, n, mark, 0) < n;
  room.marked.clear();
  room.taken.clear();
  LeftmostWord leftmost;
  if (edited) {
    std::string& text = room.line;
    text.assign(line);
    text.append(kPadding, '\0');
    n = replaceDashesAndEllipses(text.data(), line.size());
    std::memset(text.data() + n, 0, kPadding);
    text.resize(n + kPadding);
    for (const char mark : {'.', '?', '!'})
      if (std::memchr(text.data(), mark, n) != nullptr)
        n = takeMarksOfKind(accept, mark, text, n, room, leftmost);
    p = text.data();
  }
  room.marked.append(kPadding, '\0');
  // Where sixteen bytes can be loaded from any word that ends before it.
  const std::size_t loadable = edited ? n + kPadding : n;

  const bool firstTaken = x.firstWordPending && leftmost.index != LeftmostWord::kNone &&
                          noSurvivorBefore(accept, p, n, leftmost.cut);
  const auto roomInBatch = [&] { return batch.count < kBatchWords || flush(); };
  for (std::size_t t = 0; t < room.taken.size(); ++t) {
    const LineRoom::Taken& token = room.taken[t];
    if (!roomInBatch()) return;
    if (token.capital) x.caseState = kUndecidedWord;
    const bool added = deliver(x.caseState, accept, room.marked.data(), token.begin,
                               token.begin + token.length, batch, true);
    if (added && firstTaken && t == leftmost.index) markLineFirst(batch, batch.count - 1);
  }
  beginTokenPhase(x, firstTaken);

  // The token phase: the blanks as a set, the tokens' first and last
  // characters found from it a word of the set at a time.
  std::vector<std::uint64_t>& blanks = room.blanks;
  findBlanks(p, n, blanks);
  const std::size_t words = blanks.size();
  const auto charsAt = [&](std::size_t w) {
    return w < words ? ~blanks[w] & rangeWord(w, 0, n) : std::uint64_t{0};
  };
  const auto firstsAt = [&](std::size_t w) {
    const std::uint64_t c = charsAt(w);
    return c & ~(c << 1 | (w > 0 ? charsAt(w - 1) >> 63 : 0));
  };
  const auto lastsAt = [&](std::size_t w) {
    const std::uint64_t c = charsAt(w);
    return c & ~(c >> 1 | charsAt(w + 1) << 63);
  };
  std::size_t wf = 0;
  std::size_t wl = 0;
  std::uint64_t f = firstsAt(0);
  std::uint64_t l = lastsAt(0);
  for (;;) {
    while (f == 0) {
      if (++wf >= words) return;
      f = firstsAt(wf);
    }
    while (l == 0) l = lastsAt(++wl);  // every token that begins ends
    const std::size_t first = 64 * wf + static_cast<std::size_t>(__builtin_ctzll(f));
    const std::size_t last = 64 * wl + static_cast<std::size_t>(__builtin_ctzll(l));
    f &= f - 1;
    l &= l - 1;
    if (!roomInBatch()) return;
    const bool padded = last + 1 + kPadding <= loadable;
    if (deliver(x.caseState, accept, p, first, last + 1, batch, padded) && x.firstWordPending) {
      x.firstWordPending = false;
      x.caseState = kCommonWord;
    }
  }
}

}  // namespace

void extractLine(FastExtraction& extraction, const FastAccept& accept, std::string_view line,
                 bool lineStart, WordBatch& batch, const PieceScan* scan, LineRoom* room,
                 const std::function<bool()>& flush) {
  if (lineStart) extraction.firstWordPending = true;
  if (line.size() <= kPieceLimit)
    extractShortLine(extraction, accept, line, batch, scan);
  else
    extractLongLine(extraction, accept, line, batch, *room, flush);
}

}  // namespace lexomat
