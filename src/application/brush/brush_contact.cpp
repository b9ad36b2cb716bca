/*
 * Answers whether a contact or history group is still open, and finishes an active contact on
 * request.
 */
#include "application/brush/brush_contact.h"

#include "application/session/painting_contact.h"
#include "application/session/painting_session.h"

namespace tavelu::application {

bool brush_session_idle(const PaintingSession& session) {
  return session.contact.idle() && !session.document.history.open_group;
}

bool input_boundary_pending(const PaintingSession& session) {
  // True for the state in between: the contact is no longer active but not yet idle.
  return !session.contact.active() && !session.contact.idle();
}

Status end_open_contact(PaintingSession& session) {
  // Having no active contact counts as success.
  if (!session.contact.active()) return {};
  auto ended = finish_active_contact(session, contact_end_is_journalled(session));
  if (!ended.ok()) return fail(std::move(ended).error());
  return {};
}

}  // namespace tavelu::application
