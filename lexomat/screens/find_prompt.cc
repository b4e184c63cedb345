#include "lexomat/screens/find_prompt.h"

#include "base/utf8.h"
#include "console/cp437.h"
#include "console/keys.h"
#include "lexomat/screens/screen_text.h"

namespace lexomat {

namespace {

constexpr char kEsc = static_cast<char>(console::charCode(console::key::Esc));
constexpr char kEnter = static_cast<char>(console::charCode(console::key::Enter));
constexpr char kBackspace = static_cast<char>(console::charCode(console::key::Backspace));
constexpr char kCtrlU = '\x15';

// A bottom row blank in the normal colours, the cursor at its first column.
// The last cell stays untouched: the row does not wrap.
void blankRow(console::Console& con, int row) {
  normalColours(con);
  locateAt(con, row, 1);
  say(con, std::string(79, ' '));
  locateAt(con, row, 1);
}

// Code page 437 codes as the table holds words: the codes themselves by the
// classic rules, their characters in UTF-8 by today's.
std::string inListingEncoding(const std::string& codes, bool unicode) {
  if (!unicode) return codes;
  std::string out;
  for (char c : codes)
    base::appendUtf8(out, console::cp437ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

void drawQuestion(console::Console& con, const std::string& codes) {
  blankRow(con, kAnswerRow);
  moveToCol(con, kBottomColumn);
  say(con, kFindHelp);
  blankRow(con, kKeysRow);
  moveToCol(con, kBottomColumn);
  say(con, kFindQuestion);
  say(con, codes);  // code page 437 glyphs, one cell each
}

}  // namespace

void drawOrderKeys(console::Console& con, WordOrder order) {
  blankRow(con, kAnswerRow);
  blankRow(con, kKeysRow);
  for (const OrderKeysLine& line : kOrderKeysLines) {
    if (line.order != order) continue;
    moveToCol(con, kBottomColumn);
    say(con, line.text);
  }
}

std::optional<std::string> askFindWord(console::Console& con, bool unicode) {
  std::string codes;  // what was typed, in code page 437 codes as the keys come
  for (;;) {
    drawQuestion(con, codes);
    const std::string key = waitForKey(con);
    if (key.size() != 1) continue;  // extended keys
    const char c = key[0];
    if (c == kEsc) return std::nullopt;
    if (c == kEnter || c == '\n') {
      // No word holds a blank: those at the ends are the typing's own.
      const std::size_t from = codes.find_first_not_of(' ');
      if (from == std::string::npos) return std::nullopt;
      return inListingEncoding(codes.substr(from, codes.find_last_not_of(' ') + 1 - from), unicode);
    }
    if (c == kBackspace) {
      if (!codes.empty()) codes.pop_back();
      continue;
    }
    if (c == kCtrlU) {
      codes.clear();
      continue;
    }
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x20 || code == 0x7F) continue;  // other controls
    if (codes.size() >= kFindLength) {
      ringBell(con);
      continue;
    }
    codes += c;
  }
}

}  // namespace lexomat
