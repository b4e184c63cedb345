#include "lexomat/screens/digits_question.h"

#include <string>
#include <thread>

#include "lexomat/screens/screen_text.h"

namespace lexomat {
namespace {

// Blanks the chooser's lower lines (the menu, its heading, the exit hint
// and any earlier answer); the frame, the instructions and the row of
// characters stay.
struct Blanks {
  int row;
  int col;
  int count;
};
constexpr Blanks kQuestionArea[] = {{16, 2, 60}, {17, 2, 78}, {18, 2, 77}, {23, 1, 79}};

void clearQuestionArea(console::Console& con) {
  for (const Blanks& b : kQuestionArea) {
    locateAt(con, b.row, b.col);
    say(con, std::string(static_cast<std::size_t>(b.count), ' '));
    newLine(con);
  }
}

bool isAnswer(const std::string& key) {
  return key == "y" || key == "n" || key == "Y" || key == "N";
}

}  // namespace

void askDigits(Analyser& analyser) {
  console::Console& con = *analyser.con;
  normalColours(con);
  for (;;) {
    clearQuestionArea(con);
    locateAt(con, 17, 14);
    say(con, kDigitsQuestion);
    std::string key = waitForKey(con);
    say(con, key);
    newLine(con);
    // The echo must be on the display before the pause, or the pause would
    // only delay a screen that never showed the answer.
    showNow(con);
    if (analyser.answerEchoPause.count() > 0) std::this_thread::sleep_for(analyser.answerEchoPause);
    if (isAnswer(key)) {
      if (key == "n" || key == "N") analyser.words.excludeDigits = true;
      return;
    }
    ringBell(con);
  }
}

}  // namespace lexomat
