// Output of the listing for scripts: text gathered in a large buffer and
// written with checked writes, so a full disk or a closed pipe is reported
// and never taken for success.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lexomat/listing/list_format.h"
#include "lexomat/words/word_table.h"

namespace lexomat {

struct OutputStream {
  int fd = -1;
  std::string pending;  // gathered, not yet written
  int error = 0;        // errno of the first write that failed; then nothing more is written
};

// Gathers text, writing it out once a large amount is pending. False once a
// write has failed.
bool putText(OutputStream& out, std::string_view text);
// Writes whatever is pending. False when a write failed (out.error says why).
bool flushOutput(OutputStream& out);

// One line per different word, in alphabetical order: the frequency, a tab
// and the word's text as it stands in the table. False on a write failure.
bool writeListing(OutputStream& out, const WordTable& table);

// The entries named, in that order, in `format` (list_format.h), the
// controls of words shown when `visible`. False on a write failure.
bool writeEntries(OutputStream& out, const WordTable& table, const std::vector<int>& entries,
                  ListFormat format, bool visible);

}  // namespace lexomat
