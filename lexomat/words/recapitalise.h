// The capitals of proper words put back once the document is read, for the
// screens and the listing for scripts alike.
#pragma once

#include "lexomat/words/word_table.h"

namespace lexomat {

// Words are stored with a lower-case first letter; those of state 1 get
// their capital back (in place, keeping their alphabetical place).
// By today's rules (`unicode`) the first letter takes its title-case form.
void recapitalise(WordTable& table, bool unicode = false);

}  // namespace lexomat
