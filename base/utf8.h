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

// Decodes one UTF-8 character from the front of bytes[0..size). Returns the
// number of bytes it takes, 0 when the bytes so far are a valid but
// unfinished start, or -1 when the first byte cannot start a character here
// (then ch is unset).
int decodeUtf8(const unsigned char* bytes, std::size_t size, char32_t& ch);

}  // namespace base
