#pragma once
// What the Free Transform window decides without drawing: the scale fields
// under the aspect lock, whether Apply may run, the preview notice as it is
// shown, whether a settled change is due for its preview (150 ms after the
// last change, never during a handle drag), and the change tracking.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/text_key.h"
#include "engine/transform/transform_parameters.h"
#include "ui/frame_clock.h"

namespace tavelu::desktop {

struct FreeTransformState;

inline constexpr ui::Milliseconds transform_preview_quiet{150};

inline constexpr std::string_view preview_memory_notice =
    "Transform preview exceeds its separate composite or mask-effect memory limit; disable Preview to apply";
inline constexpr std::string_view preview_unavailable_notice = tr_key(
    "Preview is unavailable for this document. Turn off Preview to apply the transform.");

// The notice as the panel shows it.
std::string_view shown_preview_notice(std::string_view notice);

struct ScalePercent {
  double x = 100;
  double y = 100;
};
// The two percent fields after this frame's edits: with the lock, an edited
// X carries Y along in the old ratio (else an edited Y carries X).
ScalePercent locked_scale_percent(double old_scale_x, double old_scale_y, ScalePercent edited, bool lock);

struct ApplyFacts {
  bool document_changed = false;
  bool stroke_or_pan = false;
  bool target_ready = false;
  bool panel_message = false;
};
// Also refused for parameters the checks refuse and for a matrix that is
// the identity up to a positive factor.
bool transform_apply_allowed(const ApplyFacts& facts, const engine::TransformParameters& parameters,
                             const engine::SourceBounds& bounds);

struct PreviewFacts {
  bool document_changed = false;
  bool stroke_or_pan = false;
  bool dragging = false;
};
// Render now, wait (the time left before it may), or nothing to do.
struct PreviewDue {
  bool render = false;
  std::optional<ui::Milliseconds> wait;
};
PreviewDue transform_preview_due(const FreeTransformState& state, const PreviewFacts& facts, ui::Instant now);

// The parameters against their snapshot: a change restarts the quiet time
// and makes the preview stale.
void track_transform_change(FreeTransformState& state, ui::Instant now);

}  // namespace tavelu::desktop
