// Words recorded a batch at a time into a hashed word table: the hashes of
// the whole batch are made first and their slots fetched ahead, so that
// the cache misses of a large table overlap instead of following one
// another. The words are counted in the order they were added, exactly as
// recordWord one at a time would count them.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "lexomat/words/case_treatment.h"
#include "lexomat/words/word_table.h"

namespace lexomat {

// One word in its stored form. A word of at most sixteen characters is all
// in its two keys; a longer one also has its text in the batch's arena.
struct BatchWord {
  std::uint64_t head;
  std::uint64_t tail;
  std::uint64_t hash;  // filled in by recordBatch
  std::uint32_t length;
  std::uint32_t text;  // offset into the arena (longer words only)
  CaseState state;
};

inline constexpr std::size_t kBatchWords = 64;
// Room for a batch that is not yet due, plus every word one piece can
// give (a piece of 255 characters holds at most 128 tokens, and there is
// the joined word).
inline constexpr std::size_t kBatchRoom = kBatchWords + 192;

struct WordBatch {
  std::array<BatchWord, kBatchRoom> words;
  std::size_t count = 0;
  std::string arena;
  // mergeCase as a table, made once, so that a repeat costs no call.
  std::array<std::array<CaseState, 4>, 4> merged{};
};

// Empties the batch and fills in its table of mergeCase.
void startBatch(WordBatch& batch);

// Adds a word (non-empty, stripped) with the state normaliseWord gave it;
// `lowerFirst`: its first character, a capital, is stored in lower case.
// `padded`: sixteen bytes may be read from the word's start whatever its
// length.
inline void addWord(WordBatch& batch, std::string_view text, bool lowerFirst, CaseState caseState,
                    bool padded = false) {
  BatchWord& x = batch.words[batch.count++];
  x.length = static_cast<std::uint32_t>(text.size());
  x.state = caseState;
  x.text = 0;
  if (text.size() <= 16 && padded && std::endian::native == std::endian::little) {
    x.head = paddedKey(text.data(), text.size() < 8 ? text.size() : 8);
    x.tail = text.size() > 8 ? paddedKey(text.data() + 8, text.size() - 8) : 0;
  } else if (text.size() <= 16) {
    x.head = prefixKey(text);
    x.tail = text.size() > 8 ? prefixKey(text.substr(8)) : 0;
  } else {
    x.text = static_cast<std::uint32_t>(batch.arena.size());
    batch.arena.append(text);
    const std::string_view stored(batch.arena.data() + x.text, text.size());
    x.head = prefixKey(stored);
    x.tail = prefixKey(stored.substr(8));
  }
  // A-Z become a-z by one bit; the first character is the key's top byte.
  if (lowerFirst) {
    x.head |= std::uint64_t{0x20} << 56;
    if (text.size() > 16) batch.arena[x.text] = static_cast<char>(batch.arena[x.text] | 0x20);
  }
}

// Counts the batch's words into the hashed table `table`, in order, and empties
// the batch. tableFull when a new word found the table full: the words
// before it are counted, it is counted in totalWords only, and the rest of
// the batch is dropped (the reading ends there).
// With `overflow`, a new word that finds the table full goes there instead
// (not counted in t), and the rest of the batch is counted as usual; the
// overflow batch must have room for the whole batch.
// `stoppedAt`, when given, receives the position in the batch of the word
// that found the table full.
RecordResult recordBatch(WordTable& table, WordBatch& batch, WordBatch* overflow = nullptr,
                         std::size_t* stoppedAt = nullptr);

// Appends word w of batch `from` to batch `to`, its text too.
void copyWord(WordBatch& to, const WordBatch& from, const BatchWord& word);

// The text of a batch word.
std::string batchText(const WordBatch& batch, const BatchWord& word);

}  // namespace lexomat
