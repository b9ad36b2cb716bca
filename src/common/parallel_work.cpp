#include "common/parallel_work.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace tavelu {

struct WorkGroup::State {
  std::mutex mutex;
  std::condition_variable done;
  std::size_t pending = 0;
};

namespace {

// More threads than this gain little on the pieces we hand out.
constexpr std::size_t kMostThreads = 8;

thread_local bool in_piece = false;

// The processors this process may run on: a process held to a few of them
// (taskset, a container's CPU set) gains nothing from more threads, and
// its pieces would wait on one another's time slices.
std::size_t usable_processors() {
#if defined(__linux__)
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
    return static_cast<std::size_t>(CPU_COUNT(&allowed));
#endif
  return std::max<std::size_t>(1, std::thread::hardware_concurrency());
}

struct Task {
  std::function<void()> piece;
  std::shared_ptr<WorkGroup::State> group;
};

class Pool {
 public:
  Pool() {
    const std::size_t width = std::min(usable_processors(), kMostThreads);
    for (std::size_t i = 1; i < width; ++i) std::thread([this] { serve(); }).detach();
    width_ = width;
  }

  std::size_t width() const { return width_; }

  // `urgent`: ahead of what is queued (pieces someone is waiting for now).
  void push(Task task, bool urgent = false) {
    {
      const std::lock_guard lock(mutex_);
      if (urgent) {
        queue_.push_front(std::move(task));
      } else {
        queue_.push_back(std::move(task));
      }
    }
    wake_.notify_one();
  }

  // Runs one queued piece on this thread; false when none was queued.
  bool help() {
    Task task;
    {
      const std::lock_guard lock(mutex_);
      if (queue_.empty()) return false;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    execute(task);
    return true;
  }

 private:
  static void execute(Task& task) {
    const bool outer = in_piece;
    in_piece = true;
    task.piece();
    in_piece = outer;
    if (task.group == nullptr) return;
    std::size_t left = 0;
    {
      const std::lock_guard lock(task.group->mutex);
      left = --task.group->pending;
    }
    if (left == 0) task.group->done.notify_all();
  }

  [[noreturn]] void serve() {
    for (;;) {
      Task task;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return !queue_.empty(); });
        task = std::move(queue_.front());
        queue_.pop_front();
      }
      execute(task);
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> queue_;
  std::size_t width_ = 1;
};

// Never destroyed: a thread still running at exit may hand it work.
Pool& pool() {
  static Pool* const shared = new Pool;
  return *shared;
}

}  // namespace

std::size_t parallel_width() { return pool().width(); }

bool run_one_waiting_piece() { return pool().help(); }

WorkGroup::WorkGroup() : state_(std::make_shared<State>()) {}

WorkGroup::~WorkGroup() { wait(); }

void WorkGroup::run(std::function<void()> piece) {
  if (in_piece || pool().width() == 1) {
    piece();
    return;
  }
  {
    const std::lock_guard lock(state_->mutex);
    ++state_->pending;
  }
  pool().push(Task{std::move(piece), state_});
}

void WorkGroup::wait() {
  for (;;) {
    {
      const std::lock_guard lock(state_->mutex);
      if (state_->pending == 0) return;
    }
    if (pool().help()) continue;
    std::unique_lock lock(state_->mutex);
    state_->done.wait(lock, [this] { return state_->pending == 0; });
    return;
  }
}

void run_in_parallel(std::size_t count, const std::function<void(std::size_t)>& body) {
  if (count == 0) return;
  if (count == 1 || in_piece || pool().width() == 1) {
    for (std::size_t i = 0; i < count; ++i) body(i);
    return;
  }
  // Each runner takes the next index until none is left; a helper that
  // starts after that touches nothing, so the caller waits only for the
  // indices, not for its helpers to be scheduled.
  struct Shared {
    const std::function<void(std::size_t)>* body;
    std::size_t count;
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable all_done;
    std::size_t done = 0;
  };
  auto shared = std::make_shared<Shared>();
  shared->body = &body;
  shared->count = count;
  const auto runner = [](Shared& s) {
    std::size_t ran = 0;
    for (std::size_t i = s.next.fetch_add(1); i < s.count; i = s.next.fetch_add(1)) {
      (*s.body)(i);
      ++ran;
    }
    if (ran == 0) return;
    std::size_t done = 0;
    {
      const std::lock_guard lock(s.mutex);
      done = s.done += ran;
    }
    if (done == s.count) s.all_done.notify_all();
  };
  const std::size_t helpers = std::min(count, pool().width()) - 1;
  for (std::size_t h = 0; h < helpers; ++h) pool().push(Task{[shared, runner] { runner(*shared); }, nullptr}, true);
  const bool outer = in_piece;
  in_piece = true;
  runner(*shared);
  in_piece = outer;
  std::unique_lock lock(shared->mutex);
  shared->all_done.wait(lock, [&] { return shared->done == count; });
}

}  // namespace tavelu
