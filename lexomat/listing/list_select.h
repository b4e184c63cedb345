// Which words a listing shows and in which order (--order, --top, --min).
// The totals are never touched: they stay those of the whole document.
#pragma once

#include <string>
#include <vector>

#include "lexomat/listing/list_options.h"
#include "lexomat/words/word_table.h"

namespace lexomat {

// The entry numbers to list, in the order to list them, for the table as
// it is to be listed (recapitalised: the dictionary order collates the
// listed form). --top takes the N most frequent words (equal frequencies
// alphabetically, so the cut is the same in every order) and lists them in
// the order asked for; --min leaves out the words seen fewer times.
// `unicode`: the words are UTF-8 of today's rules. False with a message
// when the collation cannot be opened.
bool entriesToList(const WordTable& table, const ListOptions& options, bool unicode,
                   std::vector<int>& entries, std::string* err);

// The entries to list when entriesToList ran out of memory, made with none:
// the table's own alphabetical order is taken out of it (the table is then
// for listing only), and put in frequency order when that order or --top
// was asked for; --top and --min cut it as entriesToList does. Returns the
// order the entries are in.
ListOrder entriesShortOfMemory(WordTable& table, const ListOptions& options,
                               std::vector<int>& entries);

}  // namespace lexomat
