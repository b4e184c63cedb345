#include "lexomat/words/recapitalise.h"

#include "lexomat/words/case_treatment.h"

namespace lexomat {

void recapitalise(WordTable& table, bool unicode) {
  for (int p = 1; p <= table.uniqueWords; ++p) {
    const int e = table.alphaOrder[p];
    if (table.wordCase[e] == kProperWord) capitaliseFirst(table.wordText[e], unicode);
  }
}

}  // namespace lexomat
