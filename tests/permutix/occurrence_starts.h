// Where a needle's occurrences lie, found the plain way, for the tests of
// the passes that work on a block on their own: where each starts, and
// whether a position lies inside one.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace permutix {

// Where occurrences of `needle` in hay[0, length) start, leftmost first
// from `from`, none overlapping another.
inline std::vector<size_t> occurrenceStarts(const std::string& hay, size_t length,
                                            const std::string& needle, size_t from) {
  std::vector<size_t> starts;
  for (size_t at = from; at + needle.size() <= length;)
    if (hay.compare(at, needle.size(), needle) == 0) {
      starts.push_back(at);
      at += needle.size();
    } else {
      ++at;
    }
  return starts;
}

// Whether `at` lies inside an occurrence of n bytes from `starts`, past its
// first byte.
inline bool insideAnOccurrence(const std::vector<size_t>& starts, size_t n, size_t at) {
  for (size_t start : starts)
    if (start < at && at < start + n) return true;
  return false;
}

// Calls visit(input, from, what) for inputs of `size` filler bytes with one
// or two occurrences of `needle`: the first at every position below
// `firstUpTo` (at a step's first and last positions, and reaching into the
// next step), the second right after it or a little later; `from` is each
// of `froms` not past the first, and the first itself.
template <typename Visit>
void forTwoOccurrencesInFiller(const std::string& needle, size_t firstUpTo, size_t size,
                               std::initializer_list<size_t> froms, Visit visit) {
  for (size_t at = 0; at < firstUpTo; ++at) {
    for (size_t gap : {size_t{0}, size_t{1}, size_t{5}, size_t{64}}) {
      std::string input(size, 'x');
      input.replace(at, needle.size(), needle);
      input.replace(at + needle.size() + gap, needle.size(), needle);
      std::vector<size_t> starts(froms);
      starts.push_back(at);
      for (size_t from : starts) {
        if (from > at) continue;
        visit(input, from,
              "'" + needle + "' at " + std::to_string(at) + " and " + std::to_string(gap) +
                  " after, from " + std::to_string(from));
      }
    }
  }
}

// Calls visit(input, from, room, what) for 60 inputs of occurrences of
// `needle` a few bytes apart, back to back and in runs of their own bytes,
// each from the first three positions not inside one; one in three with an
// output area of roomLow + [0, roomSpread) bytes, the others 8192.
template <typename Visit>
void forDenseInputs(const std::string& needle, std::mt19937& random, size_t roomLow,
                    size_t roomSpread, Visit visit) {
  const std::string pieces[] = {needle, needle + needle,     "ab",
                                "y",    needle.substr(0, 1), needle.substr(needle.size() - 1),
                                "\r\r"};
  for (int round = 0; round < 60; ++round) {
    std::string input;
    const size_t size = 100 + random() % 3000;
    while (input.size() < size) input += pieces[random() % std::size(pieces)];
    const size_t room = round % 3 == 0 ? roomLow + random() % roomSpread : 8192;
    for (size_t from : {size_t{0}, size_t{1}, size_t{2}}) {
      if (insideAnOccurrence(occurrenceStarts(input, input.size(), needle, 0), needle.size(), from))
        continue;
      visit(input, from, room,
            "'" + needle + "' round " + std::to_string(round) + ", from " + std::to_string(from) +
                ", room " + std::to_string(room));
    }
  }
}

}  // namespace permutix
