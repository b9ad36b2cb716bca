#pragma once
// Time and repaints as the toolkit sees them. Frames are drawn only when
// something changed or a repaint was asked for, so every wait that spans
// frames ("ask for a frame after 150 ms") is a repaint request with a
// deadline; the window system sleeps until the earliest one. The clock is an
// interface so that tests move time by hand.

#include <chrono>
#include <optional>
#include <vector>

namespace tavelu::ui {

using Instant = std::chrono::steady_clock::time_point;
using Milliseconds = std::chrono::milliseconds;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Instant now() const = 0;
};

class SteadyClock final : public Clock {
 public:
  Instant now() const override { return std::chrono::steady_clock::now(); }
};

// Repaint requests of one window, on the GUI thread.
class RepaintRequests {
 public:
  virtual ~RepaintRequests() = default;
  // Another frame as soon as the current one is done.
  virtual void request_repaint() = 0;
  // A frame once `delay` has passed (sooner when something else wakes it).
  virtual void request_repaint_after(Milliseconds delay) = 0;
};

// Wakes the GUI thread's event wait; callable from any thread.
class Waker {
 public:
  virtual ~Waker() = default;
  virtual void wake() = 0;
};

// A widget that waits on time asks for a frame: the one after this one
// while it animates, or one `delay` from now (a tooltip shown after a
// pause). The window system takes the earliest ask once the frame is
// drawn. GUI thread only.
void request_animation_frame();
void request_frame_after(Milliseconds delay);
std::optional<Milliseconds> take_frame_request();

// When one window next wants a frame: pure bookkeeping, shared by the real
// loop and the tests. Only the earliest deadline is kept: the frame it
// brings runs every part of the window again, and a part that still waits
// asks anew from there, so a wait that ends asks for nothing more.
class RepaintTimers {
 public:
  void request_at(Instant when);
  // True when the deadline is at or before `now`; it is then cleared.
  bool take_due(Instant now);
  bool due(Instant now) const;
  std::optional<Instant> next() const { return deadline_; }
  bool empty() const { return !deadline_; }

 private:
  std::optional<Instant> deadline_;
};

// RepaintRequests over a RepaintTimers and a clock.
class TimedRepaints final : public RepaintRequests {
 public:
  explicit TimedRepaints(const Clock& clock) : clock_(clock) {}
  void request_repaint() override { timers_.request_at(clock_.now()); }
  void request_repaint_after(Milliseconds delay) override { timers_.request_at(clock_.now() + delay); }
  RepaintTimers& timers() { return timers_; }
  const RepaintTimers& timers() const { return timers_; }

 private:
  const Clock& clock_;
  RepaintTimers timers_;
};

}  // namespace tavelu::ui
