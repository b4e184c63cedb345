// The orders a table's words can be listed in. Both the listing for scripts
// and the interactive listing take their order from here, so that the same
// order gives the same words in the same sequence wherever it is shown.
#pragma once

#include <vector>

#include "lexomat/words/word_table.h"

namespace lexomat {

enum class WordOrder {
  alphabetical,  // the table's own order: byte order, as alphaOrder keeps it
  frequency,     // the most frequent first; equal frequencies alphabetically
};

// Every entry number of the table (1..uniqueWords), each once, in `order`:
// element 0 is the first word listed. The table must be readable (see
// putInOrder). Linear in the number of words for both orders. When the
// frequency order's own room cannot be had it is made by
// sortByFrequencySparingly instead: the same order, slower. Throws
// std::bad_alloc only when the n entries themselves cannot be had.
std::vector<int> entriesInOrder(const WordTable& table, WordOrder order);

// Puts `entries`, given in alphabetical order, into the frequency order
// (the most frequent first, equal frequencies as they stood), needing no
// memory: the way the frequency order is made when its room is short.
void sortByFrequencySparingly(const WordTable& table, std::vector<int>& entries);

}  // namespace lexomat
