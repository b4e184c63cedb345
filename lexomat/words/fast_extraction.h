// The fast form of word extraction, beside the plain one (extraction.h):
// the same steps over a line with the same results, words and case states
// in the same order, handing words to a batch (word_batch.h) instead of
// recording each at once. A line of at most one piece is read where it
// lies in the read block, copied only when a dash, an ellipsis or a
// sentence mark makes the steps edit it; a longer one is copied once and
// each kind of mark present rebuilds it once. The differential tests and
// the fuzz target hold it to the plain form.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lexomat/words/accept_table.h"
#include "lexomat/words/case_treatment.h"
#include "lexomat/words/word_batch.h"

namespace lexomat {

// Whether a character may stand at the beginning or at the end of a word,
// from acceptTable.
struct FastAccept {
  std::array<bool, 256> atBeginning{};
  std::array<bool, 256> atEnd{};
};

FastAccept fastAccept(const AcceptTable& acceptTable);

// What word extraction carries from line to line (as ExtractionState).
struct FastExtraction {
  CaseState caseState = kCommonWord;
  bool firstWordPending = false;
};

// Where the steps over a line longer than a piece work, kept from line to
// line so that its room is made once.
struct LineRoom {
  struct Taken {  // a token the sentence-mark phase took, in `marked`
    std::size_t begin;
    std::size_t length;
    bool capital;  // a capital letter followed the mark
  };
  std::string line;    // the line as the steps edit it, padded
  std::string out;     // a kind of mark's rebuilt line
  std::string marked;  // the tokens taken, one after another, padded
  std::vector<Taken> taken;
  std::vector<std::uint64_t> blanks;  // the token phase's, as a set
};

struct PieceScan;

// The dash and ellipsis steps over p[0..n) in place, as the plain steps do
// them: every "--" to one blank, then every "..." to ". ", leftmost first.
// Returns the new length.
std::size_t replaceDashesAndEllipses(char* p, std::size_t n);

// Delivers the words of one non-empty line (or a window of a line longer
// than kWindowBytes; `lineStart`: the text begins its line) into the batch,
// in the plain steps' order. `scan`, when given, is scanPiece's look at
// these very bytes (a line of at most a piece): its blanks, and whether the
// editing steps can be skipped. A longer line needs `room`, and `flush`,
// which counts the batch's words whenever it holds kBatchWords; false from
// it (the table is full) ends the line there.
void extractLine(FastExtraction& extraction, const FastAccept& accept, std::string_view line,
                 bool lineStart, WordBatch& batch, const PieceScan* scan = nullptr,
                 LineRoom* room = nullptr, const std::function<bool()>& flush = {});

}  // namespace lexomat
