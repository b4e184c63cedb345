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
// putInOrder). Linear in the number of words for both orders.
std::vector<int> entriesInOrder(const WordTable& table, WordOrder order);

}  // namespace lexomat
