// The analyser's program-wide state: one plain record, made fresh by each
// run (and by each test).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/screen.h"
#include "lexomat/document_reader.h"
#include "lexomat/extraction.h"
#include "lexomat/paging.h"
#include "lexomat/word_table.h"

namespace lexomat {

// The analyser's normal colours: blue on cyan, brown border.
inline constexpr int kNormalFg = 1;
inline constexpr int kNormalBg = 3;
inline constexpr int kNormalBorder = 6;

// Values of acceptTable.
enum Accept : std::uint8_t {
  kStripped = 0,   // removed from the ends of words
  kEitherEnd = 1,  // kept at either end
  kBeginOnly = 2,  // kept only at the beginning
  kEndOnly = 3,    // kept only at the end
};

struct Analyser {
  console::Console* con = nullptr;

  // The 29 punctuation codes the chooser offers, in screen order.
  std::array<std::uint8_t, 29> specialChars{};
  // One value per character code; codes 127-255 stay kStripped.
  std::array<std::uint8_t, 256> acceptTable{};
  bool excludeDigits = false;
  // The document is read as UTF-8 text by today's rules (--unicode), and
  // the listing shows its words in UTF-8.
  bool unicode = false;
  // The chooser reads and writes attribute bytes directly: true when the
  // adapter test found a monochrome display (segment 0xB000).
  bool monochrome = false;

  // A document named on the command line: opened in place of the first
  // file-name prompt.
  bool fileGiven = false;
  std::string givenFile;
  // The document as typed at the prompt (a leading ~ expanded), and the
  // open document.
  std::string documentName;
  DocumentReader document;
  // Word extraction and case treatment across pieces (extraction.h).
  ExtractionState extraction;
  // The words tallied so far (word_table.h).
  WordTable wordTable;
  // Reading ended on a failure other than the end of the document: the
  // results cover only the part read.
  bool problemFlag = false;
  // The problem was the word table being full (the summary says so).
  bool tableFull = false;
  // The listing page on show (paging.h).
  ListingPage listing;
};

}  // namespace lexomat
