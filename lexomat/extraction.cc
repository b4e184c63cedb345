#include "lexomat/extraction.h"

#include "lexomat/analyser.h"
#include "lexomat/document_reader.h"

namespace lexomat {

namespace {

using std::string;

// The first position from `from` where `mark` stands followed by two blanks.
std::size_t findSentenceMark(const string& piece, char mark, std::size_t from) {
  for (std::size_t q = piece.find(mark, from); q != string::npos;
       q = piece.find(mark, q + 1)) {
    if (q + 2 < piece.size() && piece[q + 1] == ' ' && piece[q + 2] == ' ')
      return q;
  }
  return string::npos;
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
    if (piece[i] == '.' && i + 2 < piece.size() && piece[i + 1] == '.' &&
        piece[i + 2] == '.') {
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
bool joinCarriedFragment(Analyser& a, string& piece) {
  ExtractionState& x = a.extraction;
  if (piece.empty() || piece[0] != ' ') {
    const std::size_t blank = piece.find(' ');
    if (blank != string::npos) {
      x.carriedFragment.append(piece, 0, blank + 1);
      piece.erase(0, blank + 1);
    } else {
      x.carriedFragment.append(piece);
      piece.clear();
      // A full piece with no blank: the word runs on into the next piece.
      if (x.fullPiece) return true;
    }
  }
  x.fragmentPending = false;
  // The joined word goes straight to stripping: its dashes, ellipses and
  // marks are not looked at, and it leaves caseState to normaliseWord.
  return deliverToken(a, x.carriedFragment) != Delivery::tableFull;
}

// The words right after ".  ", "?  " and "!  ", in that order of marks, each
// group from left to right; each leaves the piece with its mark.
bool takeSentenceStarts(Analyser& a, string& piece) {
  ExtractionState& x = a.extraction;
  x.inMarkPhase = true;
  for (x.markIndex = 0; x.markIndex < 3; ++x.markIndex) {
    const char mark = kSentenceMarks[x.markIndex];
    std::size_t from = 0;
    for (;;) {
      const std::size_t q = findSentenceMark(piece, mark, from);
      if (q == string::npos) break;
      std::size_t k = q + 3;
      while (k < piece.size() &&
             !acceptableAtBeginning(a.acceptTable,
                                    static_cast<unsigned char>(piece[k])))
        ++k;
      // Nothing acceptable follows: the mark stays for the token phase, and
      // no later mark of this kind can have anything after it either.
      if (k == piece.size()) break;
      if (isCapital(static_cast<unsigned char>(piece[k])))
        x.caseState = kUndecidedWord;
      const std::size_t blank = piece.find(' ', k);
      const std::size_t stop = blank == string::npos ? piece.size() : blank;
      const Delivery d =
          deliverToken(a, std::string_view(piece).substr(q + 3, stop - q - 3));
      if (d == Delivery::tableFull) return false;
      // The mark, its two blanks and the token leave; the blank at `stop`
      // stays. The joint can bring a new mark together, at q - 2 at the
      // earliest, as nothing before q changed.
      piece.erase(q, stop - q);
      from = q >= 2 ? q - 2 : 0;
    }
  }
  x.inMarkPhase = false;
  x.markIndex = 0;
  x.firstWordPending = true;
  x.caseState = kUndecidedWord;
  return true;
}

// The remaining tokens, from left to right, split at blanks. The first one
// that yields a word is the piece's first word, undecided; after it the
// words' own capitals decide.
bool takeRemainingTokens(Analyser& a, const string& piece) {
  ExtractionState& x = a.extraction;
  const std::string_view rest(piece);
  std::size_t i = 0;
  for (;;) {
    while (i < rest.size() && rest[i] == ' ') ++i;
    if (i >= rest.size()) return true;
    std::size_t blank = rest.find(' ', i);
    if (blank == std::string_view::npos) blank = rest.size();
    const Delivery d = deliverToken(a, rest.substr(i, blank - i));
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
  while (begin < end &&
         !acceptableAtBeginning(t, static_cast<unsigned char>(token[begin])))
    ++begin;
  while (end > begin &&
         !acceptableAtEnd(t, static_cast<unsigned char>(token[end - 1])))
    --end;
  return token.substr(begin, end - begin);
}

Delivery deliverToken(Analyser& a, std::string_view token) {
  const std::string_view stripped = stripToken(a.acceptTable, token);
  if (stripped.empty()) return Delivery::dropped;
  ExtractionState& x = a.extraction;
  x.word.assign(stripped);
  const CaseState s = normaliseWord(x.caseState, x.word);
  if (recordWord(a.wordTable, x.word, s) == RecordResult::tableFull)
    return Delivery::tableFull;
  return Delivery::recorded;
}

FailureCode processPiece(Analyser& a, string& piece) {
  ExtractionState& x = a.extraction;
  x.fullPiece = piece.size() == kPieceLimit;

  if (x.fragmentPending) {
    if (!joinCarriedFragment(a, piece)) return kTableFull;
    if (x.fragmentPending) return kNoFailure;  // still running on
  }

  // Hold back a word cut at the end of a full piece; the piece keeps its
  // last blank.
  if (x.fullPiece && !piece.empty() && piece.back() != ' ') {
    const std::size_t blank = piece.rfind(' ');
    const std::size_t cut = blank == string::npos ? 0 : blank + 1;
    x.carriedFragment.assign(piece, cut);
    piece.resize(cut);
    x.fragmentPending = true;
  }

  replaceDashes(piece);
  replaceEllipses(piece);
  if (!takeSentenceStarts(a, piece)) return kTableFull;
  if (!takeRemainingTokens(a, piece)) return kTableFull;
  return kNoFailure;
}

FailureCode deliverHeldFragment(Analyser& a) {
  ExtractionState& x = a.extraction;
  if (!x.fragmentPending) return kNoFailure;
  x.fragmentPending = false;
  if (deliverToken(a, x.carriedFragment) == Delivery::tableFull)
    return kTableFull;
  return kNoFailure;
}

}  // namespace lexomat
