#include "lexomat/words/worker_threads.h"

#include <sys/mman.h>

#include <new>

namespace lexomat {

namespace {

// The workers keep their large state on the heap (their deepest frames
// hold a piece's room of a few hundred bytes): a quarter of a megabyte is
// room enough many times over, and fifteen of them cost the address space
// a limit leaves less than four megabytes. The sanitizers' frames are
// several times larger.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::size_t kStackBytes = std::size_t{8} << 20;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr std::size_t kStackBytes = std::size_t{8} << 20;
#else
constexpr std::size_t kStackBytes = std::size_t{256} << 10;
#endif
#else
constexpr std::size_t kStackBytes = std::size_t{256} << 10;
#endif
constexpr std::size_t kGuardBytes = 64 << 10;

void* runJob(void* worker) {
  static_cast<WorkerThread*>(worker)->job();
  return nullptr;
}

}  // namespace

bool startJob(WorkerThreads& workers, std::function<void()>&& job) {
  try {
    workers.started.reserve(workers.started.size() + 1);
    auto worker = std::make_unique<WorkerThread>();
    worker->job = std::move(job);
    const std::size_t bytes = kGuardBytes + kStackBytes;
    void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (mapped == MAP_FAILED) return false;
    // The lowest pages stay unmapped for use, so that an overflow faults.
    if (mprotect(mapped, kGuardBytes, PROT_NONE) != 0) {
      munmap(mapped, bytes);
      return false;
    }
    pthread_attr_t attr;
    bool started = false;
    if (pthread_attr_init(&attr) == 0) {
      started = pthread_attr_setstack(&attr, static_cast<char*>(mapped) + kGuardBytes,
                                      kStackBytes) == 0 &&
                pthread_create(&worker->id, &attr, runJob, worker.get()) == 0;
      pthread_attr_destroy(&attr);
    }
    if (!started) {
      munmap(mapped, bytes);
      return false;
    }
    worker->stack = mapped;
    worker->stackBytes = bytes;
    workers.started.push_back(std::move(worker));  // room reserved: does not throw
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void joinWorkers(WorkerThreads& workers) {
  for (const std::unique_ptr<WorkerThread>& w : workers.started) {
    pthread_join(w->id, nullptr);
    munmap(w->stack, w->stackBytes);
  }
  workers.started.clear();
}

WorkerThreads::~WorkerThreads() { joinWorkers(*this); }

}  // namespace lexomat
