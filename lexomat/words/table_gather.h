// The tables that threads counted apart, each holding words none of the
// others holds, gathered into one table: the entries moved part after part,
// each part's room given back once its words are in, so that the gathering
// adds little to the parts' own peak; the alphabetical order sorted by
// several threads at once, so that putInOrder finds nothing to sort. On a
// table of a million words the sort is the difference between a third of
// a second on one core and a few hundredths.
#pragma once

#include <cstddef>
#include <vector>

#include "lexomat/words/word_table.h"
#include "lexomat/words/worker_team.h"

namespace lexomat {

// Moves every entry of `parts` (hashed tables sharing one seed, no word in
// two of them) into `into`, which becomes a hashed table of that seed
// without a limit: the entries in the parts' order with their tallies,
// alphaOrder and alphaPrefix sorted, totalWords the parts' sum, and no
// index yet (ensureIndex makes it when a word is recorded). The parts are
// left empty. At most `threads`
// threads do the work (fewer when no more can be had); below
// `sortApartFrom` words one of them sorts them all (threads would cost more
// than they save). The threads are the team's when there is one, else
// started for the work. May throw std::bad_alloc before anything has moved.
inline constexpr std::size_t kSortApartFrom = std::size_t{1} << 15;
void gatherTables(const std::vector<WordTable*>& parts, WordTable& into, int threads,
                  std::size_t sortApartFrom = kSortApartFrom, WorkerTeam* team = nullptr);

}  // namespace lexomat
