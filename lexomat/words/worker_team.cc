#include "lexomat/words/worker_team.h"

#include <algorithm>

namespace lexomat {

WorkerTeam::WorkerTeam(int threads) {
  // Fewer threads to be had (no memory for one more, or the system's
  // limit): the team is those there are.
  for (int i = 0; i < threads; ++i)
    if (!startWorker(threads_, [this] { member(); })) break;
}

WorkerTeam::~WorkerTeam() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    ending_ = true;
  }
  started_.notify_all();
  joinWorkers(threads_);
}

void WorkerTeam::run(int count, const std::function<void()>& job) {
  count = std::clamp(count, 0, size());
  if (count == 0) return;
  std::unique_lock<std::mutex> hold(lock_);
  job_ = &job;
  wanted_ = count;
  running_ = count;
  ++round_;
  started_.notify_all();
  finished_.wait(hold, [this] { return running_ == 0; });
  job_ = nullptr;
}

// Each thread takes a run's job at most once, so `count` different threads
// run it side by side.
void WorkerTeam::member() {
  std::uint64_t taken = 0;
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    started_.wait(hold, [&] { return ending_ || (round_ != taken && wanted_ > 0); });
    if (ending_) return;
    taken = round_;
    --wanted_;
    const std::function<void()>& job = *job_;
    hold.unlock();
    job();
    hold.lock();
    if (--running_ == 0) finished_.notify_all();
  }
}

}  // namespace lexomat
