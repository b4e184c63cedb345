#include "lexomat/word_table.h"

namespace lexomat {

// Words compare by unsigned character code, the first difference deciding
// and a word before any longer word it begins: string_view compares exactly
// so (its traits compare chars as unsigned char).

namespace {

// Stores a new entry at alphabetical position `position`; false when the
// table is already full.
bool storeNew(WordTable& t, std::string_view word, CaseState s, int position) {
  if (t.uniqueWords >= t.tableCapacity) return false;
  const int n = ++t.uniqueWords;
  t.wordText.emplace_back(word);
  t.wordFreq.push_back(1);
  t.wordCase.push_back(s == kProperWord || s == kUndecidedWord ? s
                                                               : kCommonWord);
  t.alphaOrder.push_back(n);
  for (int j = n; j > position; --j) t.alphaOrder[j] = t.alphaOrder[j - 1];
  t.alphaOrder[position] = n;
  return true;
}

void countAgain(WordTable& t, int position, CaseState s) {
  const int e = t.alphaOrder[position];
  ++t.wordFreq[e];
  t.wordCase[e] = mergeCase(t.wordCase[e], s);
}

}  // namespace

SearchBounds searchWord(const WordTable& t, std::string_view word, int lo,
                        int hi) {
  // Rounding the mean up keeps m above lo while hi > lo, so the loop always
  // narrows and ends with hi - lo at 0 or 1.
  do {
    const int m = (hi + lo + 1) / 2;
    if (word < std::string_view(wordAt(t, m)))
      hi = m;
    else
      lo = m;
  } while (hi - lo > 1);
  return {lo, hi};
}

RecordResult recordWord(WordTable& t, std::string_view word, CaseState s) {
  ++t.totalWords;
  const int n = t.uniqueWords;
  bool stored = true;
  if (n >= 1 && word < std::string_view(wordAt(t, 1))) {
    stored = storeNew(t, word, s, 1);
  } else if (n == 0 || word > std::string_view(wordAt(t, n))) {
    stored = storeNew(t, word, s, n + 1);
  } else {
    const SearchBounds b = searchWord(t, word, 1, n);
    if (word == wordAt(t, b.lo))
      countAgain(t, b.lo, s);
    else if (word == wordAt(t, b.hi))
      countAgain(t, b.hi, s);
    else
      stored = storeNew(t, word, s, b.hi);
  }
  return stored ? RecordResult::recorded : RecordResult::tableFull;
}

}  // namespace lexomat
