// A hash index from a word's text to its entry, for word tables too large
// for bisection with an ordered insert: finding a word costs about one probe
// whatever the table's size, and the alphabetical order is made once, at the
// end, by sorting.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lexomat/words/huge_pages.h"

namespace lexomat {

// One place of the index: eight bytes, so that the index of a million words
// is 16 MiB. The tallies live with the entries (wordFreq, wordCase), not
// here; `check` tells most other words from the slot's without reading its
// text, and fixes the slot's place at any size of the index (the place is
// its top bits), so that growing the index reads no text.
struct IndexSlot {
  std::uint32_t check = 0;  // the top 32 bits of the word's hash value
  std::uint32_t entry = 0;  // 0: the slot is free
};

struct WordIndex {
  // Open addressing with linear probing; a power of two in size, at most
  // half full. Probes land anywhere in it: hence the huge pages. Empty
  // while no word needs it, or after putInOrder let it go (ensureIndex
  // makes it again from the texts).
  std::vector<IndexSlot, HugePageAllocator<IndexSlot>> slots;
  std::size_t used = 0;
  // Drawn once per index, so that no fixed document can be made to collide.
  std::uint64_t seed = 0;
  bool seeded = false;
};

// What the index knows a word by: its first sixteen characters (as
// prefixKey gives them, zero past the end), its length up to 255 and its
// hash value.
struct WordHash {
  std::uint64_t head;
  std::uint64_t tail;
  std::uint64_t value;
  std::uint8_t length;
};

WordHash hashWord(const WordIndex& index, std::string_view word);

namespace hashing {
inline constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
// One 64-bit multiply folded back on itself: every input bit reaches every
// output bit in a few steps.
inline std::uint64_t fold(std::uint64_t a, std::uint64_t b) {
  const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}
// The first sixteen characters and the length in one product. Both factors
// depend on the seed, so no text can make one of them zero (which would
// give every word of its kind one value) without knowing it.
inline std::uint64_t start(std::uint64_t seed, std::uint64_t head, std::uint64_t tail,
                           std::size_t length) {
  return fold(seed ^ head, (seed >> 32 | seed << 32) ^ kMultiplier ^ tail ^ length);
}
}  // namespace hashing

// hashWord's value for a word of at most sixteen characters, from its
// keys alone.
inline std::uint64_t shortWordHash(const WordIndex& index, std::uint64_t head, std::uint64_t tail,
                                   std::size_t length) {
  return hashing::fold(hashing::start(index.seed, head, tail, length), index.seed | 1);
}

// The slot's check and its first place in an index of `slots` places.
inline std::uint32_t hashCheck(std::uint64_t value) {
  return static_cast<std::uint32_t>(value >> 32);
}
inline std::size_t homePlace(std::uint32_t check, std::size_t slots) {
  // slots is a power of two, at most 2^32.
  return static_cast<std::size_t>((std::uint64_t{check} * slots) >> 32);
}

// The entry whose word is `word` (hash value from hashWord), or 0.
// `texts[k]` is entry k's word.
inline std::uint32_t findEntry(const WordIndex& index, const std::vector<std::string>& texts,
                               std::string_view word, std::uint64_t value) {
  if (index.slots.empty()) return 0;
  const std::size_t mask = index.slots.size() - 1;
  const std::uint32_t check = hashCheck(value);
  for (std::size_t i = homePlace(check, index.slots.size());; i = (i + 1) & mask) {
    const IndexSlot& slot = index.slots[i];
    if (slot.entry == 0) return 0;
    if (slot.check == check && std::string_view(texts[slot.entry]) == word) return slot.entry;
  }
}

// Starts an empty index with the given seed (instead of a fresh one), so
// that indexes sharing it give every word the same hash value.
void seedIndex(WordIndex& index, std::uint64_t seed);

// Draws the seed if not yet drawn; the index itself stays as it is.
void ensureSeed(WordIndex& index);

// Draws the seed, if not yet drawn, and makes the index of entries 1..n of
// `texts` when it has none (a table whose index was let go). May throw
// std::bad_alloc, leaving the index as it was.
void ensureIndex(WordIndex& index, const std::vector<std::string>& texts, std::size_t n);

// Makes room for `more` entries more at once (one growth, however many).
// May throw std::bad_alloc, leaving the index as it was.
void reserveEntries(WordIndex& index, std::size_t more);

// Adds entry `entry` (not yet in the index) with this hash value; needs
// the room reserveEntries made. Does not allocate.
void addEntry(WordIndex& index, std::uint64_t value, std::uint32_t entry);

// Lets the index go (its memory back); the seed stays.
void dropIndex(WordIndex& index);

}  // namespace lexomat
