/*
 * Turns the raw bytes of a console dump into a Screen of the wanted size. The dump's length is
 * checked against its header before a cell is read. Characters come from the Unicode dump if its
 * size fits exactly, otherwise from the code page 437 bytes; attributes come from the first dump
 * either way.
 */
#include "scrmeter/vcsa.h"

#include <cstdint>
#include <cstring>

#include "console/cp437.h"
#include "scrmeter/blank_screen.h"

namespace scrmeter {

using console::Cell;
using console::Screen;

std::optional<Screen> parseVcsa(std::string_view vcsa, std::string_view vcsu, int screenRows,
                                int screenCols) {
  if (vcsa.size() < 4) return std::nullopt;
  const int rows = static_cast<unsigned char>(vcsa[0]);
  const int cols = static_cast<unsigned char>(vcsa[1]);
  const std::size_t cells = static_cast<std::size_t>(rows) * cols;
  if (cells == 0 || vcsa.size() < 4 + 2 * cells) return std::nullopt;
  const bool unicode = vcsu.size() == 4 * cells && cells > 0;

  Screen screen = blankScreen(screenRows, screenCols, true);
  const int firstRow = rows > screenRows ? rows - screenRows : 0;
  // Lines up the bottom rows: 50 console rows on a 25-row screen give firstRow 25 and topRow 0,
  // while 20 rows give 0 and 5.
  const int topRow = screenRows - (rows - firstRow);  // where the console's first kept row lands
  for (int r = firstRow; r < rows; ++r) {
    for (int c = 0; c < cols && c < screenCols; ++c) {
      const std::size_t index = static_cast<std::size_t>(r) * cols + c;
      Cell cell;
      // In an 80-column console, row 1 column 2 has index 82, so its character is byte 168 and its
      // attribute byte 169.
      cell.attr = static_cast<console::Attr>(vcsa[4 + 2 * index + 1]);
      std::uint32_t code = 0;
      if (unicode) {
        std::memcpy(&code, vcsu.data() + 4 * index, 4);
      } else {
        code = console::cp437ToUnicode(static_cast<std::uint8_t>(vcsa[4 + 2 * index]));
      }
      // A cell never holds a control character or a value beyond Unicode.
      bool printable = code >= 0x20 && code != 0x7F && !(code >= 0x80 && code < 0xA0) &&
                       code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
      cell.ch = printable ? static_cast<char32_t>(code) : U' ';
      screen.cells[topRow + r - firstRow][c] = cell;
    }
  }
  return screen;
}

}  // namespace scrmeter
