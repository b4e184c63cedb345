#include "lexomat/words/word_batch.h"

#include <bit>
#include <span>

namespace lexomat {

namespace {

// A key turned back into its characters.
void appendKey(std::string& out, std::uint64_t key, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) out.push_back(static_cast<char>(key >> (56 - 8 * i)));
}

}  // namespace

void startBatch(WordBatch& b) {
  b.count = 0;
  b.arena.clear();
  for (CaseState stored : {kCommonWord, kProperWord, kUndecidedWord})
    for (CaseState incoming : {kCommonWord, kProperWord, kUndecidedWord})
      b.merged[stored][incoming] = mergeCase(stored, incoming);
}

std::string batchText(const WordBatch& b, const BatchWord& w) {
  if (w.length > 16) return b.arena.substr(w.text, w.length);
  std::string text;
  text.reserve(w.length);
  appendKey(text, w.head, w.length < 8 ? w.length : 8);
  if (w.length > 8) appendKey(text, w.tail, w.length - 8);
  return text;
}

void copyWord(WordBatch& to, const WordBatch& from, const BatchWord& w) {
  BatchWord& x = to.words[to.count++];
  x = w;
  if (w.length > 16) {
    x.text = static_cast<std::uint32_t>(to.arena.size());
    to.arena.append(from.arena, w.text, w.length);
  }
}

namespace {

// A word of at most sixteen characters back from its keys, into `out`.
std::string_view keyText(const BatchWord& w, char (&out)[16]) {
  for (std::size_t i = 0; i < 8; ++i) {
    out[i] = static_cast<char>(w.head >> (56 - 8 * i));
    out[8 + i] = static_cast<char>(w.tail >> (56 - 8 * i));
  }
  return std::string_view(out, w.length);
}

}  // namespace

RecordResult recordBatch(WordTable& t, WordBatch& b, WordBatch* overflow, std::size_t* stoppedAt) {
  if (b.count == 0) return RecordResult::recorded;
  ensureIndex(t);
  const auto words = std::span(b.words).first(b.count);
  // shortWordHash with the seed held in a register (the hashes written
  // could be the seed, as far as the compiler knows).
  const std::uint64_t seed = t.index.seed;
  const IndexSlot* slots = t.index.slots.data();
  std::size_t size = t.index.slots.size();
  for (BatchWord& w : words) {
    w.hash = w.length <= 16
                 ? hashing::fold(hashing::start(seed, w.head, w.tail, w.length), seed | 1)
                 : hashWord(t.index, std::string_view(b.arena).substr(w.text, w.length)).value;
    __builtin_prefetch(slots + homePlace(hashCheck(w.hash), size));
  }
  // The slots have come meanwhile: where a word's first place holds an
  // entry of the same check, that entry's text and tallies are fetched
  // ahead as well, so that the misses of a large table overlap.
  for (const BatchWord& w : words) {
    const IndexSlot& home = slots[homePlace(hashCheck(w.hash), size)];
    if (home.entry == 0 || home.check != hashCheck(w.hash)) continue;
    __builtin_prefetch(&t.wordText[home.entry]);
    __builtin_prefetch(&t.wordFreq[home.entry], 1);
    __builtin_prefetch(&t.wordCase[home.entry], 1);
  }
  RecordResult result = RecordResult::recorded;
  // Kept apart from the table while the tallies are written.
  std::uint64_t counted = 0;
  char shortText[16];
  for (const BatchWord& w : words) {
    ++counted;
    const std::string_view text =
        w.length > 16 ? std::string_view(b.arena).substr(w.text, w.length) : keyText(w, shortText);
    const std::uint32_t check = hashCheck(w.hash);
    std::uint32_t found = 0;
    for (std::size_t i = homePlace(check, size);; i = (i + 1) & (size - 1)) {
      const IndexSlot& slot = slots[i];
      if (slot.entry == 0) break;
      if (slot.check == check && std::string_view(t.wordText[slot.entry]) == text) {
        found = slot.entry;
        break;
      }
    }
    if (found != 0) {
      ++t.wordFreq[found];
      t.wordCase[found] = b.merged[t.wordCase[found]][w.state];
      continue;
    }
    if (t.uniqueWords >= t.tableCapacity) {
      if (overflow != nullptr) {
        // Counted where the overflow goes, not here.
        --counted;
        copyWord(*overflow, b, w);
        continue;
      }
      result = RecordResult::tableFull;
      if (stoppedAt != nullptr) *stoppedAt = static_cast<std::size_t>(&w - b.words.data());
      break;
    }
    // Counted before it is stored, as recordWord does, should storing it
    // fail.
    t.totalWords += counted;
    counted = 0;
    addHashedEntry(t, w.hash, std::string(text), w.state);
    slots = t.index.slots.data();  // the index may have grown
    size = t.index.slots.size();
  }
  t.totalWords += counted;
  b.count = 0;
  b.arena.clear();
  return result;
}

}  // namespace lexomat
