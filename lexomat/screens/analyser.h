// The interactive analyser's program-wide state: one plain record, made
// fresh by each run (and by each test). It holds the console the screens
// draw on, the dialogue's and the driver's own state, and the word path
// (word_path.h), which the reading and the results share.
#pragma once

#include <chrono>
#include <string>

#include "console/screen.h"
#include "lexomat/screens/listing_order.h"
#include "lexomat/screens/paging.h"
#include "lexomat/words/accept_table.h"
#include "lexomat/words/document_reader.h"
#include "lexomat/words/word_path.h"

namespace lexomat {

// How long the digits question's echoed answer stays on screen before it is
// judged: long enough to be read, short enough not to be noticed as a delay.
inline constexpr std::chrono::milliseconds kAnswerEchoPause{150};

struct Analyser {
  console::Console* con = nullptr;

  // The chooser's characters, in screen order (accept_table.h).
  SpecialChars specialChars{};
  // The chooser reads and writes attribute bytes directly: true when the
  // adapter test found a monochrome display (segment 0xB000).
  bool monochrome = false;
  // The pause after each answer to the digits question (tests set zero).
  std::chrono::milliseconds answerEchoPause = kAnswerEchoPause;

  // A document named on the command line: opened in place of the first
  // file-name prompt.
  bool fileGiven = false;
  std::string givenFile;
  // The document as typed at the prompt (a leading ~ expanded), and the
  // open document.
  std::string documentName;
  DocumentReader document;
  // The acceptance table, the extraction state and the word table.
  WordPath words;
  // The threads the document is read on (1: this one alone, as the
  // analyser was made to read).
  int threads = 1;
  // Reading ended on a failure other than the end of the document: the
  // results cover only the part read.
  bool problemFlag = false;
  // The problem was the word table being full (the summary says so).
  bool tableFull = false;
  // The listing page on show (paging.h), the order it is in, and the entry
  // shown highlighted (found by /, or kept in view by F; 0 for none).
  ListingPage listing;
  ListingOrder listingOrder;
  int highlighted = 0;
};

}  // namespace lexomat
