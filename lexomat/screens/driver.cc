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

FailureCode askFileName(Analyser& a) {
  console::Console& con = *a.con;
  say(con, kFileNamePrompt);
  // Room for any name the system could open; a longer one is refused as
  // it is typed.
  a.documentName = expandHome(readTypedLine(con, PATH_MAX - 1));
  // Opening may wait (a pipe with no writer yet): show the typed name first.
  showNow(con);
  return openDocument(a.document, a.documentName);
}

FailureCode openFirstDocument(Analyser& a) {
  if (!a.fileGiven) return askFileName(a);
  a.fileGiven = false;
  a.documentName = a.givenFile;
  showNow(*a.con);
  return openDocument(a.document, a.documentName);
}

void showProcessingScreen(console::Console& con) {
  clearWholeScreen(con);
  locateRowAt(con, 5);
  drawTitleBanner(con, 37);
  sayAll(con, kProcessingTexts);
  newLine(con);
  locateAt(con, 12, 49);
}

FailureCode processDocument(Analyser& a) {
  console::Console& con = *a.con;
  showProcessingScreen(con);
  a.document.beforeWait = [&con] { showNow(con); };
  // The console batches its output: a dot costs a few cell writes, and the
  // terminal is drawn only now and then. On threads the dots come in
  // bursts, one thread at a time, while this one waits for the reading: a
  // burst is written in one step, its full rows scrolled through at once.
  ThreadedOptions threaded;
  threaded.threads = a.threads;
  threaded.afterPieces = [&con](std::uint64_t dots) { sayRepeated(con, '.', dots); };
  const FailureCode code = analyseDocumentThreaded(a.words, a.document, threaded);
  a.document.beforeWait = nullptr;
  return code;
}

FailureCode readDocumentFromPrompt(Analyser& a, const PromptLoopHooks& hooks) {
  for (;;) {
    FailureCode code;
    try {
      code = openFirstDocument(a);
      if (code == kNoFailure) {
        if (hooks.afterOpen) hooks.afterOpen(a);
        code = processDocument(a);
      }
    } catch (const std::bad_alloc&) {
      code = kOutOfMemory;
    }
    if (hooks.afterAttempt) hooks.afterAttempt(code);
    if (handleFailure(a, code) == AfterFailure::showResults) return code;
  }
}

void runAnalyser(Analyser& a) {
  console::Console& con = *a.con;
  startColours(con);
  clearWholeScreen(con);
  showIntroduction(con);
  a.monochrome = monochromeDisplay(con);
  loadSpecialChars(a.specialChars);
  runChooser(a);
  clearWholeScreen(con);
  buildAcceptTable(a.words.acceptTable, a.words.excludeDigits);

  readDocumentFromPrompt(a);
  showResults(a);
  closeDocument(a.document);
}

}  // namespace lexomat
