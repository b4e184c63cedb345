// Finding a typed word in the listing. The table is in the byte order of
// its stored forms (the first letter of a proper word lowered), so a typed
// word is looked up in the form the table would store it in had it been
// read inside a sentence: "Smith" and "smith" find Smith, "NASA" finds
// NASA.
#pragma once

#include <string>
#include <string_view>

#include "lexomat/words/word_table.h"

namespace lexomat {

// The stored form of a typed word (non-empty; UTF-8 by today's rules, code
// page 437 bytes by the classic ones).
std::string searchForm(std::string_view typed, bool unicode);

// The entry of the typed word, or else of the first word after it in
// alphabetical order; 0 when every word comes before it or nothing was
// typed. The table is read after recapitalise (the results' table).
int findEntry(const WordTable& table, std::string_view typed, bool unicode);

}  // namespace lexomat
