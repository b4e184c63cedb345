#include "lexomat/words/table_gather.h"

#include <malloc.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "lexomat/words/sample_sort.h"
#include "lexomat/words/thread_jobs.h"

namespace lexomat {

namespace {

// An entry of one of the parts, as the sort sees it.
struct Record {
  std::uint64_t key;  // its first eight characters, as prefixKey gives them
  std::uint32_t entry;
  std::uint32_t part;
};

// Chunks per thread of the passes over the sorted entries: enough that
// the threads come out about even whatever the words.
constexpr std::size_t kChunksPerThread = 4;

}  // namespace

void gatherTables(const std::vector<WordTable*>& parts, WordTable& into, int threads,
                  std::size_t sortApartFrom, WorkerTeam* team) {
  threads = std::max(threads, 1);
  std::size_t words = 0;
  std::uint64_t totalWords = 0;
  std::size_t textBytes = 0;
  std::vector<std::size_t> base;
  for (const WordTable* part : parts) {
    base.push_back(words);
    words += static_cast<std::size_t>(part->uniqueWords);
    totalWords += part->totalWords;
    textBytes += part->wordText.bytes();
  }
  if (words > static_cast<std::size_t>(INT_MAX - 1)) throw std::bad_alloc();
  // Where one thread sorts the entries, it also moves them: below that
  // many, waking threads costs more than the moves.
  if (words < sortApartFrom) threads = 1;

  // No entry moves before every allocation is made, so that a shortage
  // leaves the parts' words and `into` as they were. The records are
  // written before they are read: the threads that fill them are the first
  // to touch their pages.
  const bool apart = threads > 1 && words > 0 && words >= sortApartFrom;
  auto records = std::make_unique_for_overwrite<Record[]>(words);
  // Each part's tallies settled into its entries, as putInOrder settles
  // them, and its index given back before the rest is taken: the records
  // name entries, and the gathered table makes no index (readyIndex makes
  // one should more words come).
  onThreads(threads, team, parts.size(), [&](std::size_t p) {
    WordTable& part = *parts[p];
    settleTallies(part);
    decltype(part.index.slots)().swap(part.index.slots);
    part.index.used = 0;
    std::size_t at = base[p];
    for (std::size_t e = 1; e <= static_cast<std::size_t>(part.uniqueWords); ++e)
      records[at++] = {prefixKey(part.wordText[e]), static_cast<std::uint32_t>(e),
                       static_cast<std::uint32_t>(p)};
  });
  // The indexes' pages back to the system (the C library keeps the room of
  // blocks freed amid its heaps), before the sort and the table take theirs.
  if (words >= sortApartFrom) malloc_trim(0);
  const auto sortedRoom = std::make_unique_for_overwrite<Record[]>(apart ? words : 0);
  const std::span<Record> sorted(apart ? sortedRoom.get() : records.get(), words);
  // No two entries hold equal texts, so this order is strict.
  const auto before = [&parts](const Record& x, const Record& y) {
    if (x.key != y.key) return x.key < y.key;
    return parts[x.part]->wordText[x.entry] < parts[y.part]->wordText[y.entry];
  };
  if (apart) {
    sampleSort(std::span<const Record>(records.get(), words), sorted, threads, team, before);
    records.reset();  // its room back before the table's is taken
  } else {
    std::sort(sorted.begin(), sorted.end(), before);
  }

  // The parts' empty tables are made now: once the entries have moved,
  // nothing may fail.
  std::vector<WordTable> emptied(parts.size());
  WordTable gathered;
  gathered.search = TableSearch::hashed;
  gathered.tableCapacity = INT_MAX;
  gathered.index.seed = parts.empty() ? into.index.seed : parts[0]->index.seed;
  // At most the parts' bytes (a text given another in place leaves some).
  gathered.wordText.layOut(words + 1, textBytes);
  gathered.wordFreq.resize(words + 1);
  gathered.wordCase.resize(words + 1);

  const std::size_t chunks = static_cast<std::size_t>(threads) * kChunksPerThread;
  // The texts lie in alphabetical order, each chunk's after the one's
  // before it.
  std::vector<std::size_t> chunkBytes(chunks + 1, 0);
  onThreads(threads, team, chunks, [&](std::size_t c) {
    std::size_t bytes = 0;
    for (std::size_t i = chunkStart(words, chunks, c); i < chunkStart(words, chunks, c + 1); ++i)
      bytes += WordTexts::footprint(parts[sorted[i].part]->wordText[sorted[i].entry].size());
    chunkBytes[c + 1] = bytes;
  });
  for (std::size_t c = 0; c < chunks; ++c) chunkBytes[c + 1] += chunkBytes[c];
  onThreads(threads, team, chunks, [&](std::size_t c) {
    std::size_t at = chunkBytes[c];
    for (std::size_t i = chunkStart(words, chunks, c); i < chunkStart(words, chunks, c + 1); ++i) {
      const Record& r = sorted[i];
      const WordTable& part = *parts[r.part];
      const std::uint32_t entry = static_cast<std::uint32_t>(i + 1);
      const std::string_view text = part.wordText[r.entry];
      gathered.wordText.place(entry, at, text);
      at += WordTexts::footprint(text.size());
      gathered.wordFreq[entry] = part.wordFreq[r.entry];
      gathered.wordCase[entry] = part.wordCase[r.entry];
    }
  });
  gathered.wordText.endLayOut(chunkBytes[chunks]);
  gathered.uniqueWords = static_cast<int>(words);
  gathered.totalWords = totalWords;
  into = std::move(gathered);
  // What is left of the parts is their emptied texts.
  for (std::size_t p = 0; p < parts.size(); ++p) std::swap(*parts[p], emptied[p]);
}

}  // namespace lexomat
