#include "lexomat/digits_question.h"

#include <string>
#include <thread>

#include "console/text_output.h"
#include "lexomat/screen_text.h"

namespace lexomat {
namespace {

// Blanks the chooser's lower lines (the menu, its heading, the exit hint
// and any earlier answer); the frame, the instructions and the row of
// characters stay.
void clearQuestionArea(Analyser& a) {
  locateAt(a, 16, 2);
  say(a, std::string(60, ' '));
  newLine(a);
  locateAt(a, 17, 2);
  say(a, std::string(78, ' '));
  newLine(a);
  locateAt(a, 18, 2);
  say(a, std::string(77, ' '));
  newLine(a);
  locateRowAt(a, 23);
  say(a, std::string(79, ' '));
  newLine(a);
}

bool isAnswer(const std::string& key) {
  return key == "y" || key == "n" || key == "Y" || key == "N";
}

}  // namespace

void askDigits(Analyser& a) {
  normalColours(a);
  for (;;) {
    clearQuestionArea(a);
    locateAt(a, 17, 14);
    say(a, kDigitsQuestion);
    std::string key = console::readKeyText(*a.con);
    say(a, key);
    newLine(a);
    // The echo must be on the display before the pause, or the pause would
    // only delay a screen that never showed the answer.
    console::present(*a.con);
    if (a.answerEchoPause.count() > 0) std::this_thread::sleep_for(a.answerEchoPause);
    if (isAnswer(key)) {
      if (key == "n" || key == "N") a.words.excludeDigits = true;
      return;
    }
    console::beep(*a.con);
  }
}

}  // namespace lexomat
