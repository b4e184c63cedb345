#include "lexomat/recovery.h"

#include "lexomat/screen_text.h"

namespace lexomat {

namespace {

// A cleared screen with the message on row 2 from `column`, the cursor on
// row 4 ready for the prompt.
void showRetryMessage(Analyser& a, int column, std::string_view message) {
  normalColours(a);
  console::clearScreen(*a.con);
  newLine(a);
  moveToCol(a, column);
  colours(a, 0, 7);
  say(a, message);
  newLine(a);
  normalColours(a);
  newLine(a);
}

}  // namespace

AfterFailure handleFailure(Analyser& a, FailureCode code) {
  switch (failureKind(code)) {
    case FailureKind::nameFailure:
      showRetryMessage(a, 24, kBadNameMessage);
      return AfterFailure::askFileNameAgain;
    case FailureKind::driveFailure:
      showRetryMessage(a, 19, kDriveMessage);
      return AfterFailure::askFileNameAgain;
    case FailureKind::endOfDocument:
      return AfterFailure::showResults;
    case FailureKind::problem:
      a.problemFlag = true;
      return AfterFailure::showResults;
  }
  return AfterFailure::showResults;
}

void showProblemNotice(Analyser& a) {
  locateRowAt(a, 11);
  for (std::string_view line : kProblemNotice) {
    moveToCol(a, 7);
    colours(a, 0, 7);
    say(a, line);
    newLine(a);
    normalColours(a);
  }
}

}  // namespace lexomat
