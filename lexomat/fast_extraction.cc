#include "lexomat/fast_extraction.h"

#include <cstring>

#include "lexomat/piece_scan.h"

namespace lexomat {

namespace {

// A piece and 16 bytes more, so the blanks can be found sixteen at a time.
constexpr std::size_t kRoom = 256 + 32;

// Strips a token; if a word is left, normalises it (as normaliseWord does)
// and adds it to the batch. True when a word was added.
inline bool deliver(FastExtraction& x, const FastAccept& accept,
                    std::string_view token, WordBatch& batch,
                    bool padded = false) {
  std::size_t begin = 0;
  std::size_t end = token.size();
  while (begin < end && !accept.atBeginning[static_cast<unsigned char>(token[begin])])
    ++begin;
  while (end > begin && !accept.atEnd[static_cast<unsigned char>(token[end - 1])])
    --end;
  if (begin == end) return false;
  const std::string_view w = token.substr(begin, end - begin);
  // All capitals (the second character decides): kept as it stands.
  if (w.size() >= 2 && isCapital(static_cast<unsigned char>(w[1]))) {
    addWord(batch, w, false, kCommonWord, padded);
    return true;
  }
  const bool capital = isCapital(static_cast<unsigned char>(w[0]));
  if (x.caseState != kUndecidedWord)
    x.caseState = capital ? kProperWord : kCommonWord;
  addWord(batch, w, capital, x.caseState, padded);
  return true;
}

// What a piece holds that makes the steps edit it.
struct Marks {
  bool dashOrEllipsis = false;
  unsigned sentenceMarks = 0;  // as PieceScan::markKinds
};

Marks findMarks(const char* p, std::size_t n) {
  Marks m;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const char c = p[i];
    if (c == '-') {
      if (p[i + 1] == '-') m.dashOrEllipsis = true;
    } else if (c == '.' || c == '?' || c == '!') {
      if (p[i + 1] == ' ' && i + 2 < n && p[i + 2] == ' ')
        m.sentenceMarks |= c == '.' ? 1u : c == '?' ? 2u : 4u;
      if (c == '.' && p[i + 1] == '.' && i + 2 < n && p[i + 2] == '.')
        m.dashOrEllipsis = true;
    }
  }
  return m;
}

// "--" to one blank and then "..." to ". ", leftmost first, as the plain
// steps do them (each in one pass from the left; see extraction.cc).
std::size_t replaceDashesAndEllipses(char* p, std::size_t n) {
  std::size_t out = 0;
  for (std::size_t i = 0; i < n;) {
    if (p[i] == '-' && i + 1 < n && p[i + 1] == '-') {
      p[out++] = ' ';
      i += 2;
    } else {
      p[out++] = p[i++];
    }
  }
  n = out;
  out = 0;
  for (std::size_t i = 0; i < n;) {
    if (p[i] == '.' && i + 2 < n && p[i + 1] == '.' && p[i + 2] == '.') {
      p[out++] = '.';
      p[out++] = ' ';
      i += 3;
    } else {
      p[out++] = p[i++];
    }
  }
  return out;
}

std::size_t findSentenceMark(const char* p, std::size_t n, char mark,
                             std::size_t from) {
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
std::size_t takeSentenceStarts(FastExtraction& x, const FastAccept& accept,
                               char* p, std::size_t n, unsigned kinds,
                               WordBatch& batch) {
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
      deliver(x, accept, std::string_view(p + q + 3, stop - q - 3), batch, true);
      std::memmove(p + q, p + stop, n - stop);
      n -= stop - q;
      kinds = 7;
      from = q >= 2 ? q - 2 : 0;
    }
  }
  return n;
}

// The first position from `from` below `end` whose blank bit is `set`, or
// `end`.
inline std::size_t nextWithBit(const std::uint64_t* bits, std::size_t from,
                               std::size_t end, bool set) {
  while (from < end) {
    std::uint64_t word = bits[from >> 6];
    if (!set) word = ~word;
    word &= ~std::uint64_t{0} << (from & 63);
    if (word != 0) {
      const std::size_t at = (from & ~std::size_t{63}) + static_cast<std::size_t>(__builtin_ctzll(word));
      return at < end ? at : end;
    }
    from = (from | 63) + 1;
  }
  return end;
}

// The token phase over characters from..end of an unedited piece whose
// blanks the scan found.
void takeScannedTokens(FastExtraction& x, const FastAccept& accept,
                       const char* p, const std::uint64_t* blanks,
                       std::size_t from, std::size_t end, WordBatch& batch) {
  std::size_t i = from;
  for (;;) {
    i = nextWithBit(blanks, i, end, false);
    if (i >= end) return;
    const std::size_t blank = nextWithBit(blanks, i + 1, end, true);
    if (deliver(x, accept, std::string_view(p + i, blank - i), batch, true) &&
        x.firstWordPending) {
      x.firstWordPending = false;
      x.caseState = kCommonWord;
    }
    i = blank + 1;
  }
}

}  // namespace

FastAccept fastAccept(const AcceptTable& acceptTable) {
  FastAccept a;
  for (int c = 0; c < 256; ++c) {
    a.atBeginning[c] = acceptTable[c] == 1 || acceptTable[c] == 2;
    a.atEnd[c] = acceptTable[c] == 1 || acceptTable[c] == 3;
  }
  return a;
}

void extractPiece(FastExtraction& x, const FastAccept& accept,
                  std::string_view piece, bool full, WordBatch& batch,
                  const PieceScan* scan) {
  const char* const start = piece.data();
  if (x.fragmentPending) {
    if (piece.empty() || piece[0] != ' ') {
      const std::size_t blank = piece.find(' ');
      if (blank != std::string_view::npos) {
        x.carriedFragment.append(piece.substr(0, blank + 1));
        piece.remove_prefix(blank + 1);
      } else {
        x.carriedFragment.append(piece);
        piece = {};
        if (full) return;  // the word runs on into the next piece
      }
    }
    x.fragmentPending = false;
    deliver(x, accept, x.carriedFragment, batch);
  }
  if (full && !piece.empty() && piece.back() != ' ') {
    const std::size_t blank = piece.rfind(' ');
    const std::size_t cut = blank == std::string_view::npos ? 0 : blank + 1;
    x.carriedFragment.assign(piece.substr(cut));
    piece = piece.substr(0, cut);
    x.fragmentPending = true;
  }

  const char* text = piece.data();
  std::size_t n = piece.size();
  std::uint64_t blanks[4];
  if (n == 0) {  // all of it joined to the carried word
    x.firstWordPending = true;
    x.caseState = kUndecidedWord;
    return;
  }
  if (scan != nullptr && !scan->maybeEdited) {
    x.firstWordPending = true;
    x.caseState = kUndecidedWord;
    const std::size_t from = static_cast<std::size_t>(text - start);
    takeScannedTokens(x, accept, start, scan->blanks, from, from + n, batch);
    return;
  }
  char room[kRoom];
  Marks marks;
  if (scan != nullptr) {
    marks.dashOrEllipsis = scan->maybeDashOrEllipsis;
    marks.sentenceMarks = scan->markKinds;
  } else {
    marks = findMarks(text, n);
  }
  if (marks.dashOrEllipsis) {
    std::memcpy(room, text, n);
    n = replaceDashesAndEllipses(room, n);
    text = room;
    marks = findMarks(text, n);
  }
  if (marks.sentenceMarks != 0) {
    if (text != room) {
      std::memcpy(room, text, n);
      text = room;
    }
    n = takeSentenceStarts(x, accept, room, n, marks.sentenceMarks, batch);
  }
  x.firstWordPending = true;
  x.caseState = kUndecidedWord;
  if (text != room) {
    std::memcpy(room, text, n);
    text = room;
  }
  findBlanks(room, n, blanks);
  takeScannedTokens(x, accept, room, blanks, 0, n, batch);
}

void extractHeldFragment(FastExtraction& x, const FastAccept& accept,
                         WordBatch& batch) {
  if (!x.fragmentPending) return;
  x.fragmentPending = false;
  deliver(x, accept, x.carriedFragment, batch);
}

}  // namespace lexomat
