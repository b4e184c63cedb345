// The word table: every different word of the document with its frequency
// and case state, kept in alphabetical order as the words arrive. Texts stay
// where they were first stored; the order lives in alphaOrder, a list of
// entry numbers, so an insertion moves small integers and never a text.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "lexomat/words/case_treatment.h"
#include "lexomat/words/word_index.h"

namespace lexomat {

inline constexpr int kDefaultTableCapacity = 2900;

// How recordWord finds a word. Both ways give the same entries, frequencies
// and case states, and the same order once putInOrder has run: a word's
// frequency and state depend only on its own occurrences, and the order is
// strict byte order.
enum class TableSearch {
  // Bisection over alphaOrder, kept in order as the words arrive: the
  // analyser's own table, quick enough for a few thousand words.
  bisection,
  // A hash index from text to entry, which keeps the case states and the
  // counts of the latest occurrences while the document is read (wordFreq
  // holding what the counts carried out); putInOrder settles them into
  // wordFreq and wordCase and sorts alphaOrder, which until then follows
  // the order of first occurrence. For tables of any size.
  hashed,
};

// Entries and positions count from 1; element 0 of each array is unused, so
// that entry k is wordText[k] and position p is alphaOrder[p].
struct WordTable {
  int tableCapacity = kDefaultTableCapacity;
  WordTexts wordText;
  std::vector<std::uint64_t> wordFreq{0};
  std::vector<CaseState> wordCase{kCommonWord};
  // A hashed table makes alphaOrder and alphaPrefix in putInOrder only.
  std::vector<int> alphaOrder{0};
  // The first eight characters of the word at each position, as one number
  // that orders as the words do: most comparisons of the search are decided
  // by it without touching a text.
  std::vector<std::uint64_t> alphaPrefix{0};
  int uniqueWords = 0;
  std::uint64_t totalWords = 0;
  TableSearch search = TableSearch::bisection;
  WordIndex index;  // used by the hashed search only
};

// Where bisection left a word: a stored word equal to it, if any, stands at
// position lo or hi; otherwise it belongs at hi.
struct SearchBounds {
  int lo = 0;
  int hi = 0;
};

enum class RecordResult {
  recorded,
  tableFull,  // the word was counted in totalWords but could not be stored
};

// The word at alphabetical position p (1..uniqueWords).
inline std::string_view wordAt(const WordTable& t, int p) { return t.wordText[t.alphaOrder[p]]; }

// Bisection over positions lo..hi (1 <= lo < hi), the mean rounded up, until
// hi - lo is 0 or 1. Needs wordAt(lo) <= word <= wordAt(hi).
SearchBounds searchWord(const WordTable& t, std::string_view word, int lo, int hi);

// Tallies one word (non-empty, in its stored form) with the case state that
// normaliseWord gave it.
RecordResult recordWord(WordTable& t, std::string_view word, CaseState s);

// Adds a new entry to a hashed table (the word not in it yet, the table not
// full): `text` is the word, `hash` its hash from the table's index. May
// throw std::bad_alloc, leaving the table as it was.
IndexSlot& addHashedEntry(WordTable& t, const WordHash& hash, std::string_view text, CaseState s);

// A hashed table's frequency of the word in `slot`: what its count carried
// into wordFreq, and the count.
inline std::uint64_t slotFrequency(const WordTable& t, const IndexSlot& slot) {
  return t.wordFreq[slotEntry(slot, t.wordText)] + slot.count;
}

// Gives the word in `slot` the frequency `freq`.
inline void setSlotFrequency(WordTable& t, IndexSlot& slot, std::uint64_t freq) {
  slot.count = static_cast<std::uint16_t>(freq % kSlotCountCarry);
  t.wordFreq[slotEntry(slot, t.wordText)] = freq - slot.count;
}

// Adds `freq` occurrences to the word in `slot`: its entry is looked up
// (beside its text) only when the count carries.
inline void addSlotFrequency(WordTable& t, IndexSlot& slot, std::uint64_t freq) {
  const std::uint64_t sum = slot.count + freq;
  slot.count = static_cast<std::uint16_t>(sum % kSlotCountCarry);
  if (sum >= kSlotCountCarry) t.wordFreq[slotEntry(slot, t.wordText)] += sum - slot.count;
}

// One more occurrence of the word in `slot`.
inline void countInSlot(WordTable& t, IndexSlot& slot) {
  if (++slot.count == 0) t.wordFreq[slotEntry(slot, t.wordText)] += kSlotCountCarry;
}

// Adds every entry of `from` (either kind) to the hashed table `into`, with
// its frequency, and its totalWords; states meet by mergeCase, which must
// then not depend on the order of occurrences (caseRuleIsOrderFree). The
// capacity of `into` is not looked at.
void addTable(WordTable& into, const WordTable& from);

// addTable, but only when the words `into` lacks fit within `capacity`
// different words; otherwise false and `into` as it was. Quickest when
// both tables are hashed with the same seed.
bool addTableWithin(WordTable& into, const WordTable& from, int capacity);

// True when folding occurrences' case states with mergeCase gives the same
// state in any order and grouping, so that tables counted apart can be
// added up exactly.
bool caseRuleIsOrderFree();

// Writes a hashed table's tallies from its index into wordFreq and
// wordCase, the slots' counts left 0: the table then reads alike through
// its entries and through its index.
void settleTallies(WordTable& t);

// Makes ready the index of a hashed table, before a word is counted in it
// or a table added to it: its seed drawn the first time, and made again
// from the texts after putInOrder gave it back. May throw std::bad_alloc,
// leaving the table as it was.
void readyIndex(WordTable& t);

// Makes a hashed table readable like a bisection one: the tallies written
// into wordFreq and wordCase, alphaOrder (and alphaPrefix) sorted. A
// bisection table is always readable. Run it before reading the table.
// It gives the index's room back (readyIndex makes it again). Short of
// room for the sort, it sorts in place, more slowly; it throws
// std::bad_alloc only when alphaOrder and alphaPrefix themselves (12 bytes
// a word) cannot be had, the tallies then settled in the entries but no
// order made: the table must not be read in order.
void putInOrder(WordTable& t);

}  // namespace lexomat
