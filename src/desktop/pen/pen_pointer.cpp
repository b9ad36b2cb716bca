/*
 * Turns queued pen samples into the painting session's pointer events, one by one and in order.
 * Samples without a session phase are left out on the way.
 */
#include "desktop/pen/pen_pointer.h"

#include "application/session/painting_contact.h"
#include "application/session/painting_session.h"

namespace tavelu::desktop {

// With origin 100 and zoom 2, window x 300 becomes document x 100. The zoom must not be zero.
std::optional<application::Pointer> pen_pointer(const PenSample& sample, const PenPlacement& placement) {
  application::Pointer pointer;
  switch (sample.phase) {
    case PenPhase::down:
      pointer.phase = application::PointerPhase::down;
      break;
    case PenPhase::move:
      pointer.phase = application::PointerPhase::move;
      break;
    case PenPhase::up:
      pointer.phase = application::PointerPhase::up;
      break;
    case PenPhase::cancel:
      pointer.phase = application::PointerPhase::cancel;
      break;
    // The empty answer tells deliver_pen_samples to skip the sample; it is not an error.
    case PenPhase::hover:
    case PenPhase::leave:
      return std::nullopt;
  }
  pointer.x = (sample.x - placement.origin_x) / placement.zoom;
  pointer.y = (sample.y - placement.origin_y) / placement.zoom;
  pointer.pressure = sample.pressure;
  pointer.time = sample.time;
  pointer.pen = true;
  pointer.eraser = sample.eraser != 0;
  // The view position stays in window pixels, unaffected by origin and zoom.
  pointer.view_x = sample.x;
  pointer.view_y = sample.y;
  return pointer;
}

Status deliver_pen_samples(application::PaintingSession& session, std::span<const PenSample> samples,
                           const PenPlacement& placement) {
  Status first;
  for (const PenSample& sample : samples) {
    const auto pointer = pen_pointer(sample, placement);
    if (!pointer) continue;
    // The journalling question is asked anew for each sample, as earlier ones in the batch may
    // have changed the session.
    Status sent = application::handle_pointer_event(session, *pointer,
                                                    application::contact_end_is_journalled(session), false);
    if (!sent.ok() && first.ok()) first = std::move(sent);
  }
  return first;
}

}  // namespace tavelu::desktop
