// The fast form of word extraction, beside the plain one (extraction.h):
// the same steps over a piece with the same results, words and case states
// in the same order, but working on the piece where it lies in the read
// block, copying it only when a dash, an ellipsis or a sentence mark makes
// the steps edit it, and handing words to a batch (word_batch.h) instead of
// recording each at once. The differential tests and the fuzz target hold
// it to the plain form.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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

// What word extraction carries from piece to piece (as ExtractionState).
struct FastExtraction {
  std::string carriedFragment;
  bool fragmentPending = false;
  CaseState caseState = kCommonWord;
  bool firstWordPending = false;
};

struct PieceScan;

// Delivers the words of one non-empty piece (`full`: it is 255 characters
// long) into the batch, in the plain steps' order. `scan`, when given, is
// scanPiece's look at these very bytes: its blanks, and whether the editing
// steps can be skipped.
void extractPiece(FastExtraction& x, const FastAccept& accept, std::string_view piece, bool full,
                  WordBatch& batch, const PieceScan* scan = nullptr);

// At the document's end: the word still held back, if any.
void extractHeldFragment(FastExtraction& x, const FastAccept& accept, WordBatch& batch);

}  // namespace lexomat
