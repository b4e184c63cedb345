// The dictionary order of the listing (--order dictionary): the Unicode
// Collation Algorithm through ICU's collator, with the collation rules of
// the user's locale, so that "école" stands among the e's and not after
// "zebra".
#pragma once

#include <string>
#include <vector>

#include "lexomat/words/word_table.h"

namespace lexomat {

// The locale whose rules the dictionary order takes, from the values of
// LC_ALL, LC_COLLATE and LANG (null when unset): the first that is set and
// not empty. "C", "POSIX" and "C.<codeset>" (and no locale at all) give ""
// for ICU's root collation: ICU would take them for en_US_POSIX, which
// orders ASCII by code point. A codeset (".UTF-8") is dropped.
std::string collationLocale(const char* lcAll, const char* lcCollate, const char* lang);

// collationLocale of this process's environment.
std::string collationLocaleOfEnvironment();

// The text the collator sees for a word, as UTF-16. Under today's rules
// (`unicode`) valid UTF-8 is read as it is; under the classic rules, and
// for any byte that is not part of valid UTF-8, a byte above 127 is its
// code page 437 character, as the screen shows it.
std::u16string collationText(std::string_view word, bool unicode);

// Puts `entries` (entry numbers of the table) into dictionary order of
// their texts as they stand in the table (after recapitalise: the listed
// form): by the collator of `locale` (see collationLocale), and where two
// texts collate alike, by byte order. `threads` workers make the sort
// keys and sort them (0: one per core); the order is the same on any
// number. False with a message when ICU cannot open the
// collation; entries are then left as they were. When the keys' room
// cannot be had, the collator compares the words instead, on one thread:
// the same order, slower. Throws std::bad_alloc only when even that, or
// the collator, cannot be had.
bool sortByDictionary(const WordTable& table, bool unicode, const std::string& locale,
                      std::vector<int>& entries, int threads, std::string* err);

}  // namespace lexomat
