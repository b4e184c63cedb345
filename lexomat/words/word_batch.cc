#include "lexomat/words/word_batch.h"

#include <bit>
#include <span>

namespace lexomat {

namespace {

// The index size (in slots, 1 MiB) from which a batch fetches texts ahead.
constexpr std::size_t kFetchTextsFrom = std::size_t{1} << 16;

// A key turned back into its characters.
void appendKey(std::string& out, std::uint64_t key, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) out.push_back(static_cast<char>(key >> (56 - 8 * i)));
}

// A word of at most sixteen characters, from its keys, into `out`.
void writeShortText(char* out, const BatchWord& word) {
  for (std::size_t i = 0; i < word.length; ++i)
    out[i] = static_cast<char>((i < 8 ? word.head : word.tail) >> (56 - 8 * (i % 8)));
}

}  // namespace

void startBatch(WordBatch& batch) {
  batch.count = 0;
  batch.arena.clear();
  for (CaseState stored : {kCommonWord, kProperWord, kUndecidedWord})
    for (CaseState incoming : {kCommonWord, kProperWord, kUndecidedWord})
      batch.merged[stored][incoming] = mergeCase(stored, incoming);
}

std::string batchText(const WordBatch& batch, const BatchWord& word) {
  if (word.length > 16) return batch.arena.substr(word.text, word.length);
  std::string text;
  text.reserve(word.length);
  appendKey(text, word.head, word.length < 8 ? word.length : 8);
  if (word.length > 8) appendKey(text, word.tail, word.length - 8);
  return text;
}

void copyWord(WordBatch& to, const WordBatch& from, const BatchWord& word) {
  BatchWord& x = to.words[to.count++];
  x = word;
  if (word.length > 16) {
    x.text = static_cast<std::uint32_t>(to.arena.size());
    to.arena.append(from.arena, word.text, word.length);
  }
}

RecordResult recordBatch(WordTable& table, WordBatch& batch, WordBatch* overflow,
                         std::size_t* stoppedAt) {
  if (batch.count == 0) return RecordResult::recorded;
  WordIndex& index = table.index;
  readyIndex(table);
  std::size_t mask = index.slots.size() - 1;
  const auto words = std::span(batch.words).first(batch.count);
  // shortWordHash with the seed held in a register (the hashes written
  // could be the seed, as far as the compiler knows).
  const std::uint64_t seed = index.seed;
  IndexSlot* const slots = index.slots.data();
  for (BatchWord& w : words) {
    w.hash = w.length <= 16
                 ? hashing::fold(hashing::start(seed, w.head, w.tail, w.length), seed | 1)
                 : hashWord(index, std::string_view(batch.arena).substr(w.text, w.length)).value;
    __builtin_prefetch(slots + (w.hash & mask), 1);
  }
  // A word of more than eight characters is told apart by the rest of its
  // text, which its slot does not hold: the texts that the words' first
  // slots point at are fetched ahead as well, for the whole batch.
  // An index that stays in the caches gains nothing by it.
  if (index.slots.size() > kFetchTextsFrom) {
    for (const BatchWord& w : words) {
      if (w.length <= 8) continue;
      const IndexSlot& slot = slots[w.hash & mask];
      if (slot.text != 0 && slot.head == w.head) table.wordText.prefetchAt(slot.text);
    }
  }
  RecordResult result = RecordResult::recorded;
  // Kept apart from the table while the slots are written.
  std::uint64_t counted = 0;
  for (const BatchWord& w : words) {
    ++counted;
    const std::uint8_t length = w.length < 255 ? static_cast<std::uint8_t>(w.length) : 255;
    const std::string_view longText =
        w.length > 16 ? std::string_view(batch.arena).substr(w.text, w.length) : std::string_view();
    IndexSlot* found = nullptr;
    for (std::size_t i = w.hash & mask;; i = (i + 1) & mask) {
      IndexSlot& slot = index.slots[i];
      if (slot.text == 0) break;
      if (slot.head == w.head && slot.length == length &&
          (w.length <= 8 || slotHolds(slot, table.wordText, w.head, w.tail, length, longText))) {
        found = &slot;
        break;
      }
    }
    if (found != nullptr) {
      countInSlot(table, *found);
      found->wordCase = batch.merged[found->wordCase][w.state];
      continue;
    }
    if (table.uniqueWords >= table.tableCapacity) {
      if (overflow != nullptr) {
        // Counted where the overflow goes, not here.
        --counted;
        copyWord(*overflow, batch, w);
        continue;
      }
      result = RecordResult::tableFull;
      if (stoppedAt != nullptr) *stoppedAt = static_cast<std::size_t>(&w - batch.words.data());
      break;
    }
    // Counted before it is stored, as recordWord does, should storing it
    // fail.
    table.totalWords += counted;
    counted = 0;
    const WordHash hash{w.head, w.tail, w.hash, length};
    if (w.length > 16) {
      addHashedEntry(table, hash, longText, w.state);
    } else {
      char text[16];
      writeShortText(text, w);
      addHashedEntry(table, hash, std::string_view(text, w.length), w.state);
    }
    mask = index.slots.size() - 1;  // the index may have grown
  }
  table.totalWords += counted;
  batch.count = 0;
  batch.arena.clear();
  return result;
}

}  // namespace lexomat
