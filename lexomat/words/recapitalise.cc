#include "lexomat/words/recapitalise.h"

#include <string>

#include "lexomat/words/case_treatment.h"

namespace lexomat {

void recapitalise(WordTable& table, bool unicode) {
  std::string word;  // one room for every word's change
  for (int p = 1; p <= table.uniqueWords; ++p) {
    const int e = table.alphaOrder[p];
    if (table.wordCase[e] != kProperWord) continue;
    word.assign(table.wordText[e]);
    capitaliseFirst(word, unicode);
    table.wordText.set(e, word);
  }
}

}  // namespace lexomat
