#pragma once
// A thread with a stack of a chosen size, which std::thread cannot ask for.
// A thread still running when its handle goes is joined.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "common/action_error.h"
#include "common/result.h"

namespace tavelu::platform {

class SizedThread {
 public:
  SizedThread() = default;
  SizedThread(const SizedThread&) = delete;
  SizedThread& operator=(const SizedThread&) = delete;
  SizedThread(SizedThread&& other) noexcept;
  SizedThread& operator=(SizedThread&& other) noexcept;
  ~SizedThread();

  bool joinable() const { return started_; }
  void join();

 private:
  friend Result<SizedThread, IoError> start_thread_with_stack(std::size_t, void (*)(void*), void*);
  std::uint64_t handle_ = 0;
  bool started_ = false;
};

// Runs `entry(context)` on a new thread whose stack is `stack_bytes` long.
Result<SizedThread, IoError> start_thread_with_stack(std::size_t stack_bytes, void (*entry)(void*), void* context);

// The same for any callable; the thread owns it.
template <typename Body>
Result<SizedThread, IoError> start_sized_thread(std::size_t stack_bytes, Body body) {
  auto held = std::make_unique<Body>(std::move(body));
  auto started = start_thread_with_stack(
      stack_bytes,
      [](void* context) {
        const std::unique_ptr<Body> owned(static_cast<Body*>(context));
        (*owned)();
      },
      held.get());
  if (started.ok()) (void)held.release();
  return started;
}

}  // namespace tavelu::platform
