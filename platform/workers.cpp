#include "platform/workers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace kv {

struct BackgroundWork::Batch {
  size_t left = 0;  // jobs not finished, guarded by the pool's mutex
};

namespace {

// The thread that waits for a batch runs queued jobs too, and a job can
// share out parts of its work to whichever thread is free.
class WorkerPool {
 public:
  ~WorkerPool() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  // Runs the jobs (and the parts they share out) and waits for all of them.
  void RunAll(const std::vector<std::function<void()>>& jobs) {
    if (jobs.empty()) return;
    Batch batch;
    std::unique_lock lock(mutex_);
    batch.left = jobs.size();
    for (const std::function<void()>& job : jobs) queue_.push_back({job, &batch});
    // As many workers as jobs waiting and running, so that no job waits
    // for another to finish.
    Grow(kMaxWorkers);
    Wake(jobs.size());
    WaitFor(batch, lock);
  }

  // Queues a job of a batch of its own and returns at once.
  std::shared_ptr<BackgroundWork::Batch> Start(std::function<void()> job) {
    auto batch = std::make_shared<BackgroundWork::Batch>();
    {
      std::lock_guard lock(mutex_);
      batch->left = 1;
      queue_.push_back({std::move(job), batch.get()});
      Grow(kMaxWorkers);
      Wake(1);
    }
    return batch;
  }

  // Waits for a batch started by Start, running queued jobs meanwhile.
  void Wait(BackgroundWork::Batch& batch) {
    std::unique_lock lock(mutex_);
    WaitFor(batch, lock);
  }

  static bool InsideJob() { return t_batch != nullptr; }

  void Share(std::vector<std::function<void()>> jobs) {
    if (jobs.empty()) return;
    Batch* batch = t_batch;
    if (!batch) {
      for (const std::function<void()>& job : jobs) job();
      return;
    }
    {
      std::lock_guard lock(mutex_);
      batch->left += jobs.size();
      for (std::function<void()>& job : jobs) queue_.push_back({std::move(job), batch});
      // Parts use the cores that are free, not more.
      Grow(std::max<size_t>(threads_.size(), Cores() - 1));
      Wake(jobs.size());
    }
  }

 private:
  static constexpr size_t kMaxWorkers = 16;
  using Batch = BackgroundWork::Batch;
  struct Job {
    std::function<void()> run;
    Batch* batch = nullptr;
  };
  static thread_local Batch* t_batch;

  // The processor's cores, counted once: the count reads a system file
  // each time, which a job sharing out its parts should not wait for.
  static size_t Cores() {
    static const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return cores;
  }

  // Wakes a sleeping worker for each of n new jobs, and the callers waiting
  // for their batches, which run queued jobs too. Called with the lock held.
  void Wake(size_t n) {
    for (size_t i = 0; i < n && i < threads_.size(); ++i) wake_.notify_one();
    if (waiting_ > 0) done_.notify_all();
  }

  // Until the batch has ended, runs queued jobs (of any batch) or sleeps
  // until one is queued or a batch ends. Called with the lock held.
  void WaitFor(Batch& batch, std::unique_lock<std::mutex>& lock) {
    ++waiting_;
    while (batch.left > 0) {
      if (queue_.empty()) {
        done_.wait(lock);
        continue;
      }
      Job job = std::move(queue_.front());
      queue_.pop_front();
      Run(job, lock);
    }
    --waiting_;
  }

  // A thread that cannot be started leaves its jobs to the threads there
  // are, the waiting caller's among them.
  void Grow(size_t limit) {
    const size_t wanted = std::min(busy_ + queue_.size(), limit);
    try {
      while (threads_.size() < wanted) threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
    }
  }

  // Runs a job taken from the queue with the lock released, then counts it.
  void Run(Job& job, std::unique_lock<std::mutex>& lock) {
    ++busy_;
    lock.unlock();
    Batch* const outer = t_batch;
    t_batch = job.batch;
    try {
      job.run();
    } catch (...) {
      // A failed job ends as a finished one; its caller finds no result.
    }
    t_batch = outer;
    lock.lock();
    --busy_;
    // Only the callers wait for a batch to end; the workers wait for jobs.
    if (--job.batch->left == 0) done_.notify_all();
  }

  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (queue_.empty()) return;
      Job job = std::move(queue_.front());
      queue_.pop_front();
      Run(job, lock);
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;  // workers: a job is queued, or the pool stops
  std::condition_variable done_;  // callers: a batch ended, or a job is queued
  size_t waiting_ = 0;            // callers waiting for their batches
  std::deque<Job> queue_;
  std::vector<std::thread> threads_;
  size_t busy_ = 0;
  bool stop_ = false;
};

thread_local WorkerPool::Batch* WorkerPool::t_batch = nullptr;

WorkerPool& Workers() {
  static WorkerPool pool;
  return pool;
}

}  // namespace

void RunSideBySide(const std::vector<std::function<void()>>& jobs) { Workers().RunAll(jobs); }

void ShareOutWork(std::vector<std::function<void()>> jobs) { Workers().Share(std::move(jobs)); }

void RunParts(int count, const std::function<void(int)>& part) {
  if (count <= 0) return;
  if (count == 1) {
    part(0);
    return;
  }
  // Every thread that joins claims parts until none is left; a helper
  // that starts after the last one was claimed finds nothing to do, and so
  // never calls part once this call has returned.
  struct Claims {
    std::atomic<int> next{0}, done{0};
    int count = 0;
    const std::function<void(int)>* part = nullptr;
  };
  auto claims = std::make_shared<Claims>();
  claims->count = count;
  claims->part = &part;
  const auto claim = [](Claims& c) {
    for (int i; (i = c.next.fetch_add(1)) < c.count;) {
      try {
        (*c.part)(i);
      } catch (...) {
        // A failed part ends as a finished one, as a failed job does.
      }
      c.done.fetch_add(1, std::memory_order_release);
    }
  };
  const size_t helpers = std::min<size_t>(size_t(count - 1), std::max(1u, std::thread::hardware_concurrency()) - 1);
  std::vector<std::function<void()>> jobs;
  for (size_t k = 0; k < helpers; ++k) jobs.emplace_back([claims, claim] { claim(*claims); });
  std::vector<BackgroundWork> helping;
  if (WorkerPool::InsideJob()) {
    ShareOutWork(std::move(jobs));
  } else {
    for (std::function<void()>& job : jobs) helping.emplace_back(std::move(job));
  }
  claim(*claims);
  // Only parts other threads are running are left: they end soon.
  while (claims->done.load(std::memory_order_acquire) < count) std::this_thread::yield();
}

BackgroundWork::BackgroundWork(std::function<void()> job) : batch_(Workers().Start(std::move(job))) {}

BackgroundWork& BackgroundWork::operator=(BackgroundWork&& other) noexcept {
  if (this != &other) {
    Wait();
    batch_ = std::move(other.batch_);
  }
  return *this;
}

BackgroundWork::~BackgroundWork() { Wait(); }

void BackgroundWork::Wait() {
  if (!batch_) return;
  Workers().Wait(*batch_);
  batch_.reset();
}

}  // namespace kv
