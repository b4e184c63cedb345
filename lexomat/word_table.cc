#include "lexomat/word_table.h"

#include <algorithm>
#include <cstring>

namespace lexomat {

// Words compare by unsigned character code, the first difference deciding
// and a word before any longer word it begins: string_view compares exactly
// so (its traits compare chars as unsigned char). Two different prefix keys
// order as their words do (a zero pad stands where the shorter word ended,
// below any character, or equal to a NUL, and then the keys do not differ);
// equal keys leave the decision to the texts.

namespace {

// word compared with the word at position p: negative, zero or positive.
inline int compareAt(const WordTable& t, std::string_view word,
                     std::uint64_t key, int p) {
  const std::uint64_t there = t.alphaPrefix[p];
  if (key != there) return key < there ? -1 : 1;
  // Equal keys: the first eight characters agree as far as both words go.
  const std::string& stored = wordAt(t, p);
  const std::size_t common = std::min(word.size(), stored.size());
  if (common > 8) {
    const int c = std::memcmp(word.data() + 8, stored.data() + 8, common - 8);
    if (c != 0) return c;
  }
  return word.size() < stored.size() ? -1 : word.size() > stored.size() ? 1 : 0;
}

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
  t.alphaPrefix.push_back(0);
  for (int j = n; j > position; --j) {
    t.alphaOrder[j] = t.alphaOrder[j - 1];
    t.alphaPrefix[j] = t.alphaPrefix[j - 1];
  }
  t.alphaOrder[position] = n;
  t.alphaPrefix[position] = prefixKey(word);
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
  const std::uint64_t key = prefixKey(word);
  // Rounding the mean up keeps m above lo while hi > lo, so the loop always
  // narrows and ends with hi - lo at 0 or 1.
  do {
    const int m = (hi + lo + 1) / 2;
    if (compareAt(t, word, key, m) < 0)
      hi = m;
    else
      lo = m;
  } while (hi - lo > 1);
  return {lo, hi};
}

RecordResult recordWord(WordTable& t, std::string_view word, CaseState s) {
  ++t.totalWords;
  const int n = t.uniqueWords;
  const std::uint64_t key = prefixKey(word);
  bool stored = true;
  if (n >= 1 && compareAt(t, word, key, 1) < 0) {
    stored = storeNew(t, word, s, 1);
  } else if (n == 0 || compareAt(t, word, key, n) > 0) {
    stored = storeNew(t, word, s, n + 1);
  } else {
    const SearchBounds b = searchWord(t, word, 1, n);
    if (compareAt(t, word, key, b.lo) == 0)
      countAgain(t, b.lo, s);
    else if (compareAt(t, word, key, b.hi) == 0)
      countAgain(t, b.hi, s);
    else
      stored = storeNew(t, word, s, b.hi);
  }
  return stored ? RecordResult::recorded : RecordResult::tableFull;
}

}  // namespace lexomat
