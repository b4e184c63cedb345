#include "lexomat/words/word_index.h"

#include <random>

#include "lexomat/words/word_table.h"

namespace lexomat {

namespace {

constexpr std::size_t kFirstSize = 1024;
using hashing::fold;
using hashing::kMultiplier;

std::uint64_t freshSeed() {
  try {
    std::random_device device;
    return std::uint64_t{device()} << 32 | device();
  } catch (...) {
    // No entropy source: any fixed value still gives a correct table.
    return kMultiplier;
  }
}

// Puts a slot into its free place.
template <typename Slots>
void place(Slots& slots, IndexSlot slot) {
  const std::size_t mask = slots.size() - 1;
  std::size_t i = homePlace(slot.check, slots.size());
  while (slots[i].entry != 0) i = (i + 1) & mask;
  slots[i] = slot;
}

using Slots = std::vector<IndexSlot, HugePageAllocator<IndexSlot>>;

// The size an index needs for `words` entries, at most half full.
std::size_t sizeFor(std::size_t words) {
  std::size_t size = kFirstSize;
  while (2 * words > size) size *= 2;
  return size;
}

}  // namespace

WordHash hashWord(const WordIndex& index, std::string_view word) {
  const std::size_t n = word.size();
  WordHash w;
  w.head = prefixKey(word);
  w.tail = n > 8 ? prefixKey(word.substr(8)) : 0;
  w.length = n < 255 ? static_cast<std::uint8_t>(n) : 255;
  std::uint64_t h = hashing::start(index.seed, w.head, w.tail, n);
  // Beyond the first sixteen characters, eight at a time.
  for (std::size_t at = 16; at < n; at += 8) h = fold(h ^ prefixKey(word.substr(at)), kMultiplier);
  w.value = fold(h, index.seed | 1);
  return w;
}

void seedIndex(WordIndex& index, std::uint64_t seed) {
  index.slots.assign(kFirstSize, IndexSlot{});
  index.used = 0;
  index.seed = seed;
  index.seeded = true;
}

void ensureSeed(WordIndex& index) {
  if (index.seeded) return;
  index.seed = freshSeed();
  index.seeded = true;
}

void ensureIndex(WordIndex& index, const std::vector<std::string>& texts, std::size_t n) {
  ensureSeed(index);
  if (!index.slots.empty()) return;
  Slots slots(sizeFor(n + 1), IndexSlot{});
  for (std::size_t e = 1; e <= n; ++e)
    place(slots, {hashCheck(hashWord(index, texts[e]).value), static_cast<std::uint32_t>(e)});
  index.slots.swap(slots);
  index.used = n;
}

void reserveEntries(WordIndex& index, std::size_t more) {
  const std::size_t size = sizeFor(index.used + more);
  if (size <= index.slots.size()) return;
  // A slot's place comes from its check alone: no text is read.
  Slots bigger(size, IndexSlot{});
  for (const IndexSlot& slot : index.slots)
    if (slot.entry != 0) place(bigger, slot);
  index.slots.swap(bigger);
}

void addEntry(WordIndex& index, std::uint64_t value, std::uint32_t entry) {
  place(index.slots, {hashCheck(value), entry});
  ++index.used;
}

void dropIndex(WordIndex& index) {
  Slots().swap(index.slots);
  index.used = 0;
}

}  // namespace lexomat
