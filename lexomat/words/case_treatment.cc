#include "lexomat/words/case_treatment.h"

#include <algorithm>

#include "lexomat/words/unicode_text.h"

namespace lexomat {

CaseState normaliseWord(CaseState& caseState, std::string& word) {
  // Only the second character decides "all capitals": NASA, NAsa and iPod
  // are kept as they stand, McDonald is not.
  if (word.size() >= 2 && isCapital(static_cast<unsigned char>(word[1]))) return kCommonWord;
  if (caseState != kUndecidedWord)
    caseState = isCapital(static_cast<unsigned char>(word[0])) ? kProperWord : kCommonWord;
  word[0] = lowerCapital(word[0]);
  return caseState;
}

CaseState normaliseUnicodeWord(CaseState& caseState, std::string& word) {
  // Two ASCII characters first: the classic answer is today's answer.
  if (static_cast<unsigned char>(word[0]) < 0x80 &&
      (word.size() == 1 || static_cast<unsigned char>(word[1]) < 0x80))
    return normaliseWord(caseState, word);
  char32_t first;
  const std::size_t firstLength = decodeAt(word, 0, first);
  if (firstLength < word.size()) {
    char32_t second;
    decodeAt(word, firstLength, second);
    if (isCapitalLetter(second)) return kCommonWord;
  }
  const bool capital = isCapitalLetter(first);
  if (caseState != kUndecidedWord) caseState = capital ? kProperWord : kCommonWord;
  if (capital) {
    std::string lowered;
    appendChar(lowered, simpleLower(first));
    word.replace(0, firstLength, lowered);
  }
  return caseState;
}

void capitaliseFirst(std::string& word, bool unicode) {
  if (word.empty()) return;
  if (!unicode) {
    word[0] = raiseLetter(word[0]);
    return;
  }
  char32_t first;
  const std::size_t length = decodeAt(word, 0, first);
  if (first == kInvalidByte) return;
  std::string title;
  appendChar(title, simpleTitle(first));
  word.replace(0, length, title);
}

CaseState mergeCase(CaseState stored, CaseState incoming) {
  // Seen in lower case inside a sentence makes a word common whatever was
  // seen before, an undecided one included; capitalised inside a sentence
  // makes an undecided word proper. Common wins over proper and proper over
  // undecided, so the result never depends on the order of the occurrences:
  // with the state values 0 < 1 < 3 that is the smaller of the two.
  return std::min(stored, incoming);
}

}  // namespace lexomat
