#include "lexomat/case_treatment.h"

#include <algorithm>

namespace lexomat {

CaseState normaliseWord(CaseState& caseState, std::string& word) {
  // Only the second character decides "all capitals": NASA, NAsa and iPod
  // are kept as they stand, McDonald is not.
  if (word.size() >= 2 && isCapital(static_cast<unsigned char>(word[1])))
    return kCommonWord;
  if (caseState != kUndecidedWord)
    caseState = isCapital(static_cast<unsigned char>(word[0])) ? kProperWord
                                                               : kCommonWord;
  if (isCapital(static_cast<unsigned char>(word[0])))
    word[0] = static_cast<char>(word[0] + 32);
  return caseState;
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
