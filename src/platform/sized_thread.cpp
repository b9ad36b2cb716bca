/*
 * Starts a pthread with a chosen stack size and ties it to a movable handle that joins it. The
 * entry and context travel in a heap block, which belongs to the new thread only once
 * pthread_create has succeeded; until then the starter frees it.
 */
#include "platform/sized_thread.h"

#include <pthread.h>

#include <type_traits>

namespace tavelu::platform {

namespace {

// The handle is stored as a 64-bit integer, so the casts to and from pthread_t must lose nothing.
static_assert(std::is_integral_v<pthread_t> && sizeof(pthread_t) <= sizeof(std::uint64_t));

struct Start {
  void (*entry)(void*);
  void* context;
};

void* run_start(void* raw) {
  const std::unique_ptr<Start> start(static_cast<Start*>(raw));
  start->entry(start->context);
  return nullptr;
}

}  // namespace

SizedThread::SizedThread(SizedThread&& other) noexcept
    : handle_(std::exchange(other.handle_, 0)), started_(std::exchange(other.started_, false)) {}

SizedThread& SizedThread::operator=(SizedThread&& other) noexcept {
  if (this != &other) {
    // Overwriting the handle would leave the old thread impossible to join, so this waits for it
    // to end first.
    join();
    handle_ = std::exchange(other.handle_, 0);
    started_ = std::exchange(other.started_, false);
  }
  return *this;
}

SizedThread::~SizedThread() { join(); }

void SizedThread::join() {
  if (!started_) return;
  ::pthread_join(static_cast<pthread_t>(handle_), nullptr);
  started_ = false;
}

Result<SizedThread, IoError> start_thread_with_stack(std::size_t stack_bytes, void (*entry)(void*), void* context) {
  pthread_attr_t attributes;
  if (const int error = ::pthread_attr_init(&attributes); error != 0) return fail(IoError::from_errno(error));
  auto start = std::make_unique<Start>(Start{entry, context});
  pthread_t thread{};
  int error = ::pthread_attr_setstacksize(&attributes, stack_bytes);
  if (error == 0) error = ::pthread_create(&thread, &attributes, run_start, start.get());
  ::pthread_attr_destroy(&attributes);
  if (error != 0) return fail(IoError::from_errno(error));
  (void)start.release();
  // The block is the thread's from here on and may already be freed.
  SizedThread made;
  made.handle_ = static_cast<std::uint64_t>(thread);
  made.started_ = true;
  return made;
}

}  // namespace tavelu::platform
