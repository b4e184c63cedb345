#include "base/utf8.h"

namespace base {

void appendUtf8(std::string& out, char32_t ch) {
  if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) ch = 0xFFFD;
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

DecodedUtf8 decodeUtf8(const unsigned char* bytes, std::size_t size, char32_t& ch) {
  constexpr DecodedUtf8 kUnfinished{Utf8Front::kUnfinished, 0};
  constexpr DecodedUtf8 kInvalid{Utf8Front::kInvalid, 0};
  if (size == 0) return kUnfinished;
  unsigned char b0 = bytes[0];
  int len;
  char32_t value;
  char32_t minimum;
  if (b0 < 0x80) {
    ch = b0;
    return {Utf8Front::kCharacter, 1};
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, value = b0 & 0x1F, minimum = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, value = b0 & 0x0F, minimum = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, value = b0 & 0x07, minimum = 0x10000;
  } else {
    return kInvalid;
  }
  for (int i = 1; i < len; ++i) {
    if (static_cast<std::size_t>(i) >= size) return kUnfinished;
    if ((bytes[i] & 0xC0) != 0x80) return kInvalid;
    value = (value << 6) | (bytes[i] & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return kInvalid;
  ch = value;
  return {Utf8Front::kCharacter, static_cast<std::size_t>(len)};
}

}  // namespace base
