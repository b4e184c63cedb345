#include "lexomat/words/word_table.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <numeric>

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
  const std::string_view stored = wordAt(t, p);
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

IndexSlot& addHashedEntry(WordTable& t, const WordHash& hash, std::string_view text, CaseState s) {
  // Everything that can run out of memory comes first, so that a shortage
  // leaves the table as it was.
  reserveEntry(t.index, t.wordText);
  t.wordText.roomForOne(text.size());
  roomForOne(t.wordFreq);
  roomForOne(t.wordCase);
  const int n = t.uniqueWords + 1;
  const CaseState first = initialCase(s);
  t.wordText.push_back(text);
  t.wordFreq.push_back(0);  // the occurrence is the slot's count
  t.wordCase.push_back(first);
  IndexSlot& slot = addEntry(t.index, hash, t.wordText.placeOf(static_cast<std::size_t>(n)), first);
  t.uniqueWords = n;
  return slot;
}

namespace {

// The hashed search: the word's slot in the index, where its tallies are
// kept while the document is read, or a new entry after the last, its
// position left for putInOrder to settle.
RecordResult recordHashed(WordTable& t, std::string_view word, CaseState s) {
  ++t.totalWords;
  readyIndex(t);
  const WordHash hash = hashWord(t.index, word);
  if (IndexSlot* slot = findSlot(t.index, t.wordText, word, hash)) {
    countInSlot(t, *slot);
    slot->wordCase = mergeCase(slot->wordCase, s);
    return RecordResult::recorded;
  }
  if (t.uniqueWords >= t.tableCapacity) return RecordResult::tableFull;
  addHashedEntry(t, hash, word, s);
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
  readyIndex(into);
  into.totalWords += from.totalWords;
  // `text` is needed for a long word's comparison and for a new entry only.
  const auto add = [&into](std::string_view text, std::uint64_t freq, CaseState s,
                           const WordHash& hash) {
    const std::string_view longText = hash.length <= 16 ? std::string_view() : text;
    if (IndexSlot* slot = probeSlot(into.index, into.wordText, hash.value, hash.head, hash.tail,
                                    hash.length, longText)) {
      addSlotFrequency(into, *slot, freq);
      slot->wordCase = mergeCase(slot->wordCase, s);
      return;
    }
    setSlotFrequency(into, addHashedEntry(into, hash, text, s), freq);
  };
  if (from.search == TableSearch::hashed && !from.index.slots.empty()) {
    // With the same seed the hash values come from the slots' keys.
    const bool sameSeed = from.index.seed == into.index.seed;
    for (const IndexSlot& slot : from.index.slots) {
      if (slot.text == 0) continue;
      const std::uint64_t freq = slotFrequency(from, slot);
      if (freq == 0) continue;  // counted 0 times: no word of it
      const std::string_view text = slotText(slot, from.wordText);
      add(text, freq, slot.wordCase,
          sameSeed ? slotKeys(from.index, slot, from.wordText) : hashWord(into.index, text));
    }
  } else {
    for (int e = 1; e <= from.uniqueWords; ++e)
      add(from.wordText[e], from.wordFreq[e], from.wordCase[e],
          hashWord(into.index, from.wordText[e]));
  }
}

bool addTableWithin(WordTable& into, const WordTable& from, int capacity) {
  readyIndex(into);
  if (from.index.seed != into.index.seed || from.search != TableSearch::hashed ||
      from.index.slots.empty()) {
    // Another seed or kind: made into a table of this one's seed first.
    WordTable copy;
    copy.search = TableSearch::hashed;
    seedIndex(copy.index, into.index.seed);
    addTable(copy, from);
    return addTableWithin(into, copy, capacity);
  }
  // Every word looked up once: the found ones remembered with their slots,
  // the new ones counted; nothing changes unless they all fit.
  struct Found {
    IndexSlot* into;
    const IndexSlot* from;
  };
  std::vector<Found> found;
  std::vector<const IndexSlot*> fresh;
  found.reserve(static_cast<std::size_t>(from.uniqueWords));
  for (const IndexSlot& slot : from.index.slots) {
    // An entry counted 0 times (a table kept for its room) is no word of it.
    if (slot.text == 0 || slotFrequency(from, slot) == 0) continue;
    const WordHash keys = slotKeys(from.index, slot, from.wordText);
    const std::string_view text = slotText(slot, from.wordText);
    if (IndexSlot* there = probeSlot(into.index, into.wordText, keys.value, keys.head, keys.tail,
                                     keys.length, text))
      found.push_back({there, &slot});
    else
      fresh.push_back(&slot);
  }
  if (static_cast<long long>(into.uniqueWords) + static_cast<long long>(fresh.size()) > capacity)
    return false;
  // Every allocation comes before the first change, so that a shortage
  // leaves `into` as it was.
  std::size_t freshBytes = 0;
  for (const IndexSlot* slot : fresh)
    freshBytes += WordTexts::footprint(slotText(*slot, from.wordText).size());
  const std::size_t entries = static_cast<std::size_t>(into.uniqueWords) + fresh.size() + 1;
  into.wordText.reserve(entries, freshBytes);
  into.wordFreq.reserve(entries);
  into.wordCase.reserve(entries);
  const IndexSlot* before = into.index.slots.data();
  reserveEntries(into.index, into.wordText, fresh.size());
  if (into.index.slots.data() != before) {
    // The index grew: the found words are looked up again in their new
    // places.
    for (Found& f : found) {
      const WordHash keys = slotKeys(from.index, *f.from, from.wordText);
      f.into = probeSlot(into.index, into.wordText, keys.value, keys.head, keys.tail, keys.length,
                         slotText(*f.from, from.wordText));
    }
  }
  for (const Found& f : found) {
    addSlotFrequency(into, *f.into, slotFrequency(from, *f.from));
    f.into->wordCase = mergeCase(f.into->wordCase, f.from->wordCase);
  }
  for (const IndexSlot* slot : fresh) {
    const WordHash hash = slotKeys(from.index, *slot, from.wordText);
    setSlotFrequency(into,
                     addHashedEntry(into, hash, slotText(*slot, from.wordText), slot->wordCase),
                     slotFrequency(from, *slot));
  }
  into.totalWords += from.totalWords;
  return true;
}

void settleTallies(WordTable& t) {
  // The counts carried whole into wordFreq: run again, this finds none.
  for (IndexSlot& slot : t.index.slots) {
    if (slot.text == 0) continue;
    const std::uint32_t entry = slotEntry(slot, t.wordText);
    t.wordFreq[entry] += slot.count;
    slot.count = 0;
    t.wordCase[entry] = slot.wordCase;
  }
}

void readyIndex(WordTable& t) {
  if (!t.index.slots.empty()) return;
  if (t.uniqueWords == 0) {
    reserveEntry(t.index, t.wordText);  // the seed
    return;
  }
  // Given back by putInOrder: made again from the texts, with the seed it
  // had, the tallies staying in wordFreq and wordCase.
  WordIndex index;
  seedIndex(index, t.index.seed);
  reserveEntries(index, t.wordText, static_cast<std::size_t>(t.uniqueWords));
  for (int e = 1; e <= t.uniqueWords; ++e)
    addEntry(index, hashWord(index, t.wordText[static_cast<std::size_t>(e)]),
             t.wordText.placeOf(static_cast<std::size_t>(e)),
             t.wordCase[static_cast<std::size_t>(e)])
        .count = 0;
  t.index = std::move(index);
}

namespace {

// The order made without room of its own, in place in alphaOrder (which
// holds every entry, in any order): each comparison reads the two texts.
// The slower way, for when the keyed records cannot be had.
void sortInPlace(WordTable& t) {
  const auto before = [&t](int x, int y) { return t.wordText[x] < t.wordText[y]; };
  const auto first = t.alphaOrder.begin() + 1;
  if (!std::is_sorted(first, t.alphaOrder.end(), before))
    std::sort(first, t.alphaOrder.end(), before);
  for (int p = 1; p <= t.uniqueWords; ++p) t.alphaPrefix[p] = prefixKey(wordAt(t, p));
}

}  // namespace

void putInOrder(WordTable& t) {
  if (t.search != TableSearch::hashed) return;
  settleTallies(t);
  // The index goes before the sort takes its room: the tallies are all in
  // wordFreq and wordCase now, and readyIndex makes it again should more
  // words come.
  decltype(t.index.slots)().swap(t.index.slots);
  t.index.used = 0;
  const auto n = static_cast<std::size_t>(t.uniqueWords);
  // Laid out already: a gathered table, or one put in order before.
  const bool laidOut = t.alphaOrder.size() == n + 1;
  if (!laidOut) {
    // The order's own room, 12 bytes a word where the index gave back 32.
    // Should even that fail, the table reads through its entries as it
    // did (readyIndex makes its index again) but has no order: its caller
    // ends on the shortage of memory without reading it in order.
    t.alphaOrder.reserve(n + 1);
    t.alphaPrefix.reserve(n + 1);
    t.alphaOrder.resize(n + 1);
    t.alphaPrefix.resize(n + 1);
    std::iota(t.alphaOrder.begin() + 1, t.alphaOrder.end(), 1);
  }
  // Sorted as (prefix key, entry) pairs: the keys decide most comparisons
  // without touching a text, and no two entries hold equal texts. Without
  // room for them, sorted in place: from here on nothing fails.
  struct Keyed {
    std::uint64_t key;
    int entry;
  };
  std::vector<Keyed> keyed;
  try {
    keyed.reserve(n);
  } catch (const std::bad_alloc&) {
    sortInPlace(t);
    return;
  }
  for (std::size_t p = 1; p <= n; ++p)
    keyed.push_back({laidOut ? t.alphaPrefix[p] : prefixKey(t.wordText[p]), t.alphaOrder[p]});
  const auto before = [&t](const Keyed& x, const Keyed& y) {
    if (x.key != y.key) return x.key < y.key;
    return t.wordText[x.entry] < t.wordText[y.entry];
  };
  // A table gathered by threads (table_gather.h) is in order already.
  if (!std::is_sorted(keyed.begin(), keyed.end(), before))
    std::sort(keyed.begin(), keyed.end(), before);
  for (int p = 1; p <= t.uniqueWords; ++p) {
    t.alphaOrder[p] = keyed[p - 1].entry;
    t.alphaPrefix[p] = keyed[p - 1].key;
  }
}

}  // namespace lexomat
