// Reading back the screen of a Linux virtual console: /dev/vcsaN holds its
// character and attribute bytes, /dev/vcsuN (newer kernels) the characters
// as Unicode.
#pragma once

#include <optional>
#include <string_view>

#include "console/screen.h"

namespace scrmeter {

// The console's last 25 rows (or `rows` of `cols`), left-aligned, from the contents of vcsaN (a
// four-byte header of rows, columns and cursor, then a character byte and an
// attribute byte per cell) and, when not empty, of vcsuN (four bytes per
// cell), which gives the characters exactly where the font is not code page
// 437. Nothing when the contents do not match their header.
std::optional<console::Screen> parseVcsa(std::string_view vcsa, std::string_view vcsu,
                                         int rows = console::kRows, int cols = console::kCols);

}  // namespace scrmeter
