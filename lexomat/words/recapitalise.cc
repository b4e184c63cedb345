#include "lexomat/words/recapitalise.h"

#include <string>

#include "lexomat/words/case_treatment.h"

namespace lexomat {

void recapitalise(WordTable& table, bool unicode) {
  std::string word;  // one room for every word's change
  // Entry by entry: each stands for itself, whatever the order.
  for (std::size_t e = 1; e <= static_cast<std::size_t>(table.uniqueWords); ++e) {
    if (table.wordCase[e] != kProperWord) continue;
    word.assign(table.wordText[e]);
    capitaliseFirst(word, unicode);
    table.wordText.set(e, word);
  }
}

}  // namespace lexomat
