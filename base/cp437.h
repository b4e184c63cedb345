// The glyph a PC screen shows for each byte of code page 437, for whatever
// shows a byte as a character: the console's cells, and text made from a
// document's bytes (the listing's JSON, the dictionary order).
#pragma once

#include <cstdint>

namespace base {

// The glyph of a code page 437 code as a Unicode scalar value (codes 1-31
// and 127 included: the glyphs a PC screen shows for them; 0 shows as a
// blank).
char32_t cp437Glyph(std::uint8_t code);

}  // namespace base
