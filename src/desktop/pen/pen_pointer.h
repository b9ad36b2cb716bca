#pragma once
// Drained pen samples into the painting session, as the canvas will hand
// them over: window pixels placed on the document, the phases the session
// knows (hover and leave only move the brush cursor), the pressure, time
// and eraser as sampled. Until the canvas tab owns the view, the placement
// is given by the caller.

#include <optional>
#include <span>

#include "application/session/pointer.h"
#include "common/result.h"
#include "desktop/pen/pen_sample.h"

namespace tavelu::application {
struct PaintingSession;
}

namespace tavelu::desktop {

// document = (window - origin) / zoom.
struct PenPlacement {
  float origin_x = 0.0f;
  float origin_y = 0.0f;
  float zoom = 1.0f;
};

std::optional<application::Pointer> pen_pointer(const PenSample& sample, const PenPlacement& placement);

// Every sample in order, as the pointer operation would take it; answers
// the first refusal (the later samples still go, so a cancel or up is
// never lost to an earlier failure).
Status deliver_pen_samples(application::PaintingSession& session, std::span<const PenSample> samples,
                           const PenPlacement& placement);

}  // namespace tavelu::desktop
