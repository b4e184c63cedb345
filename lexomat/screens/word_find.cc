#include "lexomat/screens/word_find.h"

#include "lexomat/words/case_treatment.h"
#include "lexomat/words/unicode_text.h"

namespace lexomat {

namespace {

// An entry's text as it was stored and ordered: recapitalise raised the
// first letter of a proper word and left its place.
std::string orderedForm(const WordTable& table, int entry, bool unicode) {
  std::string word(table.wordText[static_cast<std::size_t>(entry)]);
  if (table.wordCase[static_cast<std::size_t>(entry)] != kProperWord || word.empty()) return word;
  if (!unicode) {
    word[0] = lowerCapital(word[0]);
    return word;
  }
  char32_t first;
  const std::size_t length = decodeAt(word, 0, first);
  if (first == kInvalidByte || !isCapitalLetter(first)) return word;
  std::string lowered;
  appendChar(lowered, simpleLower(first));
  word.replace(0, length, lowered);
  return word;
}

}  // namespace

std::string searchForm(std::string_view typed, bool unicode) {
  std::string word(typed);
  if (word.empty()) return word;
  CaseState insideSentence = kCommonWord;
  if (unicode) {
    composeNfc(word);
    normaliseUnicodeWord(insideSentence, word);
  } else {
    normaliseWord(insideSentence, word);
  }
  return word;
}

int findEntry(const WordTable& table, std::string_view typed, bool unicode) {
  if (typed.empty()) return 0;
  const std::string wanted = searchForm(typed, unicode);
  // The first position whose word is not before the wanted one.
  int lo = 1;
  int hi = table.uniqueWords + 1;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (orderedForm(table, table.alphaOrder[mid], unicode) < wanted)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo <= table.uniqueWords ? table.alphaOrder[lo] : 0;
}

}  // namespace lexomat
