// The dense road of the pairs filter for short search strings: the output of
// 64 positions at a time made from their candidate marks at once, with no
// step for each occurrence. Where every search string has at most
// kMarkedBytes bytes a position's lowest mark bit is the winner there, so
// what each position gives out is known from its marks and its neighbours':
// its own byte, the first bytes of a replacement that begins there, the
// next ones where a match goes on through it, or nothing. Each position
// has `width` output bytes in a vector, of which it keeps as many as it
// gives; a byte compress joins them.
//
// Compiled for AVX-512 (F, BW, VBMI, VBMI2) and taken only where the
// processor has all of it; elsewhere the filter replaces occurrences one by
// one from the same marks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "permutix/pairs_candidates.h"

namespace permutix {

// The most output bytes a position is given: a replacement may be at most
// this many times its search string's length.
inline constexpr size_t kMostExpansionWidth = 4;
// All replacements together fit in one vector.
inline constexpr size_t kMostExpansionBytes = 64;

struct MarkExpansion {
  bool usable = false;
  size_t width = 1;  // output bytes per position: 1, 2 or 4
  // Search k's replacement: replaceLength[k] bytes from replaceStart[k].
  alignas(64) std::array<uint8_t, kMostExpansionBytes> replaceBytes{};
  // By a position's code (see pairs_expand.cc): where its bytes come from
  // (an index into the replacements, 64 on) and how many it keeps.
  alignas(64) std::array<uint8_t, 64> codeSource{};
  alignas(64) std::array<uint8_t, 64> codeKeeps{};
  // The search k whose bit is a mark's lowest, by that bit (128 as 0).
  alignas(64) std::array<uint8_t, 128> searchOfLowBit{};
  // For each of the width's output vectors, the position of each byte
  // and its place among that position's bytes.
  alignas(64) std::array<std::array<uint8_t, 64>, kMostExpansionWidth> spread{};
  alignas(64) std::array<uint8_t, 64> slotOf{};
  uint8_t twoOrMore = 0;  // the mark bits of searches of two bytes or more
  uint8_t three = 0;      // of three bytes
  std::array<uint8_t, kMostMarkedSearches> searchLength{};
  std::array<uint8_t, kMostMarkedSearches> replaceLength{};
  std::array<uint8_t, kMostMarkedSearches> replaceStart{};
};

// Prepares the expansion of searches[k] (bit k of the marks, as
// prepareCandidateMarks has them) into replaces[k]. Usable only where each
// search has 1 to kMarkedBytes bytes, the replacements fit, and the
// processor has what the expansion is compiled for (never without
// `allowVector`).
MarkExpansion prepareMarkExpansion(std::span<const std::string_view> searches,
                                   std::span<const std::string_view> replaces,
                                   bool allowVector = true);

// The most bytes expandMarks writes for `positions` positions, the bytes it
// writes past its output's end included.
size_t expansionRoom(const MarkExpansion& expansion, size_t positions);

// Where an expansion stands: block[0, written) is given out, the next
// output byte goes to `slot`, `tally` replacements made.
struct ExpansionState {
  size_t written = 0;
  char* slot = nullptr;
  uint64_t tally = 0;
};

// Gives out the 64-position groups of block[from, until) that lie wholly
// before `until`, from the one holding state.written on (block[0, from) is
// given out already: state.written is `from` or after), by the marks of
// markCandidates for block + from (marks[i] for block[from + i]). A match
// that runs past the last group is given out whole. Reads 64 bytes from
// each group's start; writes at most expansionRoom for until - from.
void expandMarks(const MarkExpansion& expansion, const char* block, size_t from, size_t until,
                 const uint8_t* marks, const uint64_t* nonEmpty, ExpansionState& state);

}  // namespace permutix
