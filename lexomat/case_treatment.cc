#include "lexomat/case_treatment.h"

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
  if (stored == kProperWord && incoming == kCommonWord) return kCommonWord;
  if (stored == kUndecidedWord && incoming == kProperWord) return kProperWord;
  return stored;
}

}  // namespace lexomat
