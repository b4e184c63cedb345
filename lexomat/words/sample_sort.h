// A sort on threads for a strict order: the gathering's words by their
// bytes, the dictionary order's by their sort keys.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "lexomat/words/thread_jobs.h"

namespace lexomat {

// Puts `items` in the order of `before`, a strict one (no two items alike),
// into `sorted`, by a sample sort: splitters drawn from an even sample cut
// the items into buckets, which are then sorted side by side. As the order
// is strict, the result is std::sort's, whatever the splitters. Allocates
// before any thread starts (std::bad_alloc leaves `sorted` as it was);
// `before` must not throw.
template <typename T, typename Before>
void sampleSort(std::span<const T> items, std::span<T> sorted, int threads, WorkerTeam* team,
                const Before& before) {
  // Items between two splitters of the sample, and buckets per thread:
  // enough that the buckets come out about even whatever the items.
  constexpr std::size_t kSamplesPerBucket = 32;
  constexpr std::size_t kBucketsPerThread = 4;
  threads = std::max(threads, 1);
  const std::size_t n = items.size();
  // Written before read, like the items: no pass to clear them first.
  const auto bucketOf = std::make_unique_for_overwrite<std::uint16_t[]>(n);
  const std::size_t buckets =
      std::min<std::size_t>(static_cast<std::size_t>(threads) * kBucketsPerThread, 1024);
  std::vector<T> sample;
  sample.reserve(buckets * kSamplesPerBucket);
  for (std::size_t i = 0; i < buckets * kSamplesPerBucket; ++i)
    sample.push_back(items[i * n / (buckets * kSamplesPerBucket)]);
  std::sort(sample.begin(), sample.end(), before);
  std::vector<T> splitters;
  splitters.reserve(buckets);
  for (std::size_t b = 1; b < buckets; ++b) splitters.push_back(sample[b * kSamplesPerBucket]);

  // Each chunk of the items counts its buckets, then copies its items to
  // where their buckets begin, after those of the chunks before it.
  const std::size_t chunks = static_cast<std::size_t>(threads) * kBucketsPerThread;
  std::vector<std::size_t> count(chunks * buckets, 0);
  std::vector<std::size_t> bucketStart(buckets + 1, 0);
  onThreads(threads, team, chunks, [&](std::size_t c) {
    for (std::size_t i = chunkStart(n, chunks, c); i < chunkStart(n, chunks, c + 1); ++i) {
      const std::size_t b = static_cast<std::size_t>(
          std::upper_bound(splitters.begin(), splitters.end(), items[i], before) -
          splitters.begin());
      bucketOf[i] = static_cast<std::uint16_t>(b);
      ++count[c * buckets + b];
    }
  });
  std::size_t at = 0;
  for (std::size_t b = 0; b < buckets; ++b) {
    bucketStart[b] = at;
    for (std::size_t c = 0; c < chunks; ++c) {
      const std::size_t here = count[c * buckets + b];
      count[c * buckets + b] = at;  // now where chunk c's items of b go
      at += here;
    }
  }
  bucketStart[buckets] = at;
  onThreads(threads, team, chunks, [&](std::size_t c) {
    for (std::size_t i = chunkStart(n, chunks, c); i < chunkStart(n, chunks, c + 1); ++i)
      sorted[count[c * buckets + bucketOf[i]]++] = items[i];
  });
  onThreads(threads, team, buckets, [&](std::size_t b) {
    std::sort(sorted.begin() + static_cast<std::ptrdiff_t>(bucketStart[b]),
              sorted.begin() + static_cast<std::ptrdiff_t>(bucketStart[b + 1]), before);
  });
}

}  // namespace lexomat
