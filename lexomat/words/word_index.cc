#include "lexomat/words/word_index.h"

#include <random>

#include "lexomat/words/word_table.h"

namespace lexomat {

namespace {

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

// The free slot where a word of this hash goes.
template <typename Slots>
IndexSlot& freeSlot(Slots& slots, const WordHash& hash) {
  const std::size_t mask = slots.size() - 1;
  std::size_t i = hash.value & mask;
  while (slots[i].text != 0) i = (i + 1) & mask;
  return slots[i];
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

IndexSlot* findSlot(WordIndex& index, const WordTexts& texts, std::string_view word,
                    const WordHash& hash) {
  if (index.slots.empty()) return nullptr;
  const std::size_t mask = index.slots.size() - 1;
  for (std::size_t i = hash.value & mask;; i = (i + 1) & mask) {
    IndexSlot& slot = index.slots[i];
    if (slot.text == 0) return nullptr;
    if (slot.length == hash.length && slot.head == hash.head &&
        (word.size() <= 8 || slotText(slot, texts) == word))
      return &slot;
  }
}

void seedIndex(WordIndex& index, std::uint64_t seed, std::size_t size) {
  index.slots.assign(size, IndexSlot{});
  index.used = 0;
  index.seed = seed;
}

namespace {

// The index moved into `size` slots. A short word's hash comes from its
// slot; a longer one's from its text.
void moveIndex(WordIndex& index, const WordTexts& texts, std::size_t size) {
  std::vector<IndexSlot, HugePageAllocator<IndexSlot>> bigger(size, IndexSlot{});
  for (const IndexSlot& slot : index.slots)
    if (slot.text != 0) freeSlot(bigger, slotKeys(index, slot, texts)) = slot;
  index.slots.swap(bigger);
}

}  // namespace

void reserveEntries(WordIndex& index, const WordTexts& texts, std::size_t more) {
  if (index.slots.empty()) reserveEntry(index, texts);
  std::size_t size = index.slots.size();
  while (2 * (index.used + more) > size) size *= 2;
  if (size != index.slots.size()) moveIndex(index, texts, size);
}

void reserveEntry(WordIndex& index, const WordTexts& texts) {
  if (index.slots.empty()) {
    index.seed = freshSeed();
    index.slots.assign(kFirstIndexSize, IndexSlot{});
    return;
  }
  if (2 * (index.used + 1) > index.slots.size()) moveIndex(index, texts, 2 * index.slots.size());
}

IndexSlot& addEntry(WordIndex& index, const WordHash& hash, std::uint32_t text,
                    CaseState wordCase) {
  IndexSlot& slot = freeSlot(index.slots, hash);
  slot.head = hash.head;
  slot.count = 1;
  slot.text = text;
  slot.length = hash.length;
  slot.wordCase = wordCase;
  ++index.used;
  return slot;
}

}  // namespace lexomat
