// Code page 437 glyphs: the glyph of each code, the code of each glyph, and
// ASCII stand-ins for a terminal that cannot show them. The UTF-8 forms of
// characters are base/utf8.h.
#pragma once

#include <cstdint>
#include <optional>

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

}  // namespace console
