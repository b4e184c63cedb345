// UTF-8, the bytes a terminal speaks, for the Unicode scalar values the
// screen cells hold: one character encoded, or one decoded from the front of
// bytes that may still be arriving.
#pragma once

#include <cstddef>
#include <string>

namespace base {

// Appends the UTF-8 form of ch (a Unicode scalar value; anything else as
// U+FFFD).
void appendUtf8(std::string& out, char32_t ch);

// What the front of some bytes holds for decodeUtf8.
enum class Utf8Front {
  kCharacter,   // a whole character
  kUnfinished,  // a valid start the bytes so far do not finish (or no bytes)
  kInvalid,     // a first byte that cannot start a character here
};

struct DecodedUtf8 {
  Utf8Front front = Utf8Front::kInvalid;
  std::size_t length = 0;  // the bytes the character takes; 0 unless kCharacter
};

// Decodes one UTF-8 character from the front of bytes[0..size) into ch;
// ch is left alone unless a whole character is found.
DecodedUtf8 decodeUtf8(const unsigned char* bytes, std::size_t size, char32_t& ch);

}  // namespace base
