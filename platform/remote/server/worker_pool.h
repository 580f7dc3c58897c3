// A few threads that run queued jobs in the order they came, so that a request whose window is
// slow to answer a send occupies one thread while the others go on serving.
//
// Lifetime: the threads start with the pool and end at Stop() or destruction. Threads: Submit and
// Stop from any thread but the workers' own; jobs run on the workers and must not call Stop.
// The pool's mutex is held only to queue and take jobs, never while a job runs.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ombrix::remote {

class WorkerPool {
 public:
  explicit WorkerPool(int threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // False when no thread could be started (nothing submitted then runs).
  bool Running() const { return !threads_.empty(); }
  // Queues the job; false, and the job is dropped unrun, once the pool is stopping.
  bool Submit(std::function<void()> job);
  // Drops the jobs not yet started, waits for the running ones and ends the threads. Idempotent.
  void Stop();

 private:
  void Work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;  // guarded by mutex_
  bool stopping_ = false;                   // guarded by mutex_
  std::vector<std::thread> threads_;
};

}  // namespace ombrix::remote
