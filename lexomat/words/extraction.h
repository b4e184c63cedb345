// Word extraction: one piece of the document into words. It rejoins a word
// cut where a long line was split, turns dashes and ellipses into
// separators, takes the first word of every sentence before the other words
// of the piece, splits the rest at blanks and strips each token's ends by
// acceptTable. Every word goes through normaliseWord to recordWord.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "lexomat/words/accept_table.h"
#include "lexomat/words/case_treatment.h"
#include "lexomat/words/failure.h"

namespace lexomat {

struct WordPath;

// What extraction keeps from piece to piece.
struct ExtractionState {
  std::string carriedFragment;  // the cut end of a full piece, held back
  bool fragmentPending = false;
  CaseState caseState = kCommonWord;
  bool firstWordPending = false;
  // Room for the word being normalised, reused to spare an allocation per
  // word.
  std::string word;
};

// What lives for one piece only: made afresh by processPiece.
struct PieceState {
  bool fullPiece = false;  // the piece as read was a full one
  int markIndex = 0;       // 0-2: the sentence mark being searched, 3: all done
  bool inMarkPhase = false;
};

// The sentence marks, searched in this order: the mark and two blanks.
inline constexpr std::array<char, 3> kSentenceMarks = {'.', '?', '!'};

// The token with unacceptable characters removed from its beginning, then
// from its end; empty when nothing is left (the token is dropped).
std::string_view stripToken(const AcceptTable& t, std::string_view token);

// Today's rules (--unicode): the acceptTable value of the character at byte
// `at` of `text`. Letters and marks of every script are kept at either end,
// the digits of every script as the digits answer says, ASCII by the table,
// anything else (an invalid byte included) is stripped. Sets `length` to
// the character's bytes.
std::uint8_t unicodeAccept(const WordPath& w, std::string_view text, std::size_t at,
                           std::size_t& length);

enum class Delivery { recorded, dropped, tableFull };
// Strips a token and, if a word is left, normalises and records it.
Delivery deliverToken(WordPath& w, std::string_view token);

// Delivers every word of one piece (edited in place); a cut word at its end
// stays in carriedFragment. kNoFailure, or kTableFull when a new word found
// no room (the rest of the piece is then left unprocessed).
FailureCode processPiece(WordPath& w, std::string& piece);

// At the end of the document: a word still held back is delivered, so the
// document's last word is never lost.
FailureCode deliverHeldFragment(WordPath& w);

}  // namespace lexomat
