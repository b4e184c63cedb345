// The listing for scripts: the document read, split into words and tallied
// exactly as the interactive analyser does it, with no screen and no
// terminal; the listing written to standard output and the totals to
// standard error.
#pragma once

#include <string>
#include <vector>

namespace lexomat {

// Exit statuses.
inline constexpr int kListDone = 0;
inline constexpr int kListFailed = 1;     // not read, or not written
inline constexpr int kListUsage = 2;      // a usage error
inline constexpr int kListTableFull = 3;  // the listing covers the part read

// The descriptors the run reads and writes; "-" names `in`.
struct ListStreams {
  int in = 0;
  int out = 1;
  int err = 2;
};

// Runs `lexomat ARGS` where ARGS (after the program's name) hold --list;
// returns the exit status.
int runListCommand(const std::vector<std::string>& args, const ListStreams& streams);

}  // namespace lexomat
