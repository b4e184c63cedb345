#include "lexomat/words/unicode_fast_extraction.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string_view>

#include "lexomat/words/case_treatment.h"
#include "lexomat/words/extraction.h"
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
  kHandOver = 0,   // the plain steps take the line
  kKept = 1,       // as it is (two bytes)
  kBlank = 2,      // a White_Space character other than a line end
  kAsciiForm = 3,  // its ASCII form (asciiForm)
};

// How the plain steps map a character beyond ASCII (mapUnicodePiece in
// extraction.cc: its ASCII form first, else a blank for White_Space), or
// whether they must take a line holding it: a character NFC could change,
// a sentence terminal beyond ASCII, anything else of three bytes or more.
std::uint8_t formOf(char32_t ch) {
  if (!asciiForm(ch).empty()) return kAsciiForm;
  if (isUnicodeLineEnd(ch)) return kHandOver;  // ends the line before it is looked at
  if (isWhiteSpace(ch)) return kBlank;
  if (ch >= 0x800 || !nfcInert(ch) || isSentenceTerminal(ch)) return kHandOver;
  return kKept;
}

}  // namespace

// The facts of today's rules (unicode_text.h) the fast extraction asks:
// for every character below U+0800 its kind, simple lower case and form
// (formOf), made once; for a character of three bytes its form, worked out
// when first met (most documents hold few of them).
struct UnicodeFacts {
  std::array<std::uint8_t, 0x800> fact{};
  std::array<char32_t, 0x800> lower{};
  std::array<std::uint8_t, 0x800> form{};
  // Three bytes: 0 not yet known, else 0x80 | the form. Atomic, so that
  // readers on several threads may share it: they can only ever store the
  // same answer.
  mutable std::array<std::atomic<std::uint8_t>, 0x10000> laterForm{};
  // Runs of lead bytes all of whose 64 characters are kept as they are
  // (Latin-1's letters, Latin Extended, Cyrillic, ...), at most three, the
  // longest: the line is looked at sixteen bytes at a time over them.
  struct LeadRun {
    unsigned char first;
    unsigned char last;
  };
  std::array<LeadRun, 3> keptLeads{};
  std::size_t keptLeadRuns = 0;

  std::uint8_t formAt(char32_t ch) const {
    if (ch < 0x800) return form[ch];
    if (ch > 0xFFFF) return kHandOver;
    std::uint8_t known = laterForm[ch].load(std::memory_order_relaxed);
    if (known == 0) {
      known = static_cast<std::uint8_t>(0x80 | formOf(ch));
      laterForm[ch].store(known, std::memory_order_relaxed);
    }
    return known & 0x7F;
  }

  UnicodeFacts() {
    for (char32_t ch = 0; ch < 0x800; ++ch) {
      fact[ch] = static_cast<std::uint8_t>((isLetterOrMark(ch) ? kLetterOrMark : 0) |
                                           (isDecimalDigit(ch) ? kDigit : 0) |
                                           (isCapitalLetter(ch) ? kCapitalLetter : 0));
      lower[ch] = simpleLower(ch);
      form[ch] = ch < 0x80 ? std::uint8_t{kKept} : formOf(ch);
    }
    std::vector<LeadRun> runs;
    for (unsigned lead = 0xC2; lead <= 0xDF; ++lead) {
      bool kept = true;
      for (char32_t ch = (lead & 0x1F) << 6; ch < ((lead & 0x1F) + 1) << 6; ++ch)
        kept = kept && form[ch] == kKept;
      if (!kept) continue;
      if (!runs.empty() && runs.back().last + 1u == lead)
        runs.back().last = static_cast<unsigned char>(lead);
      else
        runs.push_back({static_cast<unsigned char>(lead), static_cast<unsigned char>(lead)});
    }
    std::sort(runs.begin(), runs.end(), [](const LeadRun& a, const LeadRun& b) {
      return a.last - a.first > b.last - b.first;
    });
    keptLeadRuns = std::min(runs.size(), keptLeads.size());
    std::copy_n(runs.begin(), keptLeadRuns, keptLeads.begin());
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

bool isCapitalChar(const UnicodeFacts& facts, char32_t ch) {
  return ch < 0x800 ? (facts.fact[ch] & kCapitalLetter) != 0 : isCapitalLetter(ch);
}

char32_t lowerOf(const UnicodeFacts& facts, char32_t ch) {
  return ch < 0x800 ? facts.lower[ch] : simpleLower(ch);
}

// The token with unacceptable characters removed from its beginning, then
// from its end (stripUnicodeToken's steps).
[[gnu::always_inline]] inline std::string_view strip(const UnicodeLineRules& rules,
                                                     std::string_view token) {
  if (token.empty()) return token;
  // Most tokens keep their first character, and their last when it is
  // ASCII.
  std::size_t begin = 0;
  std::size_t length = 1;
  while (begin < token.size() && !beginsWord(acceptAt(rules, token.data(), begin, length)))
    begin += length;
  token.remove_prefix(begin);
  while (!token.empty()) {
    const unsigned char last = byteAt(token.data(), token.size() - 1);
    if (last < 0x80) {
      if (endsWord(rules.accept[last])) break;
      token.remove_suffix(1);
      continue;
    }
    const std::size_t at = token.size() - 2;
    if (endsWord(acceptAt(rules, token.data(), at, length))) break;
    token.remove_suffix(2);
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

// Bytes kept readable past the end of every text a word is taken from, so
// that the batch loads a word's keys whole.
constexpr std::size_t kPadding = 16;

inline void pad(std::string& text) { text.append(kPadding, '\0'); }

// The first blank of the padded text p[0..n) at or after `from`, or n.
// Tokens are short: most are done with one look at sixteen bytes, which
// may reach into the padding (its NULs are no blanks).
inline std::size_t findBlank(const char* p, std::size_t from, std::size_t n) {
#if defined(__SSE2__)
  for (std::size_t k = from; k < n; k += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
    const auto bits =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' '))));
    if (bits != 0) return std::min(n, k + static_cast<std::size_t>(__builtin_ctz(bits)));
  }
  return n;
#else
  const void* at = from < n ? std::memchr(p + from, ' ', n - from) : nullptr;
  return at == nullptr ? n : static_cast<std::size_t>(static_cast<const char*>(at) - p);
#endif
}

class LineSteps {
 public:
  LineSteps(FastExtraction& x, const UnicodeLineRules& rules, UnicodeRoom& room, WordBatch& batch,
            const std::function<bool()>& flush)
      : x_(x), rules_(rules), facts_(*rules.facts), room_(room), batch_(batch), flush_(flush) {}

  bool run() {
    x_.firstWordPending = true;
    std::string& line = room_.line;
    n_ = replaceDashesAndEllipses(line.data(), line.size() - kPadding);
    std::memset(line.data() + n_, 0, kPadding);
    return takeSentenceStarts() && takeRemainingTokens();
  }

 private:
  std::string_view line() const { return {room_.line.data(), n_}; }

  // The first byte from `from` whose copying may complete a mark ". ",
  // "? " or "! " of the line's own bytes: its blank.
  static std::size_t nextMarkEnd(std::string_view line, std::size_t from, char mark) {
    const char* p = line.data();
    const std::size_t n = line.size();
    while (from + 1 < n) {
      const void* at = std::memchr(p + from, mark, n - 1 - from);
      if (at == nullptr) break;
      const std::size_t q = static_cast<std::size_t>(static_cast<const char*>(at) - p);
      if (p[q + 1] == ' ') return q + 1;
      from = q + 1;
    }
    return std::string_view::npos;
  }

  // takeMarksOfKind in extraction.cc, by today's rules (one blank after
  // the mark).
  void takeMarksOfKind(char mark, Leftmost& m) {
    const std::string_view line = this->line();
    if (nextMarkEnd(line, 0, mark) == std::string::npos) return;
    std::string& out = room_.out;
    out.clear();
    out.reserve(line.size() + kPadding);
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
      const std::string_view token = line.substr(i, stop - i);
      room_.taken.push_back({room_.marked.size(), token.size(), capital});
      room_.marked.append(token);
      m.note(q, out.size() - q + token.size(), !strip(rules_, token).empty(),
             room_.taken.size() - 1);
      out.resize(q);
      i = stop;
      joined = stop + 1;
    }
    out.append(line, i, std::string::npos);
    n_ = out.size();
    pad(out);
    room_.line.swap(out);
  }

  // No token of the line before `from` survives stripping.
  bool noSurvivorBefore(std::size_t from) const {
    return noTokenBefore(line(), from,
                         [this](std::string_view token) { return !strip(rules_, token).empty(); });
  }

  bool takeSentenceStarts() {
    room_.taken.clear();
    room_.marked.clear();
    Leftmost m;
    // The kind of the marks beyond ASCII takes nothing here: no character
    // of the line is such a mark.
    for (const char mark : {'.', '?', '!'}) takeMarksOfKind(mark, m);
    if (room_.taken.empty()) {
      x_.caseState = kUndecidedWord;  // the line's first word is still to come
      return true;
    }
    pad(room_.marked);
    const bool firstTaken = m.index != Leftmost::kNone && noSurvivorBefore(m.cut);
    for (std::size_t i = 0; i < room_.taken.size(); ++i) {
      const UnicodeRoom::Taken& word = room_.taken[i];
      if (word.capital) x_.caseState = kUndecidedWord;
      const std::string_view token = std::string_view(room_.marked).substr(word.begin, word.length);
      bool recorded = false;
      if (!deliver(token, firstTaken && i == m.index, recorded)) return false;
    }
    if (firstTaken) {
      x_.firstWordPending = false;
      x_.caseState = kCommonWord;
    } else {
      x_.caseState = kUndecidedWord;
    }
    return true;
  }

  bool takeRemainingTokens() {
    const std::string_view rest = line();
    std::size_t i = 0;
    for (;;) {
      while (i < n_ && rest[i] == ' ') ++i;
      if (i >= n_) return true;
      const std::size_t blank = findBlank(rest.data(), i, n_);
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
  // full. Its words are NFC already: every character is inert. The
  // token's text is padded.
  [[gnu::always_inline]] bool deliver(std::string_view token, bool lineFirst, bool& recorded) {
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
      addWord(batch_, word, false, s, true);
    } else if (first < 0x80 && stored == (first | 0x20)) {
      addWord(batch_, word, true, s, true);
    } else {
      std::string& w = room_.word;
      w.clear();
      appendChar(w, stored);
      w.append(word, firstLength);
      const std::size_t length = w.size();
      pad(w);
      addWord(batch_, std::string_view(w.data(), length), false, s, true);
    }
    return true;
  }

  FastExtraction& x_;
  const UnicodeLineRules& rules_;
  const UnicodeFacts& facts_;
  UnicodeRoom& room_;
  WordBatch& batch_;
  const std::function<bool()>& flush_;
  std::size_t n_ = 0;  // the line's length in room_.line, its padding after it
};

// The bytes of p[0..end) that need a look of their own: all but ordinary
// ASCII (0x20-0x7F) and the two-byte characters whose lead byte stands in
// one of the facts' runs of kept leads. Found sixteen at a time, each
// look's set serving every such byte in it.
class SpecialBytes {
 public:
  SpecialBytes(const UnicodeFacts& facts, const unsigned char* p, std::size_t end)
      : facts_(facts), p_(p), end_(end) {}

  // The first such byte at or after k (which begins a character), or end.
  std::size_t next(std::size_t k) {
#if defined(__SSE2__)
    for (;;) {
      if (k >= at_ && k < at_ + 16) {
        const unsigned bits = special_ >> (k - at_);
        if (bits != 0) return k + static_cast<std::size_t>(__builtin_ctz(bits));
        k = at_ + 16 + carried_;  // past a kept character the look's end cuts
      }
      if (k + 17 > end_) break;
      look(k);
    }
#endif
    while (k < end_ && p_[k] >= 0x20 && p_[k] < 0x80) ++k;
    return k;
  }

 private:
#if defined(__SSE2__)
  void look(std::size_t k) {
    const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p_ + k));
    const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p_ + k + 1));
    // Bytes above 127 compare as negative: below 0x20 as the controls do.
    const auto others =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v0, _mm_set1_epi8(0x20))));
    __m128i kept = _mm_setzero_si128();
    for (std::size_t r = 0; r < facts_.keptLeadRuns; ++r) {
      const auto run = facts_.keptLeads[r];
      // first <= byte <= last, unsigned: (byte - first) - (last - first)
      // saturates to 0.
      const __m128i above = _mm_sub_epi8(v0, _mm_set1_epi8(static_cast<char>(run.first)));
      kept = _mm_or_si128(
          kept, _mm_cmpeq_epi8(
                    _mm_subs_epu8(above, _mm_set1_epi8(static_cast<char>(run.last - run.first))),
                    _mm_setzero_si128()));
    }
    const __m128i continued =
        _mm_cmpeq_epi8(_mm_and_si128(v1, _mm_set1_epi8(static_cast<char>(0xC0))),
                       _mm_set1_epi8(static_cast<char>(0x80)));
    const auto leads = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(kept, continued)));
    at_ = k;
    carried_ = leads >> 15;
    special_ = others & ~(leads | leads << 1);
  }
#endif

  const UnicodeFacts& facts_;
  const unsigned char* p_;
  std::size_t end_;
  std::size_t at_ = ~std::size_t{0} - 16;  // where the look's bytes begin
  unsigned special_ = 0;
  unsigned carried_ = 0;  // 1: byte 16 continues the look's last character
};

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
  // The line's text is copied a stretch at a time, up to each character
  // the plain steps map.
  std::string& text = room.line;
  text.clear();
  std::size_t copied = 0;  // the bytes before this are in `text`
  const auto replace = [&](std::size_t at, std::size_t length, std::string_view with) {
    text.append(bytes + copied, at - copied);
    text.append(with);
    copied = at + length;
  };
  UnicodeLine line;
  bool fast = true;
  std::size_t k = 0;
  const std::size_t end = std::min(size, limit);
  SpecialBytes special(facts, p, end);
  for (;;) {
    k = special.next(k);
    if (k == end) {
      line.length = k;  // the bytes end inside the line, or it is too long
      return line;
    }
    const unsigned char b = p[k];
    if (b < 0x80) {
      if (b == '\r' || b == '\n') {
        line.endLength = 1;
        break;
      }
      if (b == 0) {
        line.nul = true;
        line.length = k;
        return line;
      }
      // Tab, vertical tab and form feed are blanks; the other controls (a
      // Ctrl-Z too) ordinary characters.
      if (fast && (b == '\t' || b == '\v' || b == '\f')) replace(k, 1, " ");
      ++k;
      continue;
    }
    char32_t ch;
    std::size_t n = 2;
    if (b >= 0xC2 && b <= 0xDF && k + 1 < size && (p[k + 1] & 0xC0) == 0x80) {
      ch = static_cast<char32_t>((b & 0x1F) << 6 | (p[k + 1] & 0x3F));  // the common case
    } else {
      n = decodeAt(std::string_view(bytes + k, size - k), 0, ch);
      if (ch == kInvalidByte && size - k < 4) {
        line.length = k;  // perhaps a character the bytes' end cuts
        return line;
      }
    }
    if (isUnicodeLineEnd(ch)) {
      line.endLength = n;
      break;
    }
    if (fast) {
      const std::uint8_t form = facts.formAt(ch);
      if (form == kBlank)
        replace(k, n, " ");
      else if (form == kAsciiForm)
        replace(k, n, asciiForm(ch));
      else if (form != kKept || n != 2)
        fast = false;
    }
    k += n;
  }
  line.length = k;
  line.found = true;
  line.fast = fast;
  if (fast) {
    text.append(bytes + copied, k - copied);
    pad(text);
  }
  return line;
}

bool extractUnicodeLine(FastExtraction& extraction, const UnicodeLineRules& rules,
                        UnicodeRoom& room, WordBatch& batch, const std::function<bool()>& flush) {
  return LineSteps(extraction, rules, room, batch, flush).run();
}

}  // namespace lexomat
