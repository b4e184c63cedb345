#include "lexomat/words/worker_team.h"

#include <algorithm>
#include <system_error>

namespace lexomat {

WorkerTeam::WorkerTeam(int threads) {
  try {
    threads_.reserve(static_cast<std::size_t>(std::max(threads, 0)));
    for (int i = 0; i < threads; ++i) threads_.emplace_back(&WorkerTeam::member, this);
  } catch (const std::system_error&) {
    // Fewer threads to be had: the team is those there are.
  }
}

WorkerTeam::~WorkerTeam() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    ending_ = true;
  }
  started_.notify_all();
  for (std::thread& t : threads_) t.join();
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
