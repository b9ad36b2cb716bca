#pragma once
// What the brush and preset operations ask of the pen: whether the session
// is idle, whether a released desktop contact still waits to be handled,
// and how an open contact is ended before the brush changes under it.

#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

// No open contact, no released contact waiting for the frame and no open
// layer history group.
bool brush_session_idle(const PaintingSession& session);
// No contact is open, but the last one's end has not been handled yet.
bool input_boundary_pending(const PaintingSession& session);
// An open contact gets an up at its last sample; the failure of that event.
Status end_open_contact(PaintingSession& session);

}  // namespace tavelu::application
