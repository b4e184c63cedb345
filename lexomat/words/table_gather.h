// The tables that threads counted apart, each holding words none of the
// others holds, gathered into one table by several threads at once: the
// entries sorted in parallel and numbered in alphabetical order, so that
// putInOrder finds nothing to sort and the listing reads its entries in
// the order they lie. The parts give their indexes back first, and the
// gathered table makes none, so that the words are in memory about once.
// On a table of a million words this is the difference between a third of
// a second on one core and a few hundredths.
#pragma once

#include <cstddef>
#include <vector>

#include "lexomat/words/word_table.h"
#include "lexomat/words/worker_team.h"

namespace lexomat {

// Moves every entry of `parts` (hashed tables sharing one seed, no word in
// two of them) into `into`, which becomes a hashed table of that seed
// without a limit: entry k is the k-th word in alphabetical order, its
// tallies in wordFreq and wordCase, no alphaOrder yet (putInOrder makes it
// and finds nothing to sort), no index (readyIndex makes it), and
// totalWords the parts' sum. The parts are left empty. At most `threads`
// threads do the work (fewer when no more can be had); below
// `sortApartFrom` words one of them sorts and moves them all (threads would
// cost more than they save). The threads are the team's when there is one, else
// started for the work. May throw std::bad_alloc before any entry has moved:
// the parts then hold their words, their tallies in their entries and
// their indexes perhaps given back (readyIndex makes them again).
inline constexpr std::size_t kSortApartFrom = std::size_t{1} << 15;
void gatherTables(const std::vector<WordTable*>& parts, WordTable& into, int threads,
                  std::size_t sortApartFrom = kSortApartFrom, WorkerTeam* team = nullptr);

}  // namespace lexomat
