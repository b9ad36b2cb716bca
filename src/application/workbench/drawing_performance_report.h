#pragma once
// The drawing-performance report of the window state: the session's
// cumulative counters of tool input, pen queues, display refresh and replay
// recording, read live each time (asking resets nothing).

#include "application/session/contact.h"
#include "common/json/json.h"

namespace tavelu::application {

struct PaintingSession;

// {"count", "total_us", "max_us", "over_8ms"}.
json::Value timing_stats_to_json(const InputTiming& timing);
json::Value drawing_performance_report(const PaintingSession& session);

}  // namespace tavelu::application
