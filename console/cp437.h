// Code page 437 glyphs and the helpers that move characters between the
// screen cells (Unicode scalar values) and the bytes a terminal speaks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/char_width.h"  // displayWidth, for the users of the glyph table

namespace console {

// Code page 437 glyph of a byte, as a Unicode scalar value (codes 1-31 and
// 127 included; 0 shows as a blank).
char32_t cp437ToUnicode(std::uint8_t code);

// The code page 437 code whose glyph is ch (codes 1-255; 0 has no glyph of
// its own). ASCII 32-126 maps to itself.
std::optional<std::uint8_t> unicodeToCp437(char32_t ch);

// A printable ASCII character that looks enough like ch, for a terminal that
// cannot show UTF-8: box lines become - | = +, blocks #, arrows ^ v < >,
// accented letters their base letter; anything else '?'.
char asciiStandIn(char32_t ch);

// Appends the UTF-8 form of ch (a Unicode scalar value; anything else as
// U+FFFD).
void appendUtf8(std::string& out, char32_t ch);

// Decodes one UTF-8 character from the front of bytes[0..size). Returns the
// number of bytes it takes, 0 when the bytes so far are a valid but
// unfinished start, or -1 when the first byte cannot start a character here
// (then ch is unset).
int decodeUtf8(const unsigned char* bytes, std::size_t size, char32_t& ch);

}  // namespace console
