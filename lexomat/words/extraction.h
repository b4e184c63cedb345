// Word extraction: one line of the document into words. It turns dashes
// and ellipses into separators, takes the first word of every sentence
// before the other words of the line, splits the rest at blanks and strips
// each token's ends by acceptTable. Every word goes through normaliseWord to
// recordWord. A line is read whole, however many 255-character pieces (and
// dots) it spans, so no rule depends on where a piece ends; only a line
// longer than a window (document_reader.h) comes in several texts, cut at
// blanks.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lexomat/words/accept_table.h"
#include "lexomat/words/case_treatment.h"
#include "lexomat/words/failure.h"

namespace lexomat {

struct WordPath;

// A word the sentence-mark phase took: where its token stands in
// ExtractionState::marked, and whether a capital letter followed the mark.
struct MarkWord {
  std::size_t begin = 0;
  std::size_t length = 0;
  bool capital = false;
};

// What extraction keeps from line to line.
struct ExtractionState {
  CaseState caseState = kCommonWord;
  // The line's first word is still to come: set at every line start, clear
  // once a word of the line has been recorded as its first. At a line's end
  // it is set only when the line gave no word.
  bool firstWordPending = false;
  // Room for the word being normalised, reused to spare an allocation per
  // word; and for the steps' copies of the line, each kept from line to
  // line so that a line allocates nothing once the first have been read.
  std::string word;
  std::string marked;               // the words the sentence-mark phase took, one after another
  std::vector<MarkWord> markWords;  // where each of them stands in `marked`
  std::string scratch;              // the line as a mark phase rebuilds it
  std::string mapped;               // the line with today's typographic forms made ASCII
  // The word boundaries of a token of a script written without spaces.
  std::vector<std::size_t> bounds;
};

// The sentence marks, searched in this order: the mark and two blanks.
inline constexpr std::array<char, 3> kSentenceMarks = {'.', '?', '!'};

// The token with unacceptable characters removed from its beginning, then
// from its end; empty when nothing is left (the token is dropped).
std::string_view stripToken(const AcceptTable& table, std::string_view token);

// Today's rules (--unicode): the acceptTable value of the character at byte
// `at` of `text`. Letters and marks of every script are kept at either end,
// the digits of every script as the digits answer says, ASCII by the table,
// anything else (an invalid byte included) is stripped. Sets `length` to
// the character's bytes.
std::uint8_t unicodeAccept(const WordPath& path, std::string_view text, std::size_t at,
                           std::size_t& length);

enum class Delivery { recorded, dropped, tableFull };
// Strips a token and, if a word is left, normalises and records it. Under
// today's rules a token holding a letter of a script written without
// spaces (word_break.h) is first cut at its word boundaries, and each part
// is delivered as a token of its own.
// `lineFirst`: the word is its line's first, recorded as undecided (unless
// in all capitals) whatever the running caseState, which changes as for any
// other word.
Delivery deliverToken(WordPath& path, std::string_view token, bool lineFirst = false);

// Delivers every word of one line (edited in place). `lineStart`: the text
// begins a line; false for the second and later windows of a line longer
// than a window, which go on from where the one before stopped. kNoFailure,
// or kTableFull when a new word found no room (the rest of the line is then
// left unprocessed).
//
// The line's first word is the leftmost token, after the dash and ellipsis
// steps, that survives stripping, whichever phase takes it out; it alone is
// recorded as undecided. When the sentence-mark phase takes it, the token
// phase begins as after a first word (caseState 0, none pending).
FailureCode processLine(WordPath& path, std::string& line, bool lineStart = true);

// Whether no blank-separated token of `line` that begins before `from`
// passes `survives` (a token that survives stripping): the test both the
// plain steps and today's fast road make before a sentence mark's word is
// taken as its line's first.
template <class Survives>
bool noTokenBefore(std::string_view line, std::size_t from, Survives survives) {
  for (std::size_t i = 0; i < line.size() && i < from;) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    std::size_t blank = line.find(' ', i);
    if (blank == std::string_view::npos) blank = line.size();
    if (survives(line.substr(i, blank - i))) return false;
    i = blank;
  }
  return true;
}

}  // namespace lexomat
