// lexomat --merge PARTIAL...: partial tables (list_partial.h) merged in one
// streaming pass, a k-way merge of their sorted word lines: memory grows
// with the number of inputs, not with the number of words. The result is
// the listing of all their documents (as --list gives it), or with
// --partial another partial table, so merges can be stacked. A listing in
// frequency or dictionary order, or of the --top words, holds the merged
// table instead, since no line of it is known before the last word is.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lexomat/listing/list_options.h"
#include "lexomat/listing/list_run.h"

namespace lexomat {

struct MergeOptions {
  std::vector<std::string> inputs;  // "-": standard input
  bool partial = false;             // write a partial table
  // The listing's order, selection and form (list_options.h); null: the
  // alphabetical listing of every word, in tsv.
  const ListOptions* listing = nullptr;
  // Told the bytes read so far and the bytes there are to read (0 when not
  // known), now and then.
  std::function<void(std::uint64_t, std::uint64_t)> progress;
  std::function<void()> beforeMessages;  // the progress line erased
};

// Runs the merge; returns the exit status of list_run.h.
int runMerge(const MergeOptions& merge, const ListStreams& streams);

}  // namespace lexomat
