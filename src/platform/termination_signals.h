#pragma once
// SIGTERM and SIGINT taken by a thread of their own instead of ending the
// process where it stands, so that a program can end as a close of its
// window would: its files written, its endpoint withdrawn.

#include <functional>
#include <memory>
#include <string>

#include "common/result.h"

namespace tavelu::platform {

class TerminationSignals {
 public:
  // Blocks both signals in the calling thread, which threads started later
  // inherit (so call it before any other thread starts), and starts the
  // thread that takes them ("tavelu-signals"); `on_signal` runs there once
  // for each signal taken. A failure says why; the signals then end the
  // process as before.
  static Result<std::unique_ptr<TerminationSignals>, std::string> start(std::function<void()> on_signal);

  // Stops and joins the thread; the signals stay blocked, so one that comes
  // later waits unanswered until the process ends.
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  struct State;

 private:
  explicit TerminationSignals(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace tavelu::platform
