#include "scrmeter/capture_parser.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/utf8.h"
#include "console/char_width.h"
#include "console/cp437.h"
#include "console/marks.h"
#include "scrmeter/blank_screen.h"
#include "scrmeter/pc_colours.h"

namespace scrmeter {

namespace {

using console::Attr;
using console::Cell;
using console::Screen;

constexpr unsigned char kEsc = 0x1B;

// The colours and modes set by the SGR sequences read so far. tmux writes a
// sequence only where the attributes change, so they carry over from one
// line to the next.
struct SgrState {
  int fg = 7;  // PC colours 0-15
  int bg = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
};

Attr attrOf(const SgrState& s) {
  int fg = s.bold ? (s.fg | 8) : s.fg;
  int bg = s.bg;
  if (s.reverse) std::swap(fg, bg);
  // The attribute byte has three bits of background: a bright background
  // shows as its dark form.
  return static_cast<Attr>((s.blink ? 0x80 : 0) | (bg & 7) << 4 | (fg & 15));
}

// One parameter of an SGR sequence with its colon-separated parts.
struct SgrParam {
  static constexpr int kMaxParts = 6;
  int part[kMaxParts] = {};
  int parts = 0;
};

constexpr int kMaxParams = 32;

// Splits "1;38;5;200" or "38:2::10:20:30" into parameters; an empty field
// is 0. Numbers are capped so that no input can overflow them.
int splitParams(std::string_view text, SgrParam (&out)[kMaxParams]) {
  int count = 0;
  SgrParam current;
  current.parts = 1;
  auto flush = [&] {
    if (count < kMaxParams) out[count++] = current;
    current = SgrParam();
    current.parts = 1;
  };
  for (char c : text) {
    if (c == ';') {
      flush();
    } else if (c == ':') {
      if (current.parts < SgrParam::kMaxParts) ++current.parts;
    } else if (c >= '0' && c <= '9') {
      int& v = current.part[current.parts - 1];
      v = std::min(v * 10 + (c - '0'), 100000);
    }
  }
  flush();
  return count;
}

// A colour given as 5;n or 2;r;g;b by the `size` numbers of `values`.
// Returns the PC colour, or nothing when incomplete; `used` is how many
// numbers it took.
std::optional<int> extendedColour(const int* values, int size, int& used) {
  used = 0;
  if (size < 1) return std::nullopt;
  if (values[0] == 5 && size >= 2) {
    used = 2;
    return pcFrom256(values[1]);
  }
  if (values[0] == 2 && size >= 4) {
    used = 4;
    return nearestPc(std::min(values[1], 255), std::min(values[2], 255), std::min(values[3], 255));
  }
  return std::nullopt;
}

void applySgr(std::string_view text, SgrState& s) {
  SgrParam params[kMaxParams];
  int count = splitParams(text, params);
  for (int j = 0; j < count; ++j) {
    const SgrParam& p = params[j];
    int v = p.part[0];
    if (v == 38 || v == 48) {
      std::optional<int> colour;
      if (p.parts > 1) {
        // Colon form: 38:5:n, 38:2:r:g:b or 38:2:colourspace:r:g:b.
        const int* rest = p.part + 1;
        int size = p.parts - 1;
        if (size >= 5 && rest[0] == 2) {
          int rgb[4] = {2, rest[2], rest[3], rest[4]};
          int used = 0;
          colour = extendedColour(rgb, 4, used);
        } else {
          int used = 0;
          colour = extendedColour(rest, size, used);
        }
      } else {
        // Semicolon form: the colour's numbers are the next parameters.
        int values[4];
        int size = 0;
        for (int k = j + 1; k < count && size < 4; ++k) values[size++] = params[k].part[0];
        int used = 0;
        colour = extendedColour(values, size, used);
        if (!colour) return;  // the rest of the sequence cannot be placed
        j += used;
      }
      if (colour) (v == 38 ? s.fg : s.bg) = *colour;
      continue;
    }
    if (v == 0) {
      s = SgrState();
    } else if (v == 1) {
      s.bold = true;
    } else if (v == 5 || v == 6) {
      s.blink = true;
    } else if (v == 7) {
      s.reverse = true;
    } else if (v == 22) {
      s.bold = false;
    } else if (v == 25) {
      s.blink = false;
    } else if (v == 27) {
      s.reverse = false;
    } else if (v >= 30 && v <= 37) {
      s.fg = pcFromAnsi(v - 30);
    } else if (v == 39) {
      s.fg = 7;
    } else if (v >= 40 && v <= 47) {
      s.bg = pcFromAnsi(v - 40);
    } else if (v == 49) {
      s.bg = 0;
    } else if (v >= 90 && v <= 97) {
      s.fg = pcFromAnsi(v - 90 + 8);
    } else if (v >= 100 && v <= 107) {
      s.bg = pcFromAnsi(v - 100 + 8);
    }
  }
}

// One UTF-8 character from text[i]; a malformed or unfinished one stands for
// U+FFFD and takes one byte.
char32_t utf8CharAt(std::string_view text, std::size_t i, std::size_t& length) {
  char32_t ch = 0;
  const std::size_t taken =
      base::decodeUtf8(reinterpret_cast<const unsigned char*>(text.data()) + i, text.size() - i, ch)
          .length;
  length = taken > 0 ? taken : 1;
  return taken > 0 ? ch : 0xFFFD;
}

// Where an escape sequence starting at text[i] (an ESC) ends: the index of
// the first byte after it. A sequence cut short by a line end or the end of
// the text ends before that byte. Sets `sgr` to the parameters of a colour
// sequence (ESC [ ... m).
std::size_t skipEscape(std::string_view text, std::size_t i, std::string_view& sgr, bool& isSgr) {
  isSgr = false;
  std::size_t n = text.size();
  if (i + 1 >= n || text[i + 1] == '\n') return i + 1;
  char kind = text[i + 1];
  if (kind == '[') {
    std::size_t k = i + 2;
    std::size_t paramsEnd;
    while (k < n && text[k] >= 0x30 && text[k] <= 0x3F) ++k;
    paramsEnd = k;
    bool intermediates = false;
    while (k < n && text[k] >= 0x20 && text[k] <= 0x2F) ++k, intermediates = true;
    if (k >= n || text[k] < 0x40 || text[k] > 0x7E) return k;  // unfinished
    std::string_view params = text.substr(i + 2, paramsEnd - (i + 2));
    bool privateForm = !params.empty() && params[0] >= '<' && params[0] <= '?';
    if (text[k] == 'm' && !intermediates && !privateForm) {
      isSgr = true;
      sgr = params;
    }
    return k + 1;
  }
  if (kind == ']' || kind == 'P' || kind == '_' || kind == '^') {
    // A string (a hyperlink, for one) ended by BEL or ESC backslash.
    std::size_t k = i + 2;
    while (k < n) {
      unsigned char b = static_cast<unsigned char>(text[k]);
      if (b == 0x07) return k + 1;
      if (b == kEsc) return (k + 1 < n && text[k + 1] == '\\') ? k + 2 : k;
      if (b == '\n') return k;
      ++k;
    }
    return k;
  }
  return i + 2;
}

std::size_t countLines(std::string_view text) {
  std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  if (!text.empty() && text.back() != '\n') ++lines;
  return lines;
}

}  // namespace

Screen parseCapture(std::string_view text, int rows, int cols) {
  Screen screen = blankScreen(rows, cols, true);

  const std::size_t lines = countLines(text);
  const std::size_t keep = static_cast<std::size_t>(rows);
  const std::size_t firstKept = lines > keep ? lines - keep : 0;
  const int firstRow = rows - static_cast<int>(lines - firstKept);

  SgrState sgr;
  std::size_t line = 0;
  int col = 0;
  int lastCol = -1;  // the cell of the row's last character, -1 for none
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (b == '\n') {
      ++line;
      col = 0;
      lastCol = -1;
      ++i;
      continue;
    }
    if (b == kEsc) {
      std::string_view params;
      bool isSgr = false;
      i = skipEscape(text, i, params, isSgr);
      if (isSgr) applySgr(params, sgr);
      continue;
    }
    std::size_t length = 1;
    char32_t ch = utf8CharAt(text, i, length);
    i += length;
    if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) continue;  // no cell of its own
    int width = console::displayWidth(ch);
    if (width == 0) {  // a combining mark: drawn in its character's cell
      if (lastCol >= 0 && line >= firstKept)
        console::addMark(screen.cells[firstRow + static_cast<int>(line - firstKept)][lastCol], ch);
      continue;
    }
    lastCol = col < cols ? col : -1;
    if (col >= cols) continue;
    if (line >= firstKept) {
      int row = firstRow + static_cast<int>(line - firstKept);
      Attr attr = attrOf(sgr);
      screen.cells[row][col] = Cell{ch, attr};
      // A wide character in the last column keeps its cell; its right half
      // lies beyond the screen.
      if (width == 2 && col + 1 < cols) screen.cells[row][col + 1] = Cell{console::kWideTail, attr};
    }
    col += width;
  }
  return screen;
}

Screen parseKittyText(std::string_view text, int rows, int cols) {
  std::string rowText;
  rowText.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') continue;  // one row end, not two
      rowText += '\n';
    } else {
      rowText += text[i];
    }
  }
  return parseCapture(rowText, rows, cols);
}

namespace {

bool isValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = 1;
    if (utf8CharAt(text, i, length) == 0xFFFD) return false;
    i += length;
  }
  return true;
}

// GNU screen keeps a character with combining marks (é written as e and an
// accent) as an entry of a table of its own, and a hardcopy gets the low
// byte of the entry's code, a control byte for the first entries (0x00,
// 0x01, ...). Such a byte is a cell: dropped, it would move the rest of its
// row one column to the left. The line end stays a line end, and ESC still
// begins an escape sequence, which is how colours would come.
bool isCombinedCell(unsigned char b) { return (b < 0x20 && b != '\n' && b != 0x1B) || b == 0x7F; }

// GNU screen 4 writes only the low byte of each cell's character into a
// hardcopy, and 0xFF in the right half of a wide one. A byte beyond ASCII,
// a byte before such a right half and a combined cell cannot be turned back
// into their characters: each of those cells becomes U+FFFD, so the columns
// still line up.
std::string hardcopyAsUtf8(std::string_view text) {
  const bool utf8 = isValidUtf8(text);  // a screen that writes UTF-8
  constexpr const char* kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto b = static_cast<unsigned char>(text[i]);
    bool beforeRightHalf =
        b != '\n' && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xFF;
    if (isCombinedCell(b) || (!utf8 && (b >= 0x80 || beforeRightHalf)))
      out += kReplacement;
    else
      out += static_cast<char>(b);
  }
  return out;
}

}  // namespace

Screen parseHardcopy(std::string_view text, int rows, int cols) {
  Screen screen = parseCapture(hardcopyAsUtf8(text), rows, cols);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      screen.cells[r][c].attr = kBlankAttr;
      screen.known[r][c] = false;
    }
  return screen;
}

}  // namespace scrmeter
