#include "lexomat/words/extraction.h"

#include "lexomat/words/document_reader.h"
#include "lexomat/words/unicode_text.h"
#include "lexomat/words/word_path.h"

namespace lexomat {

namespace {

using std::string;

// A sentence mark found in a piece: where it stands and where the text after
// it (the mark and its blanks passed) begins.
struct MarkAt {
  std::size_t q = string::npos;
  std::size_t after = 0;
};

// The first position from `from` where `mark` stands followed by two blanks
// (by today's rules, one).
MarkAt findSentenceMark(const string& piece, char mark, std::size_t from, std::size_t blanks) {
  for (std::size_t q = piece.find(mark, from); q != string::npos; q = piece.find(mark, q + 1)) {
    if (q + blanks < piece.size() && piece[q + 1] == ' ' && (blanks == 1 || piece[q + 2] == ' '))
      return {q, q + 1 + blanks};
  }
  return {};
}

// Today's rules, after the three ASCII marks: any other Sentence_Terminal
// character followed by a blank.
MarkAt findOtherTerminal(const string& piece, std::size_t from) {
  // Looked for before each blank: the character that ends there.
  char32_t ch;
  for (std::size_t b = piece.find(' ', from + 1); b != string::npos; b = piece.find(' ', b + 1)) {
    if (static_cast<unsigned char>(piece[b - 1]) < 0x80) continue;
    const std::size_t q = lastCharStart(std::string_view(piece).substr(0, b));
    if (q < from) continue;
    decodeAt(piece, q, ch);
    if (ch != kInvalidByte && isSentenceTerminal(ch)) return {q, b + 1};
  }
  return {};
}

}  // namespace

std::uint8_t unicodeAccept(const WordPath& w, std::string_view text, std::size_t at,
                           std::size_t& length) {
  char32_t ch;
  length = decodeAt(text, at, ch);
  if (ch < 0x80) return w.acceptTable[ch];
  if (ch == kInvalidByte) return kStripped;
  if (isLetterOrMark(ch)) return kEitherEnd;
  if (isDecimalDigit(ch)) return w.excludeDigits ? kStripped : kEitherEnd;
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
// character that does not end a line (tab, NBSP, ...) as a blank.
void mapUnicodePiece(string& piece) {
  bool wide = false;
  for (char& c : piece) {
    const auto b = static_cast<unsigned char>(c);
    if (b == '\t' || b == '\v' || b == '\f') c = ' ';
    wide |= b >= 0x80;
  }
  if (!wide) return;
  // Copied only from the first character beyond ASCII that changes.
  string out;
  bool copying = false;
  char32_t ch;
  for (std::size_t at = 0; at < piece.size();) {
    const std::size_t n = decodeAt(piece, at, ch);
    std::string_view replacement;
    if (ch >= 0x80 && ch != kInvalidByte) {
      replacement = asciiForm(ch);
      if (replacement.empty() && isWhiteSpace(ch)) replacement = " ";
    }
    if (!replacement.empty() && !copying) {
      out.reserve(piece.size() + 8);
      out.assign(piece, 0, at);
      copying = true;
    }
    if (copying) {
      if (replacement.empty())
        out.append(piece, at, n);
      else
        out += replacement;
    }
    at += n;
  }
  if (!copying) return;
  piece.swap(out);
}

// Every "--" becomes one blank, leftmost first: "---" leaves " -". A blank
// never starts a new pair, so one pass from the left does it.
void replaceDashes(string& piece) {
  std::size_t out = 0;
  for (std::size_t i = 0; i < piece.size();) {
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
// new "..." with what stood before it, so one pass from the left does it.
void replaceEllipses(string& piece) {
  std::size_t out = 0;
  for (std::size_t i = 0; i < piece.size();) {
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

// Joins the word cut at the previous piece's end with this piece's
// beginning. False when the table was full.
bool joinCarriedFragment(WordPath& w, const PieceState& p, string& piece) {
  ExtractionState& x = w.extraction;
  if (piece.empty() || piece[0] != ' ') {
    const std::size_t blank = piece.find(' ');
    if (blank != string::npos) {
      x.carriedFragment.append(piece, 0, blank + 1);
      piece.erase(0, blank + 1);
    } else {
      x.carriedFragment.append(piece);
      piece.clear();
      // A full piece with no blank: the word runs on into the next piece.
      if (p.fullPiece) return true;
    }
  }
  x.fragmentPending = false;
  // The joined word goes straight to stripping: its dashes, ellipses and
  // marks are not looked at, and it leaves caseState to normaliseWord.
  return deliverToken(w, x.carriedFragment) != Delivery::tableFull;
}

// The words right after ".  ", "?  " and "!  ", in that order of marks, each
// group from left to right; each leaves the piece with its mark.
bool takeSentenceStarts(WordPath& w, PieceState& p, string& piece) {
  ExtractionState& x = w.extraction;
  p.inMarkPhase = true;
  // Today's rules take one blank after a mark, and the other
  // Sentence_Terminal characters after the three.
  const bool unicode = w.unicode;
  const int marks = unicode ? 4 : 3;
  const std::size_t blanks = unicode ? 1 : 2;
  for (p.markIndex = 0; p.markIndex < marks; ++p.markIndex) {
    std::size_t from = 0;
    for (;;) {
      const MarkAt m = p.markIndex < 3
                           ? findSentenceMark(piece, kSentenceMarks[p.markIndex], from, blanks)
                           : findOtherTerminal(piece, from);
      if (m.q == string::npos) break;
      const std::size_t q = m.q;
      std::size_t k = m.after;
      if (unicode) {
        std::size_t length = 0;
        while (k < piece.size() && !beginsWord(unicodeAccept(w, piece, k, length))) k += length;
      } else {
        while (k < piece.size() &&
               !acceptableAtBeginning(w.acceptTable, static_cast<unsigned char>(piece[k])))
          ++k;
      }
      // Nothing acceptable follows: the mark stays for the token phase, and
      // no later mark of this kind can have anything after it either.
      if (k == piece.size()) break;
      char32_t first = static_cast<unsigned char>(piece[k]);
      if (unicode) decodeAt(piece, k, first);
      if (unicode ? isCapitalLetter(first) : isCapital(static_cast<unsigned char>(first)))
        x.caseState = kUndecidedWord;
      const std::size_t blank = piece.find(' ', k);
      const std::size_t stop = blank == string::npos ? piece.size() : blank;
      const Delivery d = deliverToken(w, std::string_view(piece).substr(m.after, stop - m.after));
      if (d == Delivery::tableFull) return false;
      // The mark, its blanks and the token leave; the blank at `stop`
      // stays. The joint can bring a new mark together, at q - 4 at the
      // earliest (a mark of up to four bytes), as nothing before q changed.
      piece.erase(q, stop - q);
      from = q >= 4 ? q - 4 : 0;
    }
  }
  p.inMarkPhase = false;
  p.markIndex = 0;
  x.firstWordPending = true;
  x.caseState = kUndecidedWord;
  return true;
}

// The remaining tokens, from left to right, split at blanks. The first one
// that yields a word is the piece's first word, undecided; after it the
// words' own capitals decide.
bool takeRemainingTokens(WordPath& w, const string& piece) {
  ExtractionState& x = w.extraction;
  const std::string_view rest(piece);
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

std::string_view stripToken(const AcceptTable& t, std::string_view token) {
  std::size_t begin = 0;
  std::size_t end = token.size();
  while (begin < end && !acceptableAtBeginning(t, static_cast<unsigned char>(token[begin])))
    ++begin;
  while (end > begin && !acceptableAtEnd(t, static_cast<unsigned char>(token[end - 1]))) --end;
  return token.substr(begin, end - begin);
}

Delivery deliverToken(WordPath& w, std::string_view token) {
  const std::string_view stripped =
      w.unicode ? stripUnicodeToken(w, token) : stripToken(w.acceptTable, token);
  if (stripped.empty()) return Delivery::dropped;
  ExtractionState& x = w.extraction;
  x.word.assign(stripped);
  CaseState s;
  if (w.unicode) {
    // One stored form for a precomposed and a decomposed letter; ASCII is
    // in that form already.
    bool ascii = true;
    for (const char c : x.word) ascii &= static_cast<unsigned char>(c) < 0x80;
    if (!ascii) composeNfc(x.word);
    s = normaliseUnicodeWord(x.caseState, x.word);
  } else {
    s = normaliseWord(x.caseState, x.word);
  }
  if (recordWord(w.wordTable, x.word, s) == RecordResult::tableFull) return Delivery::tableFull;
  return Delivery::recorded;
}

FailureCode processPiece(WordPath& w, string& piece) {
  ExtractionState& x = w.extraction;
  PieceState p;
  if (w.unicode) {
    // 255 characters, before any of them turns into its ASCII form.
    p.fullPiece = piece.size() >= kPieceLimit && countChars(piece) == kPieceLimit;
    mapUnicodePiece(piece);
  } else {
    p.fullPiece = piece.size() == kPieceLimit;
  }

  if (x.fragmentPending) {
    if (!joinCarriedFragment(w, p, piece)) return kTableFull;
    if (x.fragmentPending) return kNoFailure;  // still running on
  }

  // Hold back a word cut at the end of a full piece; the piece keeps its
  // last blank.
  if (p.fullPiece && !piece.empty() && piece.back() != ' ') {
    const std::size_t blank = piece.rfind(' ');
    const std::size_t cut = blank == string::npos ? 0 : blank + 1;
    x.carriedFragment.assign(piece, cut);
    piece.resize(cut);
    x.fragmentPending = true;
  }

  replaceDashes(piece);
  replaceEllipses(piece);
  if (!takeSentenceStarts(w, p, piece)) return kTableFull;
  if (!takeRemainingTokens(w, piece)) return kTableFull;
  return kNoFailure;
}

FailureCode deliverHeldFragment(WordPath& w) {
  ExtractionState& x = w.extraction;
  if (!x.fragmentPending) return kNoFailure;
  x.fragmentPending = false;
  if (deliverToken(w, x.carriedFragment) == Delivery::tableFull) return kTableFull;
  return kNoFailure;
}

}  // namespace lexomat
