// The candidate search of the pairs filter for a few search strings: at each
// position, which of them begin with the bytes found there, on up to their
// first three bytes. Each string has a bit of its own, so the marks are
// exact for strings of up to three bytes; longer ones are verified.
//
// The test looks up each byte's two halves in two 16-entry tables per offset
// (a processor's byte shuffle), 32 or 64 positions at a time, or, where the
// searches' bytes are all below 128, each byte in a 128-entry table (a byte
// permute across two vectors); a portable loop does the same with one
// 256-entry table per offset.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace permutix {

// The most search strings marked apart, one bit of a byte each.
inline constexpr size_t kMostMarkedSearches = 8;
// How many of a search string's first bytes its mark covers.
inline constexpr size_t kMarkedBytes = 3;
// The positions marked at once, and so the multiple markCandidates takes.
inline constexpr size_t kMarkGroup = 64;
// How far past its last position markCandidates reads.
inline constexpr size_t kMarkReadsPast = kMarkedBytes - 1;

enum class MarkMethod {
  portable,  // a table of 256 entries per offset
  avx2,      // two nibble tables per offset, 32 positions at a time
  avx512,    // the same, 64 at a time
  // Where no search has a byte of 128 or more among its first bytes: each
  // offset's table for bytes below 128 in two vectors, looked up by one
  // byte permute, 64 positions at a time.
  avx512Permute,
};

struct CandidateMarks {
  MarkMethod method = MarkMethod::portable;
  // bytes[offset][b]: the searches (bit k for search k) with byte b at
  // `offset`, or shorter than offset + 1.
  std::array<std::array<uint8_t, 256>, kMarkedBytes> bytes{};
  // The same by the low and the high four bits of b: entry h for the half
  // h, repeated four times, for a shuffle in each 16-byte lane of a vector.
  alignas(64) std::array<std::array<uint8_t, 64>, kMarkedBytes> lowHalves{};
  alignas(64) std::array<std::array<uint8_t, 64>, kMarkedBytes> highHalves{};
};

// Prepares the marks of `searches` (1 to kMostMarkedSearches, none empty):
// bit k stands for searches[k]. Without `allowVector` the portable loop
// runs even where a vector one would.
CandidateMarks prepareCandidateMarks(std::span<const std::string_view> searches,
                                     bool allowVector = true);

// For the positions [0, count) of `at` (count a multiple of kMarkGroup):
// marks[i], the searches whose first bytes lie at at + i; and bit j of
// nonEmpty[g], whether marks[g * kMarkGroup + j] has any. Reads up to
// kMarkReadsPast bytes past at + count.
void markCandidates(const CandidateMarks& prepared, const char* at, size_t count, uint8_t* marks,
                    uint64_t* nonEmpty);

}  // namespace permutix
