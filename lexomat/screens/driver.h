// The analyser's main line: its phases in their fixed order, from the
// introduction through the file name and the reading of the document to
// the results.
#pragma once

#include <functional>
#include <string_view>

#include "lexomat/screens/analyser.h"
#include "lexomat/words/failure.h"

namespace lexomat {

inline constexpr std::string_view kFileNamePrompt =
    "NAME OF FILE TO BE PROCESSED (INCLUDE DRIVE IF B:):  ";

// Runs the whole analyser on analyser.con; returns once the user ends the listing
// with Esc. Throws console::Closed when the keyboard goes away.
void runAnalyser(Analyser& analyser);

// The prompt at the cursor, the typed name, and the opening of the document.
FailureCode askFileName(Analyser& analyser);
// The document named on the command line opened in place of the prompt,
// once; then the prompt as usual.
FailureCode openFirstDocument(Analyser& analyser);
// The processing screen: the banner, the two texts, the cursor where the
// dots begin.
void showProcessingScreen(console::Console& con);
// The reading loop with one dot per piece; the code that ended it.
FailureCode processDocument(Analyser& analyser);

// What a test or a benchmark may watch in the prompt loop; the program
// watches nothing.
struct PromptLoopHooks {
  // Once a document is open, before it is read.
  std::function<void(Analyser&)> afterOpen;
  // Each code handed to handleFailure, in turn.
  std::function<void(FailureCode)> afterAttempt;
};

// From the file-name prompt on: the name asked for (or the one given on the
// command line), the document opened and read, every failure (running out
// of memory included) handed to handleFailure, and the name asked again
// until it goes on to the results. Returns the code that ended the reading.
FailureCode readDocumentFromPrompt(Analyser& analyser, const PromptLoopHooks& hooks = {});

}  // namespace lexomat
