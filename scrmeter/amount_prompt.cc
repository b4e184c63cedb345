#include "scrmeter/amount_prompt.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "base/io.h"
#include "scrmeter/meter_state.h"
#include "scrmeter/screen_access.h"

namespace scrmeter {

namespace {

constexpr console::Attr kLabelAttr = 0x0F;
constexpr int kAnswerCol = 6;  // right behind the six-character label

// The row above the key line, whatever the screen's size (23 on 80x25).
int promptRowOf(const console::Console& con) { return display::screenRows(con) - 2; }

// Reads more of the redirected input into `pending`; false at its end.
bool fill(AmountInput& input) {
  if (input.ended || input.fd < 0) {
    input.ended = true;
    return false;
  }
  char buf[4096];
  std::size_t got = 0;
  if (base::readSome(input.fd, buf, &got, &input.readError) && got > 0) {
    input.pending.append(buf, got);
    return true;
  }
  input.ended = true;
  return false;
}

}  // namespace

std::optional<std::string> nextAnswerLine(AmountInput& input) {
  std::string answer;
  bool any = false;
  for (;;) {
    if (input.pending.empty() && !fill(input)) {
      if (any) return answer;
      return std::nullopt;
    }
    any = true;
    std::size_t end = input.pending.find('\n');
    std::size_t take = end == std::string::npos ? input.pending.size() : end;
    if (answer.size() < kAnswerLength)
      answer.append(input.pending, 0, std::min(take, kAnswerLength - answer.size()));
    if (end != std::string::npos) {
      input.pending.erase(0, end + 1);
      return answer;
    }
    // The rest of a long line is dropped as it comes, so that no line can
    // fill the memory.
    input.pending.clear();
  }
}

std::int16_t parseAmount(std::string_view answer) {
  std::size_t i = 0;
  while (i < answer.size() && (answer[i] == ' ' || answer[i] == '\t')) ++i;
  bool negative = false;
  if (i < answer.size() && (answer[i] == '+' || answer[i] == '-')) negative = answer[i++] == '-';
  long value = 0;
  constexpr long kCap = 100000;  // beyond every 16-bit amount
  for (; i < answer.size() && answer[i] >= '0' && answer[i] <= '9'; ++i)
    value = std::min(value * 10 + (answer[i] - '0'), kCap);
  if (negative) value = -value;
  value = std::clamp<long>(value, std::numeric_limits<std::int16_t>::min(),
                           std::numeric_limits<std::int16_t>::max());
  return static_cast<std::int16_t>(value);
}

PromptSave savePromptRow(console::Console& con) {
  PromptSave save;
  save.row = promptRowOf(con);
  for (int c = 0; c < display::screenCols(con); ++c) {
    char32_t ch = U' ';
    console::Attr attr = display::readCell(con, ch, save.row, c);
    save.cells.push_back(console::Cell{ch, attr, display::readMarks(con)});
  }
  return save;
}

void restorePromptRow(console::Console& con, const PromptSave& save) {
  for (int c = 0; c < static_cast<int>(save.cells.size()); ++c) {
    display::setCursor(con, save.row, c);
    display::putCharAttr(con, save.cells[c].ch, save.cells[c].attr, 1);
    display::putMarks(con, save.cells[c].marks);
  }
}

std::int16_t askAmount(console::Console& con, AmountInput& input, std::string_view label) {
  std::int16_t amount = 0;
  PromptSave save = savePromptRow(con);
  display::setCursor(con, save.row, 0);
  display::putChar(con, U' ', display::screenCols(con));
  display::putText(con, label, kLabelAttr, save.row, 0);
  display::setCursor(con, save.row, kAnswerCol);
  std::optional<std::string> answer;
  if (input.typed) {
    try {
      answer = display::readAnswer(con, kAnswerLength);
    } catch (...) {
      // The terminal went away while the answer was typed: the row is given
      // back all the same before the ruler ends.
      restorePromptRow(con, save);
      throw;
    }
  } else {
    answer = nextAnswerLine(input);
  }
  if (answer) amount = parseAmount(*answer);
  restorePromptRow(con, save);
  return amount;
}

}  // namespace scrmeter
