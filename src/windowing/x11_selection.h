#pragma once
// The CLIPBOARD selection on X11: a hidden window on a connection of its
// own (so GLFW's event loop is never touched), serviced by a small thread
// that answers other programs' requests (TARGETS, TIMESTAMP and the offered
// targets, INCR for answers larger than one chunk) and carries out this
// program's requests (with INCR for large answers). The calls wait for the
// thread at most the reply time-out.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "common/result.h"
#include "windowing/selection_transport.h"

namespace tavelu::windowing {

struct X11SelectionOptions {
  std::string display;  // empty: $DISPLAY
  std::chrono::milliseconds reply_timeout{3000};
  // Answers larger than this go in INCR chunks of this size (at most what
  // one request may carry).
  std::size_t chunk_size = std::size_t{256} * 1024;
};

// Fails with a message when the server cannot be reached.
Result<std::unique_ptr<SelectionTransport>, std::string> open_x11_selection(const X11SelectionOptions& options = {});

}  // namespace tavelu::windowing
