// Case treatment: the stored form of a word and its case state, so that a
// capital explained only by a word's position (a sentence start, the first
// word of a line) does not make a separate word.
#pragma once

#include <cstdint>
#include <string>

namespace lexomat {

// Case states, for the running caseState and for each entry's wordCase.
// There is no state 2.
using CaseState = std::uint8_t;
inline constexpr CaseState kCommonWord = 0;     // lower case inside a sentence
inline constexpr CaseState kProperWord = 1;     // capitalised where position does not explain it
inline constexpr CaseState kUndecidedWord = 3;  // seen only where position explains a capital

inline bool isCapital(unsigned char byte) { return byte >= 'A' && byte <= 'Z'; }

// The classic rules' one way of changing a letter's case: A-Z and a-z
// differ only in bit 5 (value 32). Lowering touches capitals alone; raising
// clears the bit whatever the character, as the listing's capital is made
// (a-z become A-Z).
inline char lowerCapital(char letter) {
  return isCapital(static_cast<unsigned char>(letter)) ? static_cast<char>(letter | 32) : letter;
}
inline char raiseLetter(char letter) { return static_cast<char>(letter & 223); }

// Gives `word` (stripped, non-empty) its stored form in place and returns the
// case state to record with it; may change caseState.
CaseState normaliseWord(CaseState& caseState, std::string& word);

// normaliseWord by today's rules (--unicode): a capital is an upper-case or
// title-case letter of any script, lowered by its simple lower-case
// mapping; the word is UTF-8 (an invalid byte is no letter).
CaseState normaliseUnicodeWord(CaseState& caseState, std::string& word);

// The stored form of a proper word as listed: its first letter by the
// simple title-case mapping (today's rules) or with bit 5 cleared (the
// classic rules, which turns a-z into A-Z).
void capitaliseFirst(std::string& word, bool unicode);

// The stored state of an entry met again with the state `incoming`: a common
// word never becomes proper; a proper or undecided one becomes common once
// seen in lower case inside a sentence; an undecided one becomes proper once
// seen capitalised inside a sentence. The outcome is the same in any order of
// the occurrences: common over proper over undecided.
CaseState mergeCase(CaseState stored, CaseState incoming);

}  // namespace lexomat
