#include "lexomat/words/extraction.h"

#include <cstring>
#include <vector>

#include "lexomat/words/piece_scan.h"
#include "lexomat/words/unicode_text.h"
#include "lexomat/words/word_break.h"
#include "lexomat/words/word_path.h"

namespace lexomat {

using std::string;

std::uint8_t unicodeAccept(const WordPath& path, std::string_view text, std::size_t at,
                           std::size_t& length) {
  char32_t ch;
  length = decodeAt(text, at, ch);
  if (ch < 0x80) return path.acceptTable[ch];
  if (ch == kInvalidByte) return kStripped;
  if (isLetterOrMark(ch)) return kEitherEnd;
  if (isDecimalDigit(ch)) return path.excludeDigits ? kStripped : kEitherEnd;
  return kStripped;
}

namespace {

// The token with unacceptable characters removed from its ends, by today's
// rules; whole characters at a time.
std::string_view stripUnicodeToken(const WordPath& w, std::string_view token) {
  std::size_t begin = 0;
  std::size_t length = 0;
  while (begin < token.size()) {
    const auto b = static_cast<unsigned char>(token[begin]);
    if (b < 0x80) {  // most characters: the table alone
      if (beginsWord(w.acceptTable[b])) break;
      ++begin;
    } else {
      if (beginsWord(unicodeAccept(w, token, begin, length))) break;
      begin += length;
    }
  }
  token.remove_prefix(begin);
  while (!token.empty()) {
    const auto b = static_cast<unsigned char>(token.back());
    if (b < 0x80) {
      if (endsWord(w.acceptTable[b])) break;
      token.remove_suffix(1);
      continue;
    }
    const std::size_t last = lastCharStart(token);
    if (endsWord(unicodeAccept(w, token, last, length))) break;
    token.remove_suffix(token.size() - last);
  }
  return token;
}

// Today's typographic forms as their ASCII ones, and every White_Space
// character that does not end a line (tab, NBSP, ...) as a blank. `out` is
// room for the changed line, swapped with it.
void mapUnicodePiece(string& piece, string& out) {
  for (char& c : piece)
    if (c == '\t' || c == '\v' || c == '\f') c = ' ';
  if (!anyHighByte(piece.data(), piece.size())) return;
  // Every such character begins with a lead byte, which is never a byte
  // inside another character: only where the first two bytes may begin
  // one is the character decoded. The line is copied from the first
  // character that changes on.
  const std::size_t n = piece.size();
  const TypographicLeads& leads = typographicLeads();
  bool copying = false;
  std::size_t copied = 0;  // the bytes before it are in `out`
  for (std::size_t at = 0; at + 1 < n; ++at) {
    const auto lead = static_cast<unsigned char>(piece[at]);
    if (lead < 0xC2 || !leads.mayBegin(lead, static_cast<unsigned char>(piece[at + 1]))) continue;
    char32_t ch;
    const std::size_t length = decodeAt(piece, at, ch);
    if (ch == kInvalidByte) continue;
    std::string_view replacement = asciiForm(ch);
    if (replacement.empty() && isWhiteSpace(ch)) replacement = " ";
    if (replacement.empty()) continue;
    if (!copying) {
      out.clear();
      out.reserve(n + 8);
      copying = true;
    }
    out.append(piece, copied, at - copied);
    out += replacement;
    copied = at + length;
    at = copied - 1;
  }
  if (!copying) return;
  out.append(piece, copied, std::string::npos);
  piece.swap(out);
}

// Every "--" becomes one blank, leftmost first: "---" leaves " -". A blank
// never starts a new pair, so one pass from the left does it, from the
// first pair on (found by a search).
void replaceDashes(string& piece) {
  std::size_t i = piece.find("--");
  if (i == string::npos) return;
  std::size_t out = i;
  while (i < piece.size()) {
    if (piece[i] == '-' && i + 1 < piece.size() && piece[i + 1] == '-') {
      piece[out++] = ' ';
      i += 2;
    } else {
      piece[out++] = piece[i++];
    }
  }
  piece.resize(out);
}

// Every "..." becomes ". ", leftmost first. The period kept cannot start a
// new "..." with what stood before it, so one pass from the left does it,
// from the first one on.
void replaceEllipses(string& piece) {
  std::size_t i = piece.find("...");
  if (i == string::npos) return;
  std::size_t out = i;
  while (i < piece.size()) {
    if (piece[i] == '.' && i + 2 < piece.size() && piece[i + 1] == '.' && piece[i + 2] == '.') {
      piece[out++] = '.';
      piece[out++] = ' ';
      i += 3;
    } else {
      piece[out++] = piece[i++];
    }
  }
  piece.resize(out);
}

// The sentence-mark phase's words in the order it takes them, and where the
// leftmost of those that survive stripping stood: `cut` is the place in the
// line as it is now where its token was taken out (every token taken out
// later moves it), so that a token left for the token phase stands before
// that word exactly when it begins before `cut`.
struct MarkPhase {
  std::vector<MarkWord>& words;              // ExtractionState::markWords
  std::size_t leftmost = std::string::npos;  // into words
  std::size_t cut = 0;
};

bool survivesStripping(const WordPath& w, std::string_view token) {
  return !(w.unicode ? stripUnicodeToken(w, token) : stripToken(w.acceptTable, token)).empty();
}

// Notes a token taken out at q (`length` characters of the line as it is
// now) for the leftmost surviving word.
void noteTakenOut(MarkPhase& m, std::size_t q, std::size_t length, bool survives) {
  const bool first = m.leftmost == std::string::npos;
  if (!first && q >= m.cut) return;  // after the leftmost word
  if (first || q + length <= m.cut) {
    // Before it (or the first): the leftmost, if it survives.
    if (survives) {
      m.leftmost = m.words.size() - 1;
      m.cut = q;
    } else if (!first) {
      m.cut -= length;
    }
    return;
  }
  // Across it: the token stood after the leftmost word, which lost what
  // stood between them.
  m.cut = q;
}

// Where the character that ends text[0, end) begins, when it is a
// Sentence_Terminal beyond ASCII; npos otherwise.
std::size_t terminalBefore(std::string_view text, std::size_t end) {
  if (end == 0 || static_cast<unsigned char>(text[end - 1]) < 0x80) return string::npos;
  const std::size_t q = lastCharStart(text.substr(0, end));
  char32_t ch;
  decodeAt(text, q, ch);
  return ch != kInvalidByte && isSentenceTerminal(ch) ? q : string::npos;
}

// Where a sentence mark of kind `kind` ends `out`: the position of its mark
// character, or npos. The classic marks: ".  ", "?  ", "!  ". Today's
// rules: the three with one blank, and (kind 3) any other
// Sentence_Terminal character followed by a blank.
std::size_t markEnding(const WordPath& w, const string& out, int kind) {
  const std::size_t n = out.size();
  if (kind < 3) {
    const std::size_t blanks = w.unicode ? 1 : 2;
    if (n < blanks + 1 || out[n - blanks - 1] != kSentenceMarks[kind]) return string::npos;
    for (std::size_t b = n - blanks; b < n; ++b)
      if (out[b] != ' ') return string::npos;
    return n - blanks - 1;
  }
  if (n < 2 || out[n - 1] != ' ') return string::npos;
  return terminalBefore(out, n - 1);
}

// The first byte of `line` from `from + blanks` on whose copying to `out`
// may complete a mark of kind `kind` made of the line's bytes from `from`
// on: the last blank after the kind's character (classic rules: two
// blanks, today's: one), or (kind 3) a blank after a Sentence_Terminal
// beyond ASCII; npos when there is none. That character is the same in
// `out`: it ends at `from` or later, and it cannot reach back over the
// blank that follows a token taken out (a lead byte is never found behind
// a blank), so it is made of bytes copied from the line as they stand.
std::size_t nextMarkEnd(std::string_view line, std::size_t from, int kind, std::size_t blanks) {
  if (from >= line.size()) return std::string_view::npos;
  const char* p = line.data();
  const std::size_t n = line.size();
  if (kind < 3) {
    // The mark characters are few in a line: each found at once, then its
    // blanks looked at.
    for (std::size_t at = from; at + blanks < n; ++at) {
      const void* mark = std::memchr(p + at, kSentenceMarks[kind], n - blanks - at);
      if (mark == nullptr) break;
      at = static_cast<std::size_t>(static_cast<const char*>(mark) - p);
      if (p[at + 1] == ' ' && (blanks == 1 || p[at + 2] == ' ')) return at + blanks;
    }
    return std::string_view::npos;
  }
  for (std::size_t j = from + 1; j < n; ++j) {
    const void* blank = std::memchr(p + j, ' ', n - j);
    if (blank == nullptr) break;
    j = static_cast<std::size_t>(static_cast<const char*>(blank) - p);
    if (terminalBefore(line, j) != string::npos) return j;
  }
  return std::string_view::npos;
}

// One kind of sentence mark over the line, leftmost first: each mark that
// has a character acceptable at a word's beginning somewhere after it
// leaves the line with its blanks and the token that follows (up to the
// next blank, which stays). The line is copied once, into `out`, as the
// marks are looked for at its end: taking a token out joins what stood
// before the mark with the blank after the token, and a new mark brought
// together there is found like any other.
//
// A mark made of the line's own bytes is found by searching the line, and
// the bytes before it copied at once; only the few blanks right after a
// token taken out, which may end a mark with what stood before it, are
// looked at one at a time. A line with no mark of the kind is left as it
// is, uncopied.
void takeMarksOfKind(const WordPath& w, int kind, string& line, string& out, string& marked,
                     MarkPhase& m) {
  const std::size_t blanks = w.unicode || kind == 3 ? 1 : 2;
  if (nextMarkEnd(line, 0, kind, blanks) == string::npos) return;
  out.clear();
  out.reserve(line.size());
  const std::size_t n = line.size();
  std::size_t i = 0;
  std::size_t joined = 0;  // up to here, a mark may span the last join
  while (i < n) {
    std::size_t j = i;  // the byte copied up to
    if (i >= joined) {
      j = nextMarkEnd(line, i < blanks ? 0 : i - blanks, kind, blanks);
      if (j == string::npos) break;
    }
    out.append(line, i, j + 1 - i);
    i = j + 1;
    const std::size_t q = markEnding(w, out, kind);
    if (q == string::npos) continue;
    std::size_t k = i;
    if (w.unicode) {
      std::size_t length = 0;
      while (k < n && !beginsWord(unicodeAccept(w, line, k, length))) k += length;
    } else {
      while (k < n && !acceptableAtBeginning(w.acceptTable, static_cast<unsigned char>(line[k])))
        ++k;
    }
    // Nothing acceptable follows: the mark stays for the token phase, and
    // no later mark of this kind can have anything after it either.
    if (k == n) break;
    char32_t first = static_cast<unsigned char>(line[k]);
    if (w.unicode) decodeAt(line, k, first);
    const bool capital =
        w.unicode ? isCapitalLetter(first) : isCapital(static_cast<unsigned char>(first));
    const std::size_t blank = line.find(' ', k);
    const std::size_t stop = blank == string::npos ? n : blank;
    const std::string_view token = std::string_view(line).substr(i, stop - i);
    m.words.push_back({marked.size(), token.size(), capital});
    marked.append(token);
    noteTakenOut(m, q, out.size() - q + token.size(), survivesStripping(w, token));
    out.resize(q);
    i = stop;
    joined = stop + blanks;
  }
  out.append(line, i, string::npos);
  line.swap(out);
}

// The first token of the line that survives stripping begins at or after
// `from`, or there is none.
bool noSurvivorBefore(const WordPath& w, const string& line, std::size_t from) {
  return noTokenBefore(line, from,
                       [&w](std::string_view token) { return survivesStripping(w, token); });
}

// The words right after the sentence marks, one kind of mark after another,
// each kind from left to right; then the state the token phase begins
// with. False when the table was full.
bool takeSentenceStarts(WordPath& w, string& line) {
  ExtractionState& x = w.extraction;
  x.markWords.clear();
  MarkPhase m{x.markWords};
  x.marked.clear();
  const int kinds = w.unicode ? 4 : 3;
  for (int kind = 0; kind < kinds; ++kind) takeMarksOfKind(w, kind, line, x.scratch, x.marked, m);
  // The line's first word stands in the mark phase when no token left for
  // the token phase that survives stands before the leftmost of its words.
  const bool firstTaken =
      x.firstWordPending && m.leftmost != std::string::npos && noSurvivorBefore(w, line, m.cut);
  for (std::size_t i = 0; i < m.words.size(); ++i) {
    const MarkWord& word = m.words[i];
    if (word.capital) x.caseState = kUndecidedWord;
    const std::string_view token = std::string_view(x.marked).substr(word.begin, word.length);
    if (deliverToken(w, token, firstTaken && i == m.leftmost) == Delivery::tableFull) return false;
  }
  if (firstTaken || !x.firstWordPending) {
    // As after a line's first word.
    x.firstWordPending = false;
    x.caseState = kCommonWord;
  } else {
    x.caseState = kUndecidedWord;
  }
  return true;
}

// The remaining tokens, from left to right, split at blanks. While the
// line's first word is pending, the first one that yields a word is it,
// undecided; after it the words' own capitals decide.
bool takeRemainingTokens(WordPath& w, const string& line) {
  ExtractionState& x = w.extraction;
  const std::string_view rest(line);
  std::size_t i = 0;
  for (;;) {
    while (i < rest.size() && rest[i] == ' ') ++i;
    if (i >= rest.size()) return true;
    std::size_t blank = rest.find(' ', i);
    if (blank == std::string_view::npos) blank = rest.size();
    const Delivery d = deliverToken(w, rest.substr(i, blank - i));
    if (d == Delivery::tableFull) return false;
    if (d == Delivery::recorded && x.firstWordPending) {
      x.firstWordPending = false;
      x.caseState = kCommonWord;
    }
    i = blank + 1;
  }
}

}  // namespace

std::string_view stripToken(const AcceptTable& table, std::string_view token) {
  std::size_t begin = 0;
  std::size_t end = token.size();
  while (begin < end && !acceptableAtBeginning(table, static_cast<unsigned char>(token[begin])))
    ++begin;
  while (end > begin && !acceptableAtEnd(table, static_cast<unsigned char>(token[end - 1]))) --end;
  return token.substr(begin, end - begin);
}

namespace {

// deliverToken for one token as it stands.
Delivery deliverWhole(WordPath& w, std::string_view token, bool lineFirst) {
  const std::string_view stripped =
      w.unicode ? stripUnicodeToken(w, token) : stripToken(w.acceptTable, token);
  if (stripped.empty()) return Delivery::dropped;
  ExtractionState& x = w.extraction;
  x.word.assign(stripped);
  CaseState s;
  if (w.unicode) {
    // One stored form for a precomposed and a decomposed letter; ASCII is
    // in that form already.
    if (anyHighByte(x.word.data(), x.word.size())) composeNfc(x.word);
    s = normaliseUnicodeWord(x.caseState, x.word);
  } else {
    s = normaliseWord(x.caseState, x.word);
  }
  if (lineFirst) {
    // The state the word would have had as the token phase's first: its
    // stored form is the same, its capitals decide nothing.
    CaseState undecided = kUndecidedWord;
    s = w.unicode ? normaliseUnicodeWord(undecided, x.word) : normaliseWord(undecided, x.word);
  }
  if (recordWord(w.wordTable, x.word, s) == RecordResult::tableFull) return Delivery::tableFull;
  return Delivery::recorded;
}

// A token of a script written without spaces, cut at its word boundaries:
// each part a token of its own, stripped as any other. The first part
// recorded stands where the whole token stood (the line's first word, or
// the word after a sentence mark); the others follow it, as a token that
// follows another in the line.
Delivery deliverParts(WordPath& w, std::string_view token, bool lineFirst) {
  ExtractionState& x = w.extraction;
  std::vector<std::size_t>& bounds = x.bounds;
  wordBoundaries(token, bounds);
  Delivery any = Delivery::dropped;
  // bounds is refilled by no part's delivery: each part is a token with no
  // such letter cut further, or one that holds none.
  for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
    const std::string_view part = token.substr(bounds[i], bounds[i + 1] - bounds[i]);
    const Delivery d = deliverWhole(w, part, lineFirst && any == Delivery::dropped);
    if (d == Delivery::tableFull) return d;
    if (d == Delivery::recorded && any == Delivery::dropped) {
      any = Delivery::recorded;
      if (x.caseState == kUndecidedWord) x.caseState = kCommonWord;
    }
  }
  return any;
}

}  // namespace

Delivery deliverToken(WordPath& path, std::string_view token, bool lineFirst) {
  if (path.unicode && holdsUnspacedLetter(token)) return deliverParts(path, token, lineFirst);
  return deliverWhole(path, token, lineFirst);
}

FailureCode processLine(WordPath& path, string& line, bool lineStart) {
  ExtractionState& x = path.extraction;
  if (lineStart) x.firstWordPending = true;
  if (path.unicode) mapUnicodePiece(line, x.mapped);
  replaceDashes(line);
  replaceEllipses(line);
  if (!takeSentenceStarts(path, line)) return kTableFull;
  if (!takeRemainingTokens(path, line)) return kTableFull;
  return kNoFailure;
}

}  // namespace lexomat
