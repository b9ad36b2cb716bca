#pragma once
// A few shared worker threads for work split into independent pieces
// (compressing blocks, choosing row filters). What the pieces compute must
// not depend on which thread runs them or how many there are: callers cut
// their work by its content, never by the worker count.

#include <cstddef>
#include <functional>
#include <memory>

namespace tavelu {

// Threads that may run pieces at once, the caller's included (at least 1).
std::size_t parallel_width();

// Runs body(0) .. body(count - 1), on the workers and the calling thread,
// and returns when every one has run. Called from a piece, it runs them all
// on that thread.
void run_in_parallel(std::size_t count, const std::function<void(std::size_t)>& body);

// Runs the oldest piece waiting for a worker, of whatever group, on this
// thread; false when none was waiting. For a caller that would otherwise
// sleep until some piece is done.
bool run_one_waiting_piece();

// Pieces handed over one at a time; wait() returns once every piece handed
// to this group has run, running queued pieces on the caller meanwhile.
// The destructor waits too.
class WorkGroup {
 public:
  WorkGroup();
  ~WorkGroup();
  WorkGroup(const WorkGroup&) = delete;
  WorkGroup& operator=(const WorkGroup&) = delete;

  void run(std::function<void()> piece);
  void wait();

  // What the workers count down; opaque outside the pool.
  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace tavelu
