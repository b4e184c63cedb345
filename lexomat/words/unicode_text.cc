#include "lexomat/words/unicode_text.h"

#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>
#include <unicode/uchar.h>
#include <unicode/uset.h>
#include <utf8proc.h>

#include <atomic>
#include <bitset>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "base/utf8.h"

namespace lexomat {

namespace {

utf8proc_category_t categoryOf(char32_t ch) {
  if (ch > 0x10FFFF) return UTF8PROC_CATEGORY_CN;
  if (ch > 0xFFFF) return utf8proc_category(static_cast<utf8proc_int32_t>(ch));
  // utf8proc's answer for the Basic Multilingual Plane, kept for each
  // character once met (one more than the category; 0 not yet known), so
  // that the characters of every word cost a load, not a call into the
  // library. Atomic, as readers on several threads share it: they can
  // only ever store the same answer.
  static std::atomic<std::uint8_t> known[0x10000];
  std::uint8_t k = known[ch].load(std::memory_order_relaxed);
  if (k == 0) {
    k = static_cast<std::uint8_t>(utf8proc_category(static_cast<utf8proc_int32_t>(ch)) + 1);
    known[ch].store(k, std::memory_order_relaxed);
  }
  return static_cast<utf8proc_category_t>(k - 1);
}

}  // namespace

std::size_t decodeMultiByte(std::string_view text, std::size_t at, char32_t& ch) {
  // The console's decoder: overlong forms, surrogates and cut sequences are
  // no characters.
  const std::size_t length =
      base::decodeUtf8(reinterpret_cast<const unsigned char*>(text.data()) + at, text.size() - at,
                       ch)
          .length;
  if (length == 0) {
    ch = kInvalidByte;
    return 1;
  }
  return length;
}

std::size_t lastCharStart(std::string_view text) {
  const std::size_t last = text.size() - 1;
  if (static_cast<unsigned char>(text[last]) < 0x80) return last;
  // A lead byte up to three back whose sequence ends exactly here; else the
  // last byte stands alone. A lead byte is never a continuation, so reading
  // forward meets the same sequence.
  for (std::size_t back = 1; back <= 3 && back <= last; ++back) {
    const auto b = static_cast<unsigned char>(text[last - back]);
    if ((b & 0xC0) == 0x80) continue;
    char32_t ch;
    if (b >= 0xC0 && decodeMultiByte(text, last - back, ch) == back + 1 && ch != kInvalidByte)
      return last - back;
    break;
  }
  return last;
}

std::size_t countChars(std::string_view text) {
  std::size_t n = 0;
  char32_t ch;
  for (std::size_t at = 0; at < text.size(); ++n) at += decodeAt(text, at, ch);
  return n;
}

void appendChar(std::string& out, char32_t ch) {
  utf8proc_uint8_t bytes[4];
  const utf8proc_ssize_t n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(ch), bytes);
  out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(n));
}

bool isLetterOrMark(char32_t ch) {
  switch (categoryOf(ch)) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ME: return true;
    default: return false;
  }
}

bool isDecimalDigit(char32_t ch) { return categoryOf(ch) == UTF8PROC_CATEGORY_ND; }

bool isNonAsciiCapital(char32_t ch) {
  const utf8proc_category_t c = categoryOf(ch);
  return c == UTF8PROC_CATEGORY_LU || c == UTF8PROC_CATEGORY_LT;
}

char32_t simpleLower(char32_t ch) {
  return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(ch)));
}

char32_t simpleTitle(char32_t ch) {
  return static_cast<char32_t>(utf8proc_totitle(static_cast<utf8proc_int32_t>(ch)));
}

namespace {

// Calls `each` with every character that has the binary property, as ICU
// gives its set.
template <typename Each>
void forEachWith(UProperty property, const Each& each) {
  UErrorCode status = U_ZERO_ERROR;
  const USet* set = u_getBinaryPropertySet(property, &status);
  if (U_FAILURE(status)) throw std::bad_alloc();
  for (int32_t i = 0; i < uset_getRangeCount(set); ++i) {
    UChar32 first = 0;
    UChar32 last = 0;
    uset_getItem(set, i, &first, &last, nullptr, 0, &status);
    for (UChar32 c = first; c <= last; ++c) each(static_cast<char32_t>(c));
  }
}

// One of the binary properties utf8proc does not carry, as ICU gives it (its
// Unicode version is the platform's, as utf8proc's is): the Basic
// Multilingual Plane as a bitmap filled once from ICU's set for it, so that
// the many characters asked about cost a load each; beyond it, ICU itself.
class BinaryProperty {
 public:
  explicit BinaryProperty(UProperty property) : property_(property) {
    forEachWith(property, [this](char32_t ch) {
      if (ch < 0x10000) bits_[ch] = true;
    });
  }
  bool has(char32_t ch) const {
    if (ch < 0x10000) return bits_[ch];
    return ch <= 0x10FFFF && u_hasBinaryProperty(static_cast<UChar32>(ch), property_);
  }

 private:
  UProperty property_;
  std::bitset<0x10000> bits_;
};

}  // namespace

bool isWhiteSpace(char32_t ch) {
  static const BinaryProperty whiteSpace(UCHAR_WHITE_SPACE);
  return whiteSpace.has(ch);
}

bool isSentenceTerminal(char32_t ch) {
  static const BinaryProperty sentenceTerminal(UCHAR_S_TERM);
  return sentenceTerminal.has(ch);
}

namespace {

// The typographic characters that count as ASCII text.
struct TypographicForm {
  char32_t ch;
  std::string_view ascii;
};
constexpr TypographicForm kTypographicForms[] = {
    {0x2018, "'"},    // left and right single quotation marks (the apostrophe)
    {0x2019, "'"},    //
    {0x201A, "'"},    // single low-9 and high-reversed-9 quotation marks
    {0x201B, "'"},    //
    {0x2032, "'"},    // prime
    {0x201C, "\""},   // left and right double quotation marks
    {0x201D, "\""},   //
    {0x201E, "\""},   //
    {0x201F, "\""},   //
    {0x2033, "\""},   // double prime
    {0x2014, "--"},   // em dash
    {0x2015, "--"},   // horizontal bar
    {0x2010, "-"},    // hyphen
    {0x2011, "-"},    // non-breaking hyphen
    {0x2012, "-"},    // figure dash
    {0x2013, "-"},    // en dash
    {0x2212, "-"},    // minus sign
    {0xFE63, "-"},    // small hyphen-minus
    {0xFF0D, "-"},    // full-width hyphen-minus
    {0x2026, "..."},  // horizontal ellipsis
};

// Bits of TypographicLeads, filled from the same facts as asciiForm and
// isWhiteSpace.
std::bitset<0x10000> typographicLeadBits() {
  std::bitset<0x10000> bits;
  const auto note = [&bits](char32_t ch) {
    std::string bytes;
    appendChar(bytes, ch);
    bits[static_cast<unsigned char>(bytes[0]) << 8 | static_cast<unsigned char>(bytes[1])] = true;
  };
  for (const TypographicForm& form : kTypographicForms) note(form.ch);
  forEachWith(UCHAR_WHITE_SPACE, [&note](char32_t ch) {
    if (ch >= 0x80) note(ch);
  });
  return bits;
}

}  // namespace

std::string_view asciiForm(char32_t ch) {
  for (const TypographicForm& form : kTypographicForms)
    if (form.ch == ch) return form.ascii;
  return {};
}

const TypographicLeads& typographicLeads() {
  static const TypographicLeads leads{typographicLeadBits()};
  return leads;
}

namespace {

// True when a character is left as it is by NFC whatever stands around it:
// a starter that NFC does not change on its own and that never combines
// with a character before it (as marks and Hangul vowel and final jamo may).
bool computeNfcInert(char32_t ch) {
  const utf8proc_property_t* p = utf8proc_get_property(static_cast<utf8proc_int32_t>(ch));
  if (p->combining_class != 0 || p->comp_exclusion) return false;
  switch (p->category) {
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ME: return false;
    default: break;
  }
  if ((ch >= 0x1160 && ch <= 0x11FF) || (ch >= 0xD7B0 && ch <= 0xD7FF)) return false;
  std::string alone;
  appendChar(alone, ch);
  utf8proc_uint8_t* composed = nullptr;
  const utf8proc_ssize_t n =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(alone.data()),
                   static_cast<utf8proc_ssize_t>(alone.size()), &composed,
                   static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  if (n == UTF8PROC_ERROR_NOMEM) throw std::bad_alloc();  // not known, so not kept
  const bool same = n >= 0 && composed != nullptr &&
                    std::string_view(reinterpret_cast<const char*>(composed),
                                     static_cast<std::size_t>(n)) == alone;
  std::free(composed);
  return same;
}

}  // namespace

// The answer for the Basic Multilingual Plane, worked out once per
// character met (0 not yet known, 1 inert, 2 not); beyond it, always NFC.
// Atomic, so that readers on several threads may share it: they can only
// ever store the same answer.
bool nfcInert(char32_t ch) {
  if (ch < 0x300) return true;  // no mark, no singleton below the marks
  if (ch > 0xFFFF) return false;
  static std::atomic<std::uint8_t> known[0x10000];
  std::uint8_t k = known[ch].load(std::memory_order_relaxed);
  if (k == 0) {
    k = computeNfcInert(ch) ? 1 : 2;
    known[ch].store(k, std::memory_order_relaxed);
  }
  return k == 1;
}

namespace {

// True when ICU finds valid UTF-8 text in NFC already. ICU carries the same
// Unicode version as utf8proc, which composes (a test holds the two
// together code point by code point); its quick check settles at once what
// the table above cannot, such as the Thai vowels and tone marks, which are
// marks but never change.
bool icuFindsNfc(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  static const icu::Normalizer2* const nfc = icu::Normalizer2::getNFCInstance(status);
  if (nfc == nullptr) return false;
  status = U_ZERO_ERROR;
  const UBool normalized = nfc->isNormalizedUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), status);
  return U_SUCCESS(status) && normalized;
}

}  // namespace

bool alreadyNfc(std::string_view text) {
  // A byte below 0xCC is ASCII, a continuation, or the lead of a character
  // below U+0300: with no other byte, every character is inert (or an
  // invalid byte, which stays as it is).
  bool belowMarks = true;
  for (const char c : text) belowMarks &= static_cast<unsigned char>(c) < 0xCC;
  if (belowMarks) return true;
  // Most other words are in NFC already, character by character.
  bool inert = true;
  bool valid = true;
  char32_t ch;
  for (std::size_t at = 0; at < text.size();) {
    at += decodeAt(text, at, ch);
    if (ch == kInvalidByte)
      valid = false;
    else if (inert)
      inert = nfcInert(ch);
  }
  if (inert) return true;
  // An invalid byte breaks the text into runs composed each on its own,
  // which ICU's check does not know: such text is composed to find out.
  return valid && text.size() <= INT32_MAX && icuFindsNfc(text);
}

void composeNfc(std::string& text) {
  if (alreadyNfc(text)) return;
  char32_t ch;
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    // The next run of valid UTF-8.
    std::size_t end = at;
    while (end < text.size()) {
      const std::size_t n = decodeAt(text, end, ch);
      if (ch == kInvalidByte) break;
      end += n;
    }
    if (end > at) {
      utf8proc_uint8_t* composed = nullptr;
      const utf8proc_ssize_t n =
          utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                       static_cast<utf8proc_ssize_t>(end - at), &composed,
                       static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
      // A run left unnormalised for want of memory would make another
      // word of it: the shortage ends the reading like any other.
      if (n == UTF8PROC_ERROR_NOMEM) throw std::bad_alloc();
      if (n >= 0 && composed != nullptr) {
        try {
          out.append(reinterpret_cast<const char*>(composed), static_cast<std::size_t>(n));
        } catch (...) {
          std::free(composed);
          throw;
        }
      } else {
        out.append(text, at, end - at);  // not composable: the run as it was
      }
      std::free(composed);
    }
    if (end < text.size()) out += text[end++];  // the invalid byte
    at = end;
  }
  text.swap(out);
}

}  // namespace lexomat
