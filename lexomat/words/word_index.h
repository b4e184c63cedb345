// A hash index from a word's text to its entry, for word tables too large
// for bisection with an ordered insert: finding a word costs about one probe
// whatever the table's size, and the alphabetical order is made once, at the
// end, by sorting.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lexomat/words/case_treatment.h"
#include "lexomat/words/huge_pages.h"
#include "lexomat/words/word_texts.h"

namespace lexomat {

// One place of the index, sixteen bytes, holding all that a repeat of its
// word changes but for a carry out of its count: a lookup of a known word
// of at most eight characters touches this slot and nothing else, a longer
// one the rest of its text too, in one load more: the slot holds where
// the text lies in the table's pool. Four slots to a cache line, an index
// at most half full: 32 bytes a word.
struct alignas(16) IndexSlot {
  std::uint64_t head = 0;  // characters 0-7 as prefixKey gives them
  // Where the word's text lies in the table's texts (WordTexts::placeOf),
  // its entry number before it; 0: the slot is free. A text given another
  // that does not fit its place moves: only a table without an index
  // (putInOrder gave it back) has its texts changed so.
  std::uint32_t text = 0;
  // The entry's occurrences not yet carried into its wordFreq: the
  // frequency is wordFreq[entry] + count, and each time the count wraps
  // round, kSlotCountCarry goes into wordFreq (slotFrequency, word_table.h).
  std::uint16_t count = 0;
  std::uint8_t length = 0;  // the word's length, 255 for any longer one
  CaseState wordCase = kCommonWord;
};
static_assert(sizeof(IndexSlot) == 16);
inline constexpr std::uint64_t kSlotCountCarry = std::uint64_t{1} << 16;

struct WordIndex {
  // Open addressing with linear probing; a power of two in size, at most
  // half full. Probes land anywhere in it: hence the huge pages.
  std::vector<IndexSlot, HugePageAllocator<IndexSlot>> slots;
  std::size_t used = 0;
  // Drawn once per index, so that no fixed document can be made to collide.
  std::uint64_t seed = 0;
};

// What the index knows a word by.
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
}  // namespace hashing

namespace hashing {
// The first sixteen characters and the length in one product. Both factors
// depend on the seed, so no text can make one of them zero (which would
// give every word of its kind one value) without knowing it.
inline std::uint64_t start(std::uint64_t seed, std::uint64_t head, std::uint64_t tail,
                           std::size_t length) {
  return fold(seed ^ head, (seed >> 32 | seed << 32) ^ kMultiplier ^ tail ^ length);
}
}  // namespace hashing

// hashWord's value for a word of at most sixteen characters, from its
// keys alone (head: characters 0-7, tail: 8-15, as prefixKey gives them;
// zero past the word's end).
inline std::uint64_t shortWordHash(const WordIndex& index, std::uint64_t head, std::uint64_t tail,
                                   std::size_t length) {
  return hashing::fold(hashing::start(index.seed, head, tail, length), index.seed | 1);
}

// The characters 8-15 of a stored word of more than eight, as prefixKey
// gives them.
// `stored` is a table's text: eight bytes may be read past its end.
inline std::uint64_t tailKey(std::string_view stored) {
  if constexpr (std::endian::native == std::endian::little)
    return paddedKey(stored.data() + 8, stored.size() < 16 ? stored.size() - 8 : 8);
  else
    return prefixKey(stored.substr(8));
}

// The text of a slot's word: at its place, of its length (of its entry's
// past 254 characters, which the slot does not tell).
inline std::string_view slotText(const IndexSlot& slot, const WordTexts& texts) {
  if (slot.length < 255) return {texts.charactersAt(slot.text), slot.length};
  return texts[texts.entryAt(slot.text)];
}

// The entry of a slot's word.
inline std::uint32_t slotEntry(const IndexSlot& slot, const WordTexts& texts) {
  return texts.entryAt(slot.text);
}

// The slot holding `word` (hash from hashWord), or nullptr. `texts` holds
// the words, consulted only for words of more than eight characters.
IndexSlot* findSlot(WordIndex& index, const WordTexts& texts, std::string_view word,
                    const WordHash& hash);

// Whether the slot holds the word with these keys (`longText`: its text,
// needed only past sixteen characters).
inline bool slotHolds(const IndexSlot& slot, const WordTexts& texts, std::uint64_t head,
                      std::uint64_t tail, std::uint8_t length, std::string_view longText) {
  if (slot.head != head || slot.length != length) return false;
  if (length <= 8) return true;
  const std::string_view stored = slotText(slot, texts);
  if (tailKey(stored) != tail) return false;
  return length <= 16 || stored == longText;
}

// The slot of the word with these keys and hash value (`longText`: its
// text, needed only past sixteen characters), or nullptr.
inline IndexSlot* probeSlot(WordIndex& index, const WordTexts& texts, std::uint64_t value,
                            std::uint64_t head, std::uint64_t tail, std::uint8_t length,
                            std::string_view longText) {
  const std::size_t mask = index.slots.size() - 1;
  for (std::size_t i = value & mask;; i = (i + 1) & mask) {
    IndexSlot& slot = index.slots[i];
    if (slot.text == 0) return nullptr;
    if (slotHolds(slot, texts, head, tail, length, longText)) return &slot;
  }
}

// The hash value of a slot's word, under `index`'s seed: from its slot
// alone up to eight characters, else from its text.
inline std::uint64_t slotHash(const WordIndex& index, const IndexSlot& slot,
                              const WordTexts& texts) {
  return slot.length <= 8 ? shortWordHash(index, slot.head, 0, slot.length)
                          : hashWord(index, slotText(slot, texts)).value;
}

// What the index knows a slot's word by, its hash value under `index`'s
// seed among it.
inline WordHash slotKeys(const WordIndex& index, const IndexSlot& slot, const WordTexts& texts) {
  if (slot.length <= 8)
    return {slot.head, 0, shortWordHash(index, slot.head, 0, slot.length), slot.length};
  return hashWord(index, slotText(slot, texts));
}

// The places an index starts with: few, as it doubles when it would be
// more than half full, so that a document of a few words clears no more
// (1024 places were 16 KiB for every table and part table, however small).
inline constexpr std::size_t kFirstIndexSize = 64;

// Starts an empty index with the given seed (instead of a fresh one), so
// that indexes sharing it give every word the same hash value; `size` (a
// power of two) places, fewer for an index that may take only a few words.
void seedIndex(WordIndex& index, std::uint64_t seed, std::size_t size = kFirstIndexSize);

// Makes room for one more entry: draws the seed the first time, and grows
// the index when it would be more than half full (a word's hash is then
// made again from its text). May throw std::bad_alloc, leaving the index as
// it was.
void reserveEntry(WordIndex& index, const WordTexts& texts);

// Makes room for `more` entries at once (one growth, however many).
void reserveEntries(WordIndex& index, const WordTexts& texts, std::size_t more);

// Adds the word whose text lies at `text` in the table's texts (its entry
// not yet in the index) with its count 1 and its case state; needs the
// room reserveEntry made. Does not allocate.
IndexSlot& addEntry(WordIndex& index, const WordHash& hash, std::uint32_t text, CaseState wordCase);

}  // namespace lexomat
