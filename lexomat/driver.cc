#include "lexomat/driver.h"

#include <climits>
#include <new>
#include <string>

#include "console/text_output.h"
#include "lexomat/accept_table.h"
#include "lexomat/chooser.h"
#include "lexomat/fast_word_path.h"
#include "lexomat/file_name.h"
#include "lexomat/introduction.h"
#include "lexomat/recovery.h"
#include "lexomat/results.h"
#include "lexomat/screen_text.h"

namespace lexomat {

namespace {

bool monochromeAdapter(const Analyser& a) {
  return ((console::equipmentByte(*a.con) & 0x30) >> 4) == 3;
}

}  // namespace

FailureCode askFileName(Analyser& a) {
  say(a, kFileNamePrompt);
  // Room for any name the system could open; a longer one is refused as
  // it is typed.
  console::LineInput how;
  how.maxLength = PATH_MAX - 1;
  a.documentName = expandHome(console::readLine(*a.con, how));
  // Opening may wait (a pipe with no writer yet): show the typed name first.
  console::present(*a.con);
  return openDocument(a.document, a.documentName);
}

FailureCode openFirstDocument(Analyser& a) {
  if (!a.fileGiven) return askFileName(a);
  a.fileGiven = false;
  a.documentName = a.givenFile;
  console::present(*a.con);
  return openDocument(a.document, a.documentName);
}

void showProcessingScreen(Analyser& a) {
  console::clearScreen(*a.con);
  locateRowAt(a, 5);
  drawTitleBanner(a, 37);
  locateAt(a, 12, 34);
  say(a, "PROCESSING FILE");
  locateAt(a, 22, 21);
  say(a, "(each dot represents one line processed)");
  newLine(a);
  locateAt(a, 12, 49);
}

FailureCode processDocument(Analyser& a) {
  showProcessingScreen(a);
  a.document.beforeWait = [&a] { console::present(*a.con); };
  // The console batches its output: a dot costs a few cell writes, and the
  // terminal is drawn only now and then.
  const FailureCode code = analyseDocumentFast(a.words, a.document, [&a] { say(a, "."); });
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
  console::setColours(*a.con, kNormalFg, kNormalBg, kNormalBorder);
  console::clearScreen(*a.con);
  showIntroduction(a);
  a.monochrome = monochromeAdapter(a);
  loadSpecialChars(a.specialChars);
  runChooser(a);
  console::clearScreen(*a.con);
  buildAcceptTable(a.words.acceptTable, a.words.excludeDigits);

  readDocumentFromPrompt(a);
  showResults(a);
  closeDocument(a.document);
}

}  // namespace lexomat
