// Work run side by side on threads that are started when first needed and
// kept for the whole run, so that a caller that fans out often (a display
// step, the windows of a raw file) starts no thread of its own.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace kv {

// Runs the jobs side by side, one thread each, and returns when all of them
// and the parts they share out are done. The calling thread runs queued
// jobs too, so the jobs are done even when no thread can be started.
void RunSideBySide(const std::vector<std::function<void()>>& jobs);

// From inside a job: more jobs of its batch for the threads that are free
// (as many as the processor has cores besides the caller's); the batch ends
// when they are done too. Outside a job they run here and now.
void ShareOutWork(std::vector<std::function<void()>> jobs);

// part(0) ... part(count - 1), each once, on the calling thread and on the
// kept threads that are free (from inside a job, the free cores only), and
// returns when all of them are done: a job uses it for work its next step
// needs finished, such as the bands of one picture.
void RunParts(int count, const std::function<void(int)>& part);

// A job started on the kept threads while the caller goes on with other
// work. Wait() returns once the job and the parts it shared out are done,
// running queued jobs meanwhile; the destructor waits too, so nothing the
// job uses goes away under it.
class BackgroundWork {
 public:
  BackgroundWork() = default;
  explicit BackgroundWork(std::function<void()> job);
  BackgroundWork(BackgroundWork&& other) noexcept = default;
  BackgroundWork& operator=(BackgroundWork&& other) noexcept;
  ~BackgroundWork();
  BackgroundWork(const BackgroundWork&) = delete;
  BackgroundWork& operator=(const BackgroundWork&) = delete;

  void Wait();
  bool Started() const { return batch_ != nullptr; }

  struct Batch;

 private:
  std::shared_ptr<Batch> batch_;
};

}  // namespace kv
