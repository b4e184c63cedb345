#include "lexomat/screens/recovery.h"

#include <cstring>
#include <string>

#include "lexomat/screens/listing_layout.h"
#include "lexomat/screens/screen_text.h"

namespace lexomat {

namespace {

// A cleared screen with the message on row 2 from `column`, the system's
// reason on row 3, the cursor on row 4 ready for the prompt.
void showRetryMessage(Analyser& analyser, int column, std::string_view message) {
  console::Console& con = *analyser.con;
  normalColours(con);
  clearWholeScreen(con);
  newLine(con);
  moveToCol(con, column);
  colours(con, 0, 7);
  say(con, message);
  newLine(con);
  normalColours(con);
  // One line at most (79 cells, so the cursor stays on the row); the name
  // comes in UTF-8 from the typed line.
  sayUtf8(con, cutToCells(failureReason(analyser), console::kCols - 1, true));
  newLine(con);
}

}  // namespace

AfterFailure handleFailure(Analyser& analyser, FailureCode code) {
  switch (failureKind(code)) {
    case FailureKind::nameFailure:
      showRetryMessage(analyser, 24, kBadNameMessage);
      return AfterFailure::askFileNameAgain;
    case FailureKind::driveFailure:
      showRetryMessage(analyser, 19, kDriveMessage);
      return AfterFailure::askFileNameAgain;
    case FailureKind::endOfDocument: return AfterFailure::showResults;
    case FailureKind::problem:
      analyser.problemFlag = true;
      analyser.tableFull = code == kTableFull;
      return AfterFailure::showResults;
  }
  return AfterFailure::showResults;
}

std::string failureReason(const Analyser& analyser) {
  if (analyser.document.openError != 0)
    return std::string(std::strerror(analyser.document.openError)) + ": " + analyser.documentName;
  if (analyser.documentName.empty()) return "No file name was typed.";
  return {};
}

std::string tableFullLine(int capacity) {
  const std::string n = std::to_string(capacity);
  std::string line =
      "The word table is full (" + n + " words); lexomat --capacity 0 holds any number.";
  if (line.size() >= console::kCols)
    line = "The word table is full (" + n + " words); --capacity 0 holds any number.";
  return line;
}

void showTableFullLine(console::Console& con, int capacity) {
  locateAt(con, 25, 1);
  normalColours(con);
  say(con, tableFullLine(capacity));
}

void showProblemNotice(console::Console& con) {
  locateRowAt(con, 11);
  for (std::string_view line : kProblemNotice) {
    moveToCol(con, 7);
    colours(con, 0, 7);
    say(con, line);
    newLine(con);
    normalColours(con);
  }
}

}  // namespace lexomat
