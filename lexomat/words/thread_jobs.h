// Numbered jobs shared out among threads, each thread taking the next job
// as it comes free: for the passes of the gathering and of the sorts, whose
// results do not depend on which thread does which job.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>

#include "lexomat/words/worker_team.h"
#include "lexomat/words/worker_threads.h"

namespace lexomat {

// Runs job(i) for every i in [0, count), on at most `threads` threads (this
// one among them, or the team's while this one waits), each taking the next
// i as it comes free. The jobs must not throw (one that allocates catches
// its own std::bad_alloc); with fewer threads to be had, fewer do the work.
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
inline std::size_t chunkStart(std::size_t n, std::size_t chunks, std::size_t c) {
  return n / chunks * c + std::min(c, n % chunks);
}

}  // namespace lexomat
