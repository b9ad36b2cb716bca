#pragma once
// The thread that owns the session answers the local action service's
// requests: the catalog listing, and each dispatched action through the
// executor, as a call of no desktop panel.

#include <chrono>
#include <cstddef>

#include "application/session/painting_session.h"
#include "automation/queued_request.h"
#include "common/json/json.h"

namespace tavelu::automation {

// At most this many requests are answered in one frame; the rest wait.
inline constexpr std::size_t requests_per_frame = 64;

// Takes queued requests without waiting and answers each once: one taken
// after its deadline with "expired" / "Request expired before execution",
// without running it. Returns how many were taken.
std::size_t answer_queued_requests(application::PaintingSession& session, RequestReceiver& requests,
                                   std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

// One entry per registered action in id order: {id, title, inputSchema,
// outputSchema, readOnly, owner}.
json::Value catalog_listing(const application::PaintingSession& session);

}  // namespace tavelu::automation
