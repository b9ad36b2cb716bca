/*
 * Tells desktop sessions from others by client name and manages their queue of presentation
 * requests.
 */
#include "application/workbench/presentation.h"

#include <utility>

#include "application/session/painting_session.h"

namespace tavelu::application {

bool is_desktop(const PaintingSession& session) { return session.client_name == desktop_client; }

std::string_view presentation_status(const PaintingSession& session) {
  return is_desktop(session) ? "queued" : "presentation_unavailable";
}

// A session that is not the desktop passes even when full, because push_presentation_request makes
// room by dropping old requests.
Status check_presentation_room(const PaintingSession& session) {
  if (is_desktop(session) && session.presentation.size() >= presentation_queue_capacity)
    return fail(new_action_error("presentation_queue_full", "Wait for queued presentation commands before retrying"));
  return {};
}

void push_presentation_request(PaintingSession& session, json::Value request) {
  // Pushed first and trimmed after, so the new request survives: with 128 waiting, it is the
  // oldest that goes.
  session.presentation.push_unbounded(std::move(request));
  session.presentation.keep_newest(presentation_queue_capacity);
}

}  // namespace tavelu::application
