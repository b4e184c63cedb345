// Threads for the reading and the gathering, on stacks this program maps
// and unmaps itself. The C library keeps the stacks of ended threads for
// later ones (up to tens of megabytes of address space): under a limit on
// the address space, that room would be gone for the one thread that reads
// again after the threads ran short of memory. A stack given back at the
// join leaves nothing behind.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <vector>

namespace lexomat {

struct WorkerThread {
  pthread_t id{};
  void* stack = nullptr;
  std::size_t stackBytes = 0;
  std::function<void()> job;
};

// The threads started; whatever ends their owner's scope (an exception
// included) waits for them first, so that none outlives what it uses.
struct WorkerThreads {
  std::vector<std::unique_ptr<WorkerThread>> started;
  WorkerThreads() = default;
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;
  ~WorkerThreads();
};

// Starts `job` on a thread of its own, added to `workers`. False when no
// thread can be had (no memory for it or its stack, or the system's limit
// on threads). `job` must not throw.
bool startJob(WorkerThreads& workers, std::function<void()>&& job);
template <typename Job>
bool startWorker(WorkerThreads& workers, const Job& job) {
  try {
    return startJob(workers, std::function<void()>(job));
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Waits for every thread of `workers` to end and gives their stacks back.
void joinWorkers(WorkerThreads& workers);

}  // namespace lexomat
