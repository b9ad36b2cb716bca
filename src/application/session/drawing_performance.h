#pragma once
// Where time goes while drawing, beside the tool and replay timings the
// contact keeps (contact.h): the desktop's input and pen-sample queue, the
// display refresh and the replay writer. Each part that measures adds to
// its counters; every sum saturates instead of wrapping.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "application/session/contact.h"

namespace tavelu::application {

inline std::uint64_t saturating_sum(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// Pen samples the desktop frame takes from the platform's queue.
struct InkCounters {
  InputTiming queue;
  std::uint64_t packets = 0;
  std::uint64_t discarded = 0;
  std::uint64_t missing_history = 0;
  // The most samples taken at once.
  std::uint32_t largest_batch = 0;
};

// Uploads of the damaged regions to the canvas texture.
struct DisplayCounters {
  InputTiming refresh;
  InputTiming compose;
  InputTiming convert_submit;
  std::uint64_t regions = 0;
  std::uint64_t full = 0;
  std::uint64_t pixels = 0;
  std::uint64_t largest_batch_pixels = 0;
  std::uint64_t render_errors = 0;
};

struct DrawingPerformance {
  InputTiming input_ui;
  InkCounters ink;
  DisplayCounters display;
  InputTiming replay_worker;
  InputTiming replay_wait;
};

}  // namespace tavelu::application
