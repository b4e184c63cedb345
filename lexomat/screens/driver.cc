#include "lexomat/screens/driver.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "lexomat/screens/chooser.h"
#include "lexomat/screens/file_name.h"
#include "lexomat/screens/introduction.h"
#include "lexomat/screens/recovery.h"
#include "lexomat/screens/results.h"
#include "lexomat/screens/screen_text.h"
#include "lexomat/words/accept_table.h"
#include "lexomat/words/fast_word_path.h"

namespace lexomat {

namespace {

// The processing screen's texts; the dots begin after the first.
constexpr PlacedText kProcessingTexts[] = {
    {12, 34, "PROCESSING FILE"},
    {22, 21, "(each dot represents one line processed)"},
};

}  // namespace

FailureCode askFileName(Analyser& analyser) {
  console::Console& con = *analyser.con;
  say(con, kFileNamePrompt);
  // Room for any name the system could open; a longer one is refused as
  // it is typed.
  analyser.documentName = expandHome(readTypedLine(con, PATH_MAX - 1));
  // Opening may wait (a pipe with no writer yet): show the typed name first.
  showNow(con);
  return openDocument(analyser.document, analyser.documentName);
}

FailureCode openFirstDocument(Analyser& analyser) {
  if (!analyser.fileGiven) return askFileName(analyser);
  analyser.fileGiven = false;
  analyser.documentName = analyser.givenFile;
  showNow(*analyser.con);
  return openDocument(analyser.document, analyser.documentName);
}

void showProcessingScreen(console::Console& con) {
  clearWholeScreen(con);
  locateRowAt(con, 5);
  drawTitleBanner(con, 37);
  sayAll(con, kProcessingTexts);
  newLine(con);
  locateAt(con, 12, 49);
}

FailureCode processDocument(Analyser& analyser) {
  console::Console& con = *analyser.con;
  showProcessingScreen(con);
  analyser.document.beforeWait = [&con] { showNow(con); };
  // The console batches its output: a dot costs a few cell writes, and the
  // terminal is drawn only now and then. On threads the dots come in
  // bursts, one thread at a time, while this one waits for the reading: a
  // burst is written in one step, its full rows scrolled through at once.
  ThreadedOptions threaded;
  threaded.threads = analyser.threads;
  threaded.afterPieces = [&con](std::uint64_t dots) { sayRepeated(con, '.', dots); };
  const FailureCode code = analyseDocumentThreaded(analyser.words, analyser.document, threaded);
  analyser.document.beforeWait = nullptr;
  return code;
}

FailureCode readDocumentFromPrompt(Analyser& analyser, const PromptLoopHooks& hooks) {
  for (;;) {
    FailureCode code;
    try {
      code = openFirstDocument(analyser);
      if (code == kNoFailure) {
        if (hooks.afterOpen) hooks.afterOpen(analyser);
        code = processDocument(analyser);
      }
    } catch (const std::bad_alloc&) {
      code = kOutOfMemory;
    }
    if (hooks.afterAttempt) hooks.afterAttempt(code);
    if (handleFailure(analyser, code) == AfterFailure::showResults) return code;
  }
}

void runAnalyser(Analyser& analyser) {
  console::Console& con = *analyser.con;
  startColours(con);
  clearWholeScreen(con);
  showIntroduction(con);
  analyser.monochrome = monochromeDisplay(con);
  loadSpecialChars(analyser.specialChars);
  runChooser(analyser);
  clearWholeScreen(con);
  buildAcceptTable(analyser.words.acceptTable, analyser.words.excludeDigits);

  readDocumentFromPrompt(analyser);
  showResults(analyser);
  closeDocument(analyser.document);
}

}  // namespace lexomat
