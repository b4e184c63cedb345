#include "lexomat/words/table_gather.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "lexomat/words/worker_threads.h"

namespace lexomat {

namespace {

// An entry of the gathered table, as the sort sees it.
struct Record {
  std::uint64_t key;  // its first eight characters, as prefixKey gives them
  std::uint32_t entry;
};

// Records between two splitters of the sample, and buckets per thread:
// enough that the buckets come out about even whatever the words.
constexpr std::size_t kSamplesPerBucket = 32;
constexpr std::size_t kBucketsPerThread = 4;
// Parts moved between two givings back of the C library's free room.
constexpr std::size_t kPartsPerTrim = 8;

// Runs job(i) for every i in [0, count), on at most `threads` threads (this
// one among them, or the team's while this one waits), each taking the next
// i as it comes free. The jobs do not allocate, so nothing throws inside a
// thread; with fewer threads to be had, fewer do the work.
template <typename Job>
void onThreads(int threads, WorkerTeam* team, std::size_t count, const Job& job) {
  std::atomic<std::size_t> next{0};
  const auto loop = [&] {
    for (std::size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) job(i);
  };
  if (team != nullptr) {
    const std::size_t n = std::min({count, static_cast<std::size_t>(std::max(threads, 1)),
                                    static_cast<std::size_t>(team->size())});
    if (n > 1)
      team->run(static_cast<int>(n), loop);
    else
      loop();
    return;
  }
  WorkerThreads helpers;
  const std::size_t wanted =
      std::min(count, static_cast<std::size_t>(std::max(threads, 1))) - (count > 0 ? 1 : 0);
  for (std::size_t i = 0; i < wanted; ++i)
    if (!startWorker(helpers, loop)) break;
  loop();
  joinWorkers(helpers);
}

// [begin, end) of chunk c of n things cut into `chunks` nearly equal ones.
std::size_t chunkStart(std::size_t n, std::size_t chunks, std::size_t c) {
  return n / chunks * c + std::min(c, n % chunks);
}

// Puts the records in alphabetical order of their words, by a sample sort:
// splitters drawn from an even sample cut the records into buckets, which
// are then sorted side by side. `records` is used as room and left in any
// order; the result is in `sorted`.
template <typename Before>
void sortRecords(std::span<const Record> records, std::span<Record> sorted, int threads,
                 WorkerTeam* team, const Before& before) {
  const std::size_t n = records.size();
  // Written before read, like the records: no pass to clear them first.
  const auto bucketOf = std::make_unique_for_overwrite<std::uint16_t[]>(n);
  const std::size_t buckets =
      std::min<std::size_t>(static_cast<std::size_t>(threads) * kBucketsPerThread, 1024);
  std::vector<Record> sample;
  sample.reserve(buckets * kSamplesPerBucket);
  for (std::size_t i = 0; i < buckets * kSamplesPerBucket; ++i)
    sample.push_back(records[i * n / (buckets * kSamplesPerBucket)]);
  std::sort(sample.begin(), sample.end(), before);
  std::vector<Record> splitters;
  for (std::size_t b = 1; b < buckets; ++b) splitters.push_back(sample[b * kSamplesPerBucket]);

  // Each chunk of the records counts its buckets, then copies its records
  // to where their buckets begin, after those of the chunks before it.
  const std::size_t chunks = static_cast<std::size_t>(threads) * kBucketsPerThread;
  std::vector<std::size_t> count(chunks * buckets, 0);
  onThreads(threads, team, chunks, [&](std::size_t c) {
    for (std::size_t i = chunkStart(n, chunks, c); i < chunkStart(n, chunks, c + 1); ++i) {
      const std::size_t b = static_cast<std::size_t>(
          std::upper_bound(splitters.begin(), splitters.end(), records[i], before) -
          splitters.begin());
      bucketOf[i] = static_cast<std::uint16_t>(b);
      ++count[c * buckets + b];
    }
  });
  std::vector<std::size_t> bucketStart(buckets + 1, 0);
  std::size_t at = 0;
  for (std::size_t b = 0; b < buckets; ++b) {
    bucketStart[b] = at;
    for (std::size_t c = 0; c < chunks; ++c) {
      const std::size_t here = count[c * buckets + b];
      count[c * buckets + b] = at;  // now where chunk c's records of b go
      at += here;
    }
  }
  bucketStart[buckets] = at;
  onThreads(threads, team, chunks, [&](std::size_t c) {
    for (std::size_t i = chunkStart(n, chunks, c); i < chunkStart(n, chunks, c + 1); ++i)
      sorted[count[c * buckets + bucketOf[i]]++] = records[i];
  });
  onThreads(threads, team, buckets, [&](std::size_t b) {
    std::sort(sorted.begin() + static_cast<std::ptrdiff_t>(bucketStart[b]),
              sorted.begin() + static_cast<std::ptrdiff_t>(bucketStart[b + 1]), before);
  });
}

}  // namespace

void gatherTables(const std::vector<WordTable*>& parts, WordTable& into, int threads,
                  std::size_t sortApartFrom, WorkerTeam* team) {
  threads = std::max(threads, 1);
  std::size_t words = 0;
  std::uint64_t totalWords = 0;
  for (const WordTable* part : parts) {
    words += static_cast<std::size_t>(part->uniqueWords);
    totalWords += part->totalWords;
  }
  if (words > static_cast<std::size_t>(INT_MAX - 1)) throw std::bad_alloc();

  // Every allocation comes before anything moves, so that a shortage leaves
  // the parts and `into` as they were. Room reserved and not yet written
  // takes no memory: the gathered table's grows as each part's is given
  // back, and the sort's is written once the parts are gone.
  const bool apart = threads > 1 && words > 0 && words >= sortApartFrom;
  auto records = std::make_unique_for_overwrite<Record[]>(words);
  const auto sortedRoom = std::make_unique_for_overwrite<Record[]>(apart ? words : 0);
  std::vector<WordTable> emptied(parts.size());
  WordTable gathered;
  gathered.search = TableSearch::hashed;
  gathered.tableCapacity = INT_MAX;
  gathered.index.seed = parts.empty() ? into.index.seed : parts[0]->index.seed;
  gathered.index.seeded = true;
  gathered.wordText.reserve(words + 1);
  gathered.wordFreq.reserve(words + 1);
  gathered.wordCase.reserve(words + 1);
  gathered.alphaOrder.reserve(words + 1);
  gathered.alphaPrefix.reserve(words + 1);

  // Nothing from here on can fail. The entries go in part after part, each
  // part's room given back once its words are in; the index is not made
  // (ensureIndex makes it, should a word be recorded later).
  for (std::size_t p = 0; p < parts.size(); ++p) {
    WordTable& part = *parts[p];
    for (int e = 1; e <= part.uniqueWords; ++e) {
      gathered.wordText.push_back(std::move(part.wordText[e]));
      gathered.wordFreq.push_back(part.wordFreq[e]);
      gathered.wordCase.push_back(part.wordCase[e]);
      gathered.alphaOrder.push_back(static_cast<int>(gathered.alphaOrder.size()));
    }
    // The part becomes an empty table made above; its room is given back
    // by swaps with vectors that hold none (which allocate nothing).
    std::swap(part, emptied[p]);
    WordTable& old = emptied[p];
    std::vector<std::string>().swap(old.wordText);
    std::vector<std::uint64_t>().swap(old.wordFreq);
    std::vector<CaseState>().swap(old.wordCase);
    std::vector<int>().swap(old.alphaOrder);
    std::vector<std::uint64_t>().swap(old.alphaPrefix);
    dropIndex(old.index);
    // What the C library keeps of it for later goes back to the system too
    // (from threads' heaps it would not, until their top is free), so that
    // the gathered table takes its room instead of adding to it.
    if (p % kPartsPerTrim == kPartsPerTrim - 1) malloc_trim(0);
  }
  gathered.uniqueWords = static_cast<int>(words);
  gathered.totalWords = totalWords;

  // The alphabetical order, side by side where there are many words.
  const std::size_t chunks = static_cast<std::size_t>(threads) * kBucketsPerThread;
  onThreads(threads, team, chunks, [&](std::size_t c) {
    for (std::size_t i = chunkStart(words, chunks, c); i < chunkStart(words, chunks, c + 1); ++i)
      records[i] = {prefixKey(gathered.wordText[i + 1]), static_cast<std::uint32_t>(i + 1)};
  });
  // No two entries hold equal texts, so this order is strict.
  const auto before = [&gathered](const Record& x, const Record& y) {
    if (x.key != y.key) return x.key < y.key;
    return std::string_view(gathered.wordText[x.entry]) <
           std::string_view(gathered.wordText[y.entry]);
  };
  std::span<Record> sorted(records.get(), words);
  if (apart) {
    try {
      sortRecords(std::span<const Record>(records.get(), words),
                  std::span<Record>(sortedRoom.get(), words), threads, team, before);
      sorted = std::span<Record>(sortedRoom.get(), words);
    } catch (const std::bad_alloc&) {
      // No room for the buckets: one thread sorts them where they are.
      std::sort(sorted.begin(), sorted.end(), before);
    }
  } else {
    std::sort(sorted.begin(), sorted.end(), before);
  }
  gathered.alphaPrefix.resize(words + 1);  // within the room reserved
  for (std::size_t p = 1; p <= words; ++p) {
    gathered.alphaOrder[p] = static_cast<int>(sorted[p - 1].entry);
    gathered.alphaPrefix[p] = sorted[p - 1].key;
  }
  into = std::move(gathered);
}

}  // namespace lexomat
