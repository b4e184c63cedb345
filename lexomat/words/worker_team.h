// Threads kept from one reading to the next. Starting a thread costs more
// than counting the words of a small document, so a caller that reads many
// documents on threads can start them once and hand them each reading
// (ThreadedOptions::team); without a team a reading starts its own.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "lexomat/words/worker_threads.h"

namespace lexomat {

class WorkerTeam {
 public:
  // Starts up to `threads` threads; fewer when no more can be had.
  explicit WorkerTeam(int threads);
  ~WorkerTeam();
  WorkerTeam(const WorkerTeam&) = delete;
  WorkerTeam& operator=(const WorkerTeam&) = delete;

  int size() const { return static_cast<int>(threads_.started.size()); }

  // Runs `job` on `count` of the team's threads at once (at most size()),
  // and returns when every one of them has returned from it. The job must
  // not throw. One run at a time.
  void run(int count, const std::function<void()>& job);

 private:
  void member();

  std::mutex lock_;
  std::condition_variable started_;
  std::condition_variable finished_;
  const std::function<void()>* job_ = nullptr;
  std::uint64_t round_ = 0;  // the run under way, counted from 1
  int wanted_ = 0;           // threads the run still waits to take the job
  int running_ = 0;          // threads of the run not yet back from it
  bool ending_ = false;
  // On stacks of the team's own (worker_threads.h), given back at its end.
  WorkerThreads threads_;
};

}  // namespace lexomat
