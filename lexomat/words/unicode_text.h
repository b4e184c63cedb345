// The Unicode facts today's text rules (--unicode) ask about one character:
// what kind of character it is, its simple case mappings, whether it ends a
// line, separates words or ends a sentence, and its ASCII form when it is a
// typographic one. The data come from utf8proc, except the two binary
// properties it does not carry (White_Space, Sentence_Terminal), which
// come from ICU.
//
// A document is UTF-8 in which a byte that is not part of a valid sequence
// stands as a character of its own, never a letter.
#pragma once

#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>

namespace lexomat {

// What decodeAt found for a byte that starts no valid sequence.
inline constexpr char32_t kInvalidByte = 0xFFFFFFFF;

// The character at byte `at` of `text` (at < size): its value, or
// kInvalidByte for a byte of its own; returns its length in bytes.
inline std::size_t decodeAt(std::string_view text, std::size_t at, char32_t& ch);
// Where the last character of a non-empty text begins.
std::size_t lastCharStart(std::string_view text);
// Characters in the text, each invalid byte counted as one.
std::size_t countChars(std::string_view text);
void appendChar(std::string& out, char32_t ch);

bool isLetterOrMark(char32_t ch);  // general categories L and M
bool isDecimalDigit(char32_t ch);  // Nd
// Lu, Lt: isCapitalLetter, below.
char32_t simpleLower(char32_t ch);
char32_t simpleTitle(char32_t ch);

bool isWhiteSpace(char32_t ch);
// U+0085, U+2028 and U+2029 end a line like a line feed.
inline bool isUnicodeLineEnd(char32_t ch) { return ch == 0x85 || ch == 0x2028 || ch == 0x2029; }
bool isSentenceTerminal(char32_t ch);

// The ASCII text a typographic character counts as ("'" for a curly
// apostrophe, "--" for an em dash, ...), or empty.
std::string_view asciiForm(char32_t ch);
// The first two bytes of the UTF-8 form of every character beyond ASCII
// that has an ASCII form or is White_Space: where no such character begins
// with two bytes, the character there need not be decoded to know.
struct TypographicLeads {
  std::bitset<0x10000> bits;  // lead byte * 256 + the next
  bool mayBegin(unsigned char lead, unsigned char next) const { return bits[lead << 8 | next]; }
};
const TypographicLeads& typographicLeads();

// The text in Normalization Form C; invalid bytes stay as they are and
// break it into runs composed each on its own.
void composeNfc(std::string& text);
// True when composeNfc would leave the text as it is; it may say false of
// some such texts (an invalid byte among characters that are not plainly
// inert), which composeNfc then composes to find out.
bool alreadyNfc(std::string_view text);
// True when NFC leaves the character as it is whatever stands around it
// (composeNfc leaves a text of such characters alone).
bool nfcInert(char32_t ch);

// -------- inline, on the hot path --------
bool isNonAsciiCapital(char32_t ch);
inline bool isCapitalLetter(char32_t ch) {
  return ch < 0x80 ? (ch >= 'A' && ch <= 'Z') : isNonAsciiCapital(ch);
}

std::size_t decodeMultiByte(std::string_view text, std::size_t at, char32_t& ch);
inline std::size_t decodeAt(std::string_view text, std::size_t at, char32_t& ch) {
  const auto b = static_cast<unsigned char>(text[at]);
  if (b < 0x80) {
    ch = b;
    return 1;
  }
  // Two bytes (Latin, Greek, Cyrillic, ...) and three (the rest of the
  // Basic Multilingual Plane: Thai, kana, Han, ...) inline; anything else
  // decoded with every check.
  if (b >= 0xC2 && b <= 0xDF && at + 1 < text.size()) {
    const auto c = static_cast<unsigned char>(text[at + 1]);
    if ((c & 0xC0) == 0x80) {
      ch = (char32_t{b} & 0x1F) << 6 | (c & 0x3F);
      return 2;
    }
  } else if (b >= 0xE0 && b <= 0xEF && at + 2 < text.size()) {
    const auto c1 = static_cast<unsigned char>(text[at + 1]);
    const auto c2 = static_cast<unsigned char>(text[at + 2]);
    const char32_t value = (char32_t{b} & 0x0F) << 12 | (char32_t{c1} & 0x3F) << 6 | (c2 & 0x3F);
    // Not overlong, and no surrogate.
    if ((c1 & 0xC0) == 0x80 && (c2 & 0xC0) == 0x80 && value >= 0x800 &&
        (value < 0xD800 || value > 0xDFFF)) {
      ch = value;
      return 3;
    }
  }
  return decodeMultiByte(text, at, ch);
}

}  // namespace lexomat
