#include "console/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/cp437.h"
#include "console/screen.h"

namespace console {
namespace {

// ASCII look-alikes of the same glyphs, for terminals without UTF-8. The
// printable ASCII range stands for itself and is filled in below.
constexpr char kStandIns[] =
    " oo*****#o#oodd*"  // 0x00
    "><|!PS_|^v><L-^v"  // 0x10
    "                "  // 0x20-0x7F: see standInFor()
    "                "
    "                "
    "                "
    "                "
    "               ^"
    "CueaaaaceeeiiiAA"   // 0x80
    "EaAooouuyOUcLYPf"   // 0x90
    "aiounNao?--?\?!<>"  // 0xA0
    "###|++++++|+++++"   // 0xB0
    "++++-++++++++=++"   // 0xC0
    "+++++++++++#####"   // 0xD0
    "aBGpSsutFOOd8fen"   // 0xE0
    "=+><()/~o..vn2# ";  // 0xF0
static_assert(sizeof(kStandIns) == 257);

char standInFor(std::uint8_t code) {
  if (code >= 0x20 && code < 0x7F) return static_cast<char>(code);
  return kStandIns[code];
}

// Glyph -> code, sorted by glyph, for the way back (typed characters and
// stand-ins). Built once; the table is constant.
const std::array<std::pair<char32_t, std::uint8_t>, 255>& reverseTable() {
  static const auto table = [] {
    std::array<std::pair<char32_t, std::uint8_t>, 255> t{};
    for (int code = 1; code < 256; ++code)
      t[code - 1] = {base::cp437Glyph(static_cast<std::uint8_t>(code)),
                     static_cast<std::uint8_t>(code)};
    std::sort(t.begin(), t.end());
    return t;
  }();
  return table;
}

}  // namespace

char32_t cp437ToUnicode(std::uint8_t code) { return base::cp437Glyph(code); }

std::optional<std::uint8_t> unicodeToCp437(char32_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return static_cast<std::uint8_t>(ch);
  const auto& t = reverseTable();
  auto it = std::lower_bound(
      t.begin(), t.end(), ch,
      [](const std::pair<char32_t, std::uint8_t>& e, char32_t c) { return e.first < c; });
  if (it == t.end() || it->first != ch) return std::nullopt;
  return it->second;
}

char asciiStandIn(char32_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return static_cast<char>(ch);
  if (ch == 0 || ch == kWideTail) return ' ';
  if (auto code = unicodeToCp437(ch)) return standInFor(*code);
  if (ch >= 0x2500 && ch <= 0x257F) return '+';  // other box lines
  if (ch >= 0x2580 && ch <= 0x259F) return '#';  // other blocks
  return '?';
}

}  // namespace console
