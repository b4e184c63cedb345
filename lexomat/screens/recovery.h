// Error recovery: every failure from the file-name prompt on, the end of the
// document included, is sorted here. A bad name or an unready drive is
// reported and the name asked again; the end of the document starts the
// results; anything else starts them with the notice that they are partial.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "lexomat/screens/analyser.h"
#include "lexomat/words/failure.h"

namespace lexomat {

enum class AfterFailure { askFileNameAgain, showResults };

inline constexpr std::string_view kBadNameMessage = "BAD FILE I.D.  PLEASE TRY AGAIN.";
inline constexpr std::string_view kDriveMessage = "DRIVE NOT READY.  PLEASE FIX AND TRY AGAIN.";

// The notice on the summary screen after a problem: eleven lines of 68
// characters.
inline constexpr std::array<std::string_view, 11> kProblemNotice = {
    " A problem occurred during the processing of this file, most likely ",
    " a shortage of memory.  What this means is that the information in  ",
    " the following list is correct but it covers only that portion of   ",
    " the file processed before the problem occurred.  You can roughly   ",
    " estimate how much of the file was processed by comparing the figure",
    " above for TOTAL NUMBER OF WORDS IN DOCUMENT with the size of the   ",
    " file.  (This figure indicates how many words were read before the  ",
    " program aborted rather than the true number of words in the file.) ",
    " In any case, for a typical document the relative frequencies of    ",
    " words in a substantial part of it should be representative of the  ",
    " document as a whole.                                               ",
};

// Shows the message a name or drive failure calls for (leaving the cursor
// on row 4 for the next prompt) or sets problemFlag; says where to go on.
AfterFailure handleFailure(Analyser& analyser, FailureCode code);

// The notice, in black on white on rows 11-21 from column 7.
void showProblemNotice(console::Console& con);

// Why the document could not be opened, for row 3 under the message: the
// system's reason and the name ("No such file or directory: report.txt"),
// or empty when there is none to give.
std::string failureReason(const Analyser& analyser);
// The line of the summary's row 25 after the table filled up, naming the way
// out; shorter than a row.
std::string tableFullLine(int capacity);
void showTableFullLine(console::Console& con, int capacity);

}  // namespace lexomat
