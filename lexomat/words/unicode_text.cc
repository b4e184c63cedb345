#include "lexomat/words/unicode_text.h"

#include <utf8proc.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <new>

#include "base/utf8.h"

namespace lexomat {

namespace {

struct Range {
  char32_t first;
  char32_t last;
};

// Unicode 15.0 (the version of the platform's utf8proc 2.8), PropList.txt:
// utf8proc gives categories, mappings and widths but no binary properties.
constexpr Range kWhiteSpace[] = {
    {0x0009, 0x000D}, {0x0020, 0x0020}, {0x0085, 0x0085}, {0x00A0, 0x00A0}, {0x1680, 0x1680},
    {0x2000, 0x200A}, {0x2028, 0x2029}, {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000},
};
constexpr Range kSentenceTerminal[] = {
    {0x0021, 0x0021},   {0x002E, 0x002E},   {0x003F, 0x003F},   {0x0589, 0x0589},
    {0x061D, 0x061F},   {0x06D4, 0x06D4},   {0x0700, 0x0702},   {0x07F9, 0x07F9},
    {0x0837, 0x0837},   {0x0839, 0x0839},   {0x083D, 0x083E},   {0x0964, 0x0965},
    {0x104A, 0x104B},   {0x1362, 0x1362},   {0x1367, 0x1368},   {0x166E, 0x166E},
    {0x1735, 0x1736},   {0x1803, 0x1803},   {0x1809, 0x1809},   {0x1944, 0x1945},
    {0x1AA8, 0x1AAB},   {0x1B5A, 0x1B5B},   {0x1B5E, 0x1B5F},   {0x1B7D, 0x1B7E},
    {0x1C3B, 0x1C3C},   {0x1C7E, 0x1C7F},   {0x203C, 0x203D},   {0x2047, 0x2049},
    {0x2E2E, 0x2E2E},   {0x2E3C, 0x2E3C},   {0x2E53, 0x2E54},   {0x3002, 0x3002},
    {0xA4FF, 0xA4FF},   {0xA60E, 0xA60F},   {0xA6F3, 0xA6F3},   {0xA6F7, 0xA6F7},
    {0xA876, 0xA877},   {0xA8CE, 0xA8CF},   {0xA92F, 0xA92F},   {0xA9C8, 0xA9C9},
    {0xAA5D, 0xAA5F},   {0xAAF0, 0xAAF1},   {0xABEB, 0xABEB},   {0xFE52, 0xFE52},
    {0xFE56, 0xFE57},   {0xFF01, 0xFF01},   {0xFF0E, 0xFF0E},   {0xFF1F, 0xFF1F},
    {0xFF61, 0xFF61},   {0x10A56, 0x10A57}, {0x10F55, 0x10F59}, {0x10F86, 0x10F89},
    {0x11047, 0x11048}, {0x110BE, 0x110C1}, {0x11141, 0x11143}, {0x111C5, 0x111C6},
    {0x111CD, 0x111CD}, {0x111DE, 0x111DF}, {0x11238, 0x11239}, {0x1123B, 0x1123C},
    {0x112A9, 0x112A9}, {0x1144B, 0x1144C}, {0x115C2, 0x115C3}, {0x115C9, 0x115D7},
    {0x11641, 0x11642}, {0x1173C, 0x1173E}, {0x11944, 0x11944}, {0x11946, 0x11946},
    {0x11A42, 0x11A43}, {0x11A9B, 0x11A9C}, {0x11C41, 0x11C42}, {0x11EF7, 0x11EF8},
    {0x11F43, 0x11F44}, {0x16A6E, 0x16A6F}, {0x16AF5, 0x16AF5}, {0x16B37, 0x16B38},
    {0x16B44, 0x16B44}, {0x16E98, 0x16E98}, {0x1BC9F, 0x1BC9F}, {0x1DA88, 0x1DA88},
};

template <std::size_t N>
bool inRanges(const Range (&ranges)[N], char32_t c) {
  const Range* it =
      std::upper_bound(std::begin(ranges), std::end(ranges), c,
                       [](char32_t value, const Range& r) { return value < r.first; });
  return it != std::begin(ranges) && c <= std::prev(it)->last;
}

utf8proc_category_t categoryOf(char32_t ch) {
  if (ch > 0x10FFFF) return UTF8PROC_CATEGORY_CN;
  return utf8proc_category(static_cast<utf8proc_int32_t>(ch));
}

}  // namespace

std::size_t decodeMultiByte(std::string_view text, std::size_t at, char32_t& ch) {
  // The console's decoder: overlong forms, surrogates and cut sequences are
  // no characters.
  const int n = base::decodeUtf8(reinterpret_cast<const unsigned char*>(text.data()) + at,
                                 text.size() - at, ch);
  if (n <= 0) {
    ch = kInvalidByte;
    return 1;
  }
  return static_cast<std::size_t>(n);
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

bool isWhiteSpace(char32_t ch) {
  // Most characters beyond ASCII are letters: one comparison tells.
  if (ch >= 0x80 && ch < 0x1680 && ch != 0x85 && ch != 0xA0) return false;
  return inRanges(kWhiteSpace, ch);
}

bool isSentenceTerminal(char32_t ch) { return inRanges(kSentenceTerminal, ch); }

std::string_view asciiForm(char32_t ch) {
  switch (ch) {
    case 0x2018:  // left and right single quotation marks (the apostrophe)
    case 0x2019:
    case 0x201A:  // single low-9 and high-reversed-9 quotation marks
    case 0x201B:
    case 0x2032:  // prime
      return "'";
    case 0x201C:  // left and right double quotation marks
    case 0x201D:
    case 0x201E:
    case 0x201F:
    case 0x2033:  // double prime
      return "\"";
    case 0x2014:  // em dash
    case 0x2015:  // horizontal bar
      return "--";
    case 0x2010:  // hyphen
    case 0x2011:  // non-breaking hyphen
    case 0x2012:  // figure dash
    case 0x2013:  // en dash
    case 0x2212:  // minus sign
    case 0xFE63:  // small hyphen-minus
    case 0xFF0D:  // full-width hyphen-minus
      return "-";
    case 0x2026:  // horizontal ellipsis
      return "...";
    default: return {};
  }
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

}  // namespace

void composeNfc(std::string& text) {
  // Most words are in NFC already, character by character.
  bool inert = true;
  char32_t ch;
  for (std::size_t at = 0; at < text.size() && inert;) {
    at += decodeAt(text, at, ch);
    inert = ch == kInvalidByte || nfcInert(ch);
  }
  if (inert) return;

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
