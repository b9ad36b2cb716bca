#pragma once
// Requests left for the desktop frame: which runtime carries them out, the
// room check its producers make first, and the push that keeps at most 128
// waiting (a headless session, which nobody drains, keeps the newest).

#include <string_view>

#include "common/json/json.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

bool is_desktop(const PaintingSession& session);
// "queued" on the desktop, else "presentation_unavailable".
std::string_view presentation_status(const PaintingSession& session);
// On the desktop, "presentation_queue_full" while 128 or more wait.
Status check_presentation_room(const PaintingSession& session);
void push_presentation_request(PaintingSession& session, json::Value request);

}  // namespace tavelu::application
