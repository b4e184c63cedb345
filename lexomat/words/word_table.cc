#include "lexomat/words/word_table.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace lexomat {

// Words compare by unsigned character code, the first difference deciding
// and a word before any longer word it begins: string_view compares exactly
// so (its traits compare chars as unsigned char). Two different prefix keys
// order as their words do (a zero pad stands where the shorter word ended,
// below any character, or equal to a NUL, and then the keys do not differ);
// equal keys leave the decision to the texts.

namespace {

// word compared with the word at position p: negative, zero or positive.
inline int compareAt(const WordTable& t, std::string_view word, std::uint64_t key, int p) {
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

CaseState initialCase(CaseState s) {
  return s == kProperWord || s == kUndecidedWord ? s : kCommonWord;
}

// Stores a new entry at alphabetical position `position`; false when the
// table is already full.
bool storeNew(WordTable& t, std::string_view word, CaseState s, int position) {
  if (t.uniqueWords >= t.tableCapacity) return false;
  // uniqueWords counts the entry only once every array holds it, so a
  // shortage of memory on the way leaves a table the results can read.
  const int n = t.uniqueWords + 1;
  t.wordText.emplace_back(word);
  t.wordFreq.push_back(1);
  t.wordCase.push_back(initialCase(s));
  t.alphaOrder.push_back(n);
  t.alphaPrefix.push_back(0);
  t.uniqueWords = n;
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

// Grows v's storage, by doubling, when it has no room for one more element;
// the push_back that follows then cannot fail.
template <typename T>
void roomForOne(std::vector<T>& v) {
  if (v.size() == v.capacity()) v.reserve(2 * v.size() + 16);
}

}  // namespace

int addHashedEntry(WordTable& t, std::uint64_t value, std::string&& text, CaseState s) {
  // Everything that can run out of memory comes first, so that a shortage
  // leaves the table as it was.
  reserveEntries(t.index, 1);
  roomForOne(t.wordText);
  roomForOne(t.wordFreq);
  roomForOne(t.wordCase);
  roomForOne(t.alphaOrder);
  const int n = t.uniqueWords + 1;
  t.wordText.push_back(std::move(text));
  t.wordFreq.push_back(1);
  t.wordCase.push_back(initialCase(s));
  t.alphaOrder.push_back(n);
  addEntry(t.index, value, static_cast<std::uint32_t>(n));
  t.uniqueWords = n;
  return n;
}

namespace {

// The hashed search: the word's entry through the index, or a new entry
// after the last, its position left for putInOrder to settle.
RecordResult recordHashed(WordTable& t, std::string_view word, CaseState s) {
  ++t.totalWords;
  ensureIndex(t);
  const std::uint64_t value = hashWord(t.index, word).value;
  if (const std::uint32_t e = findEntry(t.index, t.wordText, word, value)) {
    ++t.wordFreq[e];
    t.wordCase[e] = mergeCase(t.wordCase[e], s);
    return RecordResult::recorded;
  }
  if (t.uniqueWords >= t.tableCapacity) return RecordResult::tableFull;
  addHashedEntry(t, value, std::string(word), s);
  return RecordResult::recorded;
}

}  // namespace

SearchBounds searchWord(const WordTable& t, std::string_view word, int lo, int hi) {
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
  if (t.search == TableSearch::hashed) return recordHashed(t, word, s);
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

bool caseRuleIsOrderFree() {
  // A new entry takes the state of its first occurrence as it is (1, 3, or
  // 0), so a fold is order-free when mergeCase is commutative and
  // associative.
  const CaseState states[] = {kCommonWord, kProperWord, kUndecidedWord};
  for (CaseState a : states)
    for (CaseState b : states) {
      if (mergeCase(a, b) != mergeCase(b, a)) return false;
      for (CaseState c : states)
        if (mergeCase(mergeCase(a, b), c) != mergeCase(a, mergeCase(b, c))) return false;
    }
  return true;
}

void addTable(WordTable& into, const WordTable& from) {
  ensureIndex(into);
  into.totalWords += from.totalWords;
  for (int e = 1; e <= from.uniqueWords; ++e) {
    const std::uint64_t freq = from.wordFreq[e];
    if (freq == 0) continue;  // a word kept for its room, counted 0 times
    const std::string& text = from.wordText[e];
    const std::uint64_t value = hashWord(into.index, text).value;
    if (const std::uint32_t there = findEntry(into.index, into.wordText, text, value)) {
      into.wordFreq[there] += freq;
      into.wordCase[there] = mergeCase(into.wordCase[there], from.wordCase[e]);
      continue;
    }
    const int n = addHashedEntry(into, value, std::string(text), from.wordCase[e]);
    into.wordFreq[n] = freq;
  }
}

bool addTableWithin(WordTable& into, const WordTable& from, int capacity) {
  ensureIndex(into);
  // Every word looked up once: the found ones remembered with their
  // entries, the new ones counted; nothing changes unless they all fit.
  struct Found {
    std::uint32_t into;
    std::uint32_t from;
  };
  struct Fresh {
    std::uint32_t from;
    std::uint64_t value;
  };
  std::vector<Found> found;
  std::vector<Fresh> fresh;
  found.reserve(static_cast<std::size_t>(from.uniqueWords));
  for (int e = 1; e <= from.uniqueWords; ++e) {
    if (from.wordFreq[e] == 0) continue;  // kept for its room: no word of it
    const std::string& text = from.wordText[e];
    const std::uint64_t value = hashWord(into.index, text).value;
    if (const std::uint32_t there = findEntry(into.index, into.wordText, text, value))
      found.push_back({there, static_cast<std::uint32_t>(e)});
    else
      fresh.push_back({static_cast<std::uint32_t>(e), value});
  }
  if (static_cast<long long>(into.uniqueWords) + static_cast<long long>(fresh.size()) > capacity)
    return false;
  // Every allocation comes before the first change, so that a shortage
  // leaves `into` as it was. Entries never move, so the found ones stay
  // where they are when the index grows.
  std::vector<std::string> texts;
  texts.reserve(fresh.size());
  for (const Fresh& f : fresh) texts.emplace_back(from.wordText[f.from]);
  const std::size_t entries = static_cast<std::size_t>(into.uniqueWords) + fresh.size() + 1;
  into.wordText.reserve(entries);
  into.wordFreq.reserve(entries);
  into.wordCase.reserve(entries);
  into.alphaOrder.reserve(entries);
  reserveEntries(into.index, fresh.size());
  for (const Found& f : found) {
    into.wordFreq[f.into] += from.wordFreq[f.from];
    into.wordCase[f.into] = mergeCase(into.wordCase[f.into], from.wordCase[f.from]);
  }
  for (std::size_t i = 0; i < fresh.size(); ++i) {
    const std::uint32_t e = fresh[i].from;
    const int n = addHashedEntry(into, fresh[i].value, std::move(texts[i]), from.wordCase[e]);
    into.wordFreq[n] = from.wordFreq[e];
  }
  into.totalWords += from.totalWords;
  return true;
}

void putInOrder(WordTable& t) {
  if (t.search != TableSearch::hashed) return;
  // The index is not read in order: its room goes to the sort.
  dropIndex(t.index);
  const int n = t.uniqueWords;
  // Sorted as (prefix key, entry) pairs: the keys decide most comparisons
  // without touching a text, and no two entries hold equal texts.
  struct Keyed {
    std::uint64_t key;
    int entry;
  };
  const auto before = [&t](const Keyed& x, const Keyed& y) {
    if (x.key != y.key) return x.key < y.key;
    return std::string_view(t.wordText[x.entry]) < std::string_view(t.wordText[y.entry]);
  };
  try {
    std::vector<Keyed> keyed;
    keyed.reserve(static_cast<std::size_t>(n));
    for (int p = 1; p <= n; ++p)
      keyed.push_back({prefixKey(t.wordText[t.alphaOrder[p]]), t.alphaOrder[p]});
    // A table gathered by threads (table_gather.h) is in order already.
    if (!std::is_sorted(keyed.begin(), keyed.end(), before))
      std::sort(keyed.begin(), keyed.end(), before);
    t.alphaPrefix.resize(static_cast<std::size_t>(n) + 1);
    for (int p = 1; p <= n; ++p) {
      t.alphaOrder[p] = keyed[p - 1].entry;
      t.alphaPrefix[p] = keyed[p - 1].key;
    }
  } catch (const std::bad_alloc&) {
    // No room for the keys: sorted by the texts alone, in place, which
    // needs none (the prefixes only guide a bisection, which a hashed
    // table is not searched by).
    std::sort(t.alphaOrder.begin() + 1, t.alphaOrder.end(), [&t](int x, int y) {
      return std::string_view(t.wordText[x]) < std::string_view(t.wordText[y]);
    });
    if (t.alphaPrefix.size() == static_cast<std::size_t>(n) + 1)
      for (int p = 1; p <= n; ++p) t.alphaPrefix[p] = prefixKey(t.wordText[t.alphaOrder[p]]);
  }
}

}  // namespace lexomat
