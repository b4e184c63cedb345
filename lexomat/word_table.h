// The word table: every different word of the document with its frequency
// and case state, kept in alphabetical order as the words arrive. Texts stay
// where they were first stored; the order lives in alphaOrder, a list of
// entry numbers, so an insertion moves small integers and never a text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lexomat/case_treatment.h"

namespace lexomat {

inline constexpr int kDefaultTableCapacity = 2900;

// Entries and positions count from 1; element 0 of each array is unused, so
// that entry k is wordText[k] and position p is alphaOrder[p].
struct WordTable {
  int tableCapacity = kDefaultTableCapacity;
  std::vector<std::string> wordText{std::string()};
  std::vector<std::uint64_t> wordFreq{0};
  std::vector<CaseState> wordCase{kCommonWord};
  std::vector<int> alphaOrder{0};
  // The first eight characters of the word at each position, as one number
  // that orders as the words do: most comparisons of the search are decided
  // by it without touching a text.
  std::vector<std::uint64_t> alphaPrefix{0};
  int uniqueWords = 0;
  std::uint64_t totalWords = 0;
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
inline const std::string& wordAt(const WordTable& t, int p) {
  return t.wordText[t.alphaOrder[p]];
}

// The first eight characters of a word (zero-padded), big end first.
inline std::uint64_t prefixKey(std::string_view word) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < 8; ++i)
    key = key << 8 | (i < word.size() ? static_cast<unsigned char>(word[i]) : 0);
  return key;
}

// Bisection over positions lo..hi (1 <= lo < hi), the mean rounded up, until
// hi - lo is 0 or 1. Needs wordAt(lo) <= word <= wordAt(hi).
SearchBounds searchWord(const WordTable& t, std::string_view word, int lo,
                        int hi);

// Tallies one word (non-empty, in its stored form) with the case state that
// normaliseWord gave it.
RecordResult recordWord(WordTable& t, std::string_view word, CaseState s);

}  // namespace lexomat
