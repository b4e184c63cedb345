#include "lexomat/words/unicode_fast_extraction.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <string_view>

#include "lexomat/words/case_treatment.h"
#include "lexomat/words/unicode_text.h"

namespace lexomat {

namespace {

// What the facts hold of a character below U+0800.
enum CharFact : std::uint8_t {
  kLetterOrMark = 1,
  kDigit = 2,
  kCapitalLetter = 4,
};

// How a character beyond ASCII stands in the fast extraction's text.
enum CharForm : std::uint8_t {
  kHandOver = 0,  // the plain steps take the line
  kKept = 1,      // as it is (two bytes)
  kBlank = 2,     // a White_Space character other than a line end
  kFirstAsciiForm = 3,
};

}  // namespace

// The facts of today's rules (unicode_text.h) the fast extraction asks,
// made once: for every character below U+0800 its kind and simple lower
// case, and for every character of two or three bytes how the plain steps
// map it (mapUnicodePiece in extraction.cc: its ASCII form first, else a
// blank for White_Space) or whether they must take a line holding it: a
// character NFC could change, a sentence terminal beyond ASCII, anything
// else of three bytes.
struct UnicodeFacts {
  std::array<std::uint8_t, 0x800> fact{};
  std::array<char32_t, 0x800> lower{};
  std::array<std::uint8_t, 0x10000> form{};
  std::array<std::string_view, 8> asciiForms{};

  UnicodeFacts() {
    std::size_t forms = 0;
    const auto formOf = [&](char32_t ch) -> std::uint8_t {
      const std::string_view ascii = asciiForm(ch);
      if (!ascii.empty()) {
        for (std::size_t i = 0; i < forms; ++i)
          if (asciiForms[i] == ascii) return static_cast<std::uint8_t>(kFirstAsciiForm + i);
        if (forms == asciiForms.size()) return kHandOver;
        asciiForms[forms] = ascii;
        return static_cast<std::uint8_t>(kFirstAsciiForm + forms++);
      }
      if (isUnicodeLineEnd(ch)) return kHandOver;  // ends the line before it is looked at
      if (isWhiteSpace(ch)) return kBlank;
      if (ch >= 0x800 || !nfcInert(ch) || isSentenceTerminal(ch)) return kHandOver;
      return kKept;
    };
    for (char32_t ch = 0; ch < 0x800; ++ch) {
      fact[ch] = static_cast<std::uint8_t>((isLetterOrMark(ch) ? kLetterOrMark : 0) |
                                           (isDecimalDigit(ch) ? kDigit : 0) |
                                           (isCapitalLetter(ch) ? kCapitalLetter : 0));
      lower[ch] = simpleLower(ch);
    }
    for (char32_t ch = 0x80; ch < 0x10000; ++ch)
      if (ch < 0xD800 || ch > 0xDFFF) form[ch] = formOf(ch);
  }
};

namespace {

const UnicodeFacts& unicodeFacts() {
  static const UnicodeFacts facts;
  return facts;
}

inline unsigned char byteAt(const char* p, std::size_t k) {
  return static_cast<unsigned char>(p[k]);
}

// The character at p[k] of a text made only of ASCII and two-byte
// characters, and its length.
inline char32_t charAt(const char* p, std::size_t k, std::size_t& length) {
  const unsigned char b = byteAt(p, k);
  if (b < 0x80) {
    length = 1;
    return b;
  }
  length = 2;
  return static_cast<char32_t>((b & 0x1F) << 6 | (byteAt(p, k + 1) & 0x3F));
}

inline std::uint8_t acceptAt(const UnicodeLineRules& rules, const char* p, std::size_t k,
                             std::size_t& length) {
  return rules.accept[charAt(p, k, length)];
}

// Where the last character of a non-empty such text begins.
inline std::size_t lastStart(std::string_view text) {
  return byteAt(text.data(), text.size() - 1) < 0x80 ? text.size() - 1 : text.size() - 2;
}

bool isCapitalChar(const UnicodeFacts& facts, char32_t ch) {
  return ch < 0x800 ? (facts.fact[ch] & kCapitalLetter) != 0 : isCapitalLetter(ch);
}

char32_t lowerOf(const UnicodeFacts& facts, char32_t ch) {
  return ch < 0x800 ? facts.lower[ch] : simpleLower(ch);
}

// The token with unacceptable characters removed from its beginning, then
// from its end (stripUnicodeToken's steps).
std::string_view strip(const UnicodeLineRules& rules, std::string_view token) {
  std::size_t begin = 0;
  std::size_t length = 1;
  while (begin < token.size() && !beginsWord(acceptAt(rules, token.data(), begin, length)))
    begin += length;
  token.remove_prefix(begin);
  while (!token.empty()) {
    const std::size_t last = lastStart(token);
    if (endsWord(acceptAt(rules, token.data(), last, length))) break;
    token.remove_suffix(token.size() - last);
  }
  return token;
}

// The sentence-mark phase's words, in the order it takes them, and where
// the leftmost of those that survive stripping stood (MarkPhase in
// extraction.cc: `cut` is its place in the line as it is now).
struct Leftmost {
  static constexpr std::size_t kNone = ~std::size_t{0};
  std::size_t index = kNone;
  std::size_t cut = 0;
  void note(std::size_t q, std::size_t length, bool survives, std::size_t at) {
    const bool first = index == kNone;
    if (!first && q >= cut) return;  // after the leftmost word
    if (first || q + length <= cut) {
      if (survives) {
        index = at;
        cut = q;
      } else if (!first) {
        cut -= length;
      }
      return;
    }
    cut = q;  // across it
  }
};

class LineSteps {
 public:
  LineSteps(FastExtraction& x, const UnicodeLineRules& rules, UnicodeRoom& room, WordBatch& batch,
            const std::function<bool()>& flush)
      : x_(x), rules_(rules), facts_(*rules.facts), room_(room), batch_(batch), flush_(flush) {}

  bool run() {
    x_.firstWordPending = true;
    std::string& line = room_.line;
    line.resize(replaceDashesAndEllipses(line.data(), line.size()));
    return takeSentenceStarts() && takeRemainingTokens();
  }

 private:
  // The first byte from `from` whose copying may complete a mark ". ",
  // "? " or "! " (kind 0-2) of the line's own bytes: its blank.
  static std::size_t nextMarkEnd(std::string_view line, std::size_t from, char mark) {
    if (from >= line.size()) return std::string_view::npos;
    const char pattern[2] = {mark, ' '};
    const void* at = memmem(line.data() + from, line.size() - from, pattern, 2);
    return at == nullptr ? std::string_view::npos
                         : static_cast<std::size_t>(static_cast<const char*>(at) - line.data()) + 1;
  }

  // takeMarksOfKind in extraction.cc, by today's rules (one blank after
  // the mark).
  void takeMarksOfKind(char mark, Leftmost& m) {
    std::string& line = room_.line;
    std::string& out = room_.out;
    if (nextMarkEnd(line, 0, mark) == std::string::npos) return;
    out.clear();
    out.reserve(line.size());
    const std::size_t n = line.size();
    std::size_t i = 0;
    std::size_t joined = 0;  // up to here, a mark may span the last join
    while (i < n) {
      std::size_t j = i;
      if (i >= joined) {
        j = nextMarkEnd(line, i < 1 ? 0 : i - 1, mark);
        if (j == std::string::npos) break;
      }
      out.append(line, i, j + 1 - i);
      i = j + 1;
      const std::size_t o = out.size();
      if (o < 2 || out[o - 2] != mark || out[o - 1] != ' ') continue;
      const std::size_t q = o - 2;
      std::size_t k = i;
      std::size_t length = 1;
      while (k < n && !beginsWord(acceptAt(rules_, line.data(), k, length))) k += length;
      if (k == n) break;
      const bool capital = isCapitalChar(facts_, charAt(line.data(), k, length));
      const std::size_t blank = line.find(' ', k);
      const std::size_t stop = blank == std::string::npos ? n : blank;
      const std::string_view token = std::string_view(line).substr(i, stop - i);
      room_.taken.push_back({room_.marked.size(), token.size(), capital});
      room_.marked.append(token);
      m.note(q, out.size() - q + token.size(), !strip(rules_, token).empty(),
             room_.taken.size() - 1);
      out.resize(q);
      i = stop;
      joined = stop + 1;
    }
    out.append(line, i, std::string::npos);
    line.swap(out);
  }

  // No token of the line before `from` survives stripping.
  bool noSurvivorBefore(std::size_t from) const {
    const std::string_view rest(room_.line);
    for (std::size_t i = 0; i < rest.size() && i < from;) {
      if (rest[i] == ' ') {
        ++i;
        continue;
      }
      std::size_t blank = rest.find(' ', i);
      if (blank == std::string_view::npos) blank = rest.size();
      if (!strip(rules_, rest.substr(i, blank - i)).empty()) return false;
      i = blank;
    }
    return true;
  }

  bool takeSentenceStarts() {
    room_.taken.clear();
    room_.marked.clear();
    Leftmost m;
    // The kind of the marks beyond ASCII takes nothing here: no character
    // of the line is such a mark.
    for (const char mark : {'.', '?', '!'}) takeMarksOfKind(mark, m);
    const bool firstTaken =
        x_.firstWordPending && m.index != Leftmost::kNone && noSurvivorBefore(m.cut);
    for (std::size_t i = 0; i < room_.taken.size(); ++i) {
      const UnicodeRoom::Taken& word = room_.taken[i];
      if (word.capital) x_.caseState = kUndecidedWord;
      const std::string_view token = std::string_view(room_.marked).substr(word.begin, word.length);
      bool recorded = false;
      if (!deliver(token, firstTaken && i == m.index, recorded)) return false;
    }
    if (firstTaken || !x_.firstWordPending) {
      x_.firstWordPending = false;
      x_.caseState = kCommonWord;
    } else {
      x_.caseState = kUndecidedWord;
    }
    return true;
  }

  bool takeRemainingTokens() {
    const std::string_view rest(room_.line);
    std::size_t i = 0;
    for (;;) {
      while (i < rest.size() && rest[i] == ' ') ++i;
      if (i >= rest.size()) return true;
      std::size_t blank = rest.find(' ', i);
      if (blank == std::string_view::npos) blank = rest.size();
      bool recorded = false;
      if (!deliver(rest.substr(i, blank - i), false, recorded)) return false;
      if (recorded && x_.firstWordPending) {
        x_.firstWordPending = false;
        x_.caseState = kCommonWord;
      }
      i = blank + 1;
    }
  }

  // normaliseUnicodeWord over `word`: its case state (caseState may
  // change), and whether its first character is to be lowered.
  CaseState normalise(CaseState& caseState, std::string_view word, char32_t first,
                      std::size_t firstLength, bool& lowerFirst) const {
    lowerFirst = false;
    if (firstLength < word.size()) {
      std::size_t length = 1;
      if (isCapitalChar(facts_, charAt(word.data(), firstLength, length))) return kCommonWord;
    }
    const bool capital = isCapitalChar(facts_, first);
    if (caseState != kUndecidedWord) caseState = capital ? kProperWord : kCommonWord;
    lowerFirst = capital;
    return caseState;
  }

  // deliverWhole in extraction.cc: strips the token and, if a word is
  // left, adds its stored form with its state. False when the table is
  // full. Its words are NFC already: every character is inert.
  bool deliver(std::string_view token, bool lineFirst, bool& recorded) {
    const std::string_view word = strip(rules_, token);
    if (word.empty()) return true;
    if (batch_.count >= kBatchWords && !flush_()) return false;
    std::size_t firstLength = 1;
    const char32_t first = charAt(word.data(), 0, firstLength);
    bool lowerFirst = false;
    CaseState s = normalise(x_.caseState, word, first, firstLength, lowerFirst);
    char32_t stored = lowerFirst ? lowerOf(facts_, first) : first;
    if (lineFirst) {
      // As the token phase's first word: the stored form normalised again,
      // its capitals deciding nothing.
      CaseState undecided = kUndecidedWord;
      bool again = false;
      s = normalise(undecided, word, stored, firstLength, again);
      if (again) stored = lowerOf(facts_, stored);
    }
    recorded = true;
    if (stored == first) {
      addWord(batch_, word, false, s);
    } else if (first < 0x80 && stored == (first | 0x20)) {
      addWord(batch_, word, true, s);
    } else {
      std::string& w = room_.word;
      w.clear();
      appendChar(w, stored);
      w.append(word, firstLength);
      addWord(batch_, w, false, s);
    }
    return true;
  }

  FastExtraction& x_;
  const UnicodeLineRules& rules_;
  const UnicodeFacts& facts_;
  UnicodeRoom& room_;
  WordBatch& batch_;
  const std::function<bool()>& flush_;
};

// The length of the run of ordinary ASCII (0x20-0x7F) at p[0..size).
inline std::size_t asciiRun(const unsigned char* p, std::size_t size) {
  std::size_t k = 0;
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(0x20);
  for (; k + 16 <= size; k += 16) {
    // Bytes above 127 compare as negative: below 0x20 as the controls do.
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
    const auto stops = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, space)));
    if (stops != 0) return k + static_cast<std::size_t>(__builtin_ctz(stops));
  }
#endif
  while (k < size && p[k] >= 0x20 && p[k] < 0x80) ++k;
  return k;
}

}  // namespace

UnicodeLineRules unicodeLineRules(const AcceptTable& acceptTable, bool excludeDigits) {
  UnicodeLineRules rules;
  rules.facts = &unicodeFacts();
  for (char32_t ch = 0; ch < 0x800; ++ch) {
    const std::uint8_t fact = rules.facts->fact[ch];
    std::uint8_t accept = kStripped;
    if (ch < 0x80)
      accept = acceptTable[ch];
    else if ((fact & kLetterOrMark) != 0)
      accept = kEitherEnd;
    else if ((fact & kDigit) != 0)
      accept = excludeDigits ? kStripped : kEitherEnd;
    rules.accept[ch] = accept;
  }
  return rules;
}

UnicodeLine findUnicodeLine(const UnicodeLineRules& rules, const char* bytes, std::size_t size,
                            std::size_t limit, UnicodeRoom& room) {
  const UnicodeFacts& facts = *rules.facts;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes);
  std::string& text = room.line;
  std::size_t o = 0;  // bytes of `text` written
  const auto roomFor = [&text, &o](std::size_t more) {
    if (o + more > text.size()) text.resize(std::max(2 * text.size(), o + more + 256));
    return text.data() + o;
  };
  UnicodeLine line;
  bool fast = true;
  std::size_t chars = 0;
  std::size_t k = 0;
  while (k < size) {
    if (k >= limit) {
      line.length = k;
      return line;
    }
    const std::size_t run = asciiRun(p + k, std::min(size, limit) - k);
    if (run > 0) {
      if (fast) std::memcpy(roomFor(run), p + k, run);
      o += fast ? run : 0;
      k += run;
      chars += run;
      continue;
    }
    const unsigned char b = p[k];
    if (b == '\r' || b == '\n') {
      line.endLength = 1;
      break;
    }
    if (b == 0) {
      line.nul = true;
      line.length = k;
      return line;
    }
    if (b < 0x80) {
      // Tab, vertical tab and form feed are blanks; the other controls (a
      // Ctrl-Z too) ordinary characters.
      if (fast) *roomFor(1) = b == '\t' || b == '\v' || b == '\f' ? ' ' : static_cast<char>(b);
      o += fast ? 1 : 0;
      ++k;
      ++chars;
      continue;
    }
    char32_t ch;
    const std::size_t n = decodeAt(std::string_view(bytes + k, size - k), 0, ch);
    if (ch == kInvalidByte && size - k < 4) {
      line.length = k;  // perhaps a character the bytes' end cuts
      return line;
    }
    if (isUnicodeLineEnd(ch)) {
      line.endLength = n;
      break;
    }
    ++chars;
    k += n;
    if (!fast) continue;
    const std::uint8_t form = ch <= 0xFFFF ? facts.form[ch] : std::uint8_t{kHandOver};
    if (form == kKept) {
      std::memcpy(roomFor(n), p + k - n, n);
      o += n;
    } else if (form == kBlank) {
      *roomFor(1) = ' ';
      ++o;
    } else if (form >= kFirstAsciiForm) {
      const std::string_view ascii = facts.asciiForms[form - kFirstAsciiForm];
      std::memcpy(roomFor(ascii.size()), ascii.data(), ascii.size());
      o += ascii.size();
    } else {
      fast = false;
    }
  }
  line.length = k;
  if (line.endLength == 0) return line;  // the bytes end inside the line
  line.found = true;
  line.chars = chars;
  line.fast = fast;
  text.resize(fast ? o : 0);
  return line;
}

bool extractUnicodeLine(FastExtraction& extraction, const UnicodeLineRules& rules,
                        UnicodeRoom& room, WordBatch& batch, const std::function<bool()>& flush) {
  return LineSteps(extraction, rules, room, batch, flush).run();
}

}  // namespace lexomat
