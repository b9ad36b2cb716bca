/*
 * Makes the panel's decisions from state and facts passed in, without drawing. An edit flows
 * through track_transform_change, which stamps the time that transform_preview_due measures from,
 * so tracking has to run first for a new edit to get its full quiet time.
 */
#include "desktop/transform/transform_panel_logic.h"

#include <chrono>

#include "desktop/requests/dialog_states.h"

namespace tavelu::desktop {

std::string_view shown_preview_notice(std::string_view notice) {
  return notice == preview_memory_notice ? preview_unavailable_notice : notice;
}

ScalePercent locked_scale_percent(double old_scale_x, double old_scale_y, ScalePercent edited, bool lock) {
  // Old scales are factors and the fields percents: from 0.5 and 1.0, an X edited to 100 differs
  // from 50 and gives Y 1.0 * 100 / 0.5 = 200. X wins when both changed; a zero old scale has no
  // ratio to carry.
  if (!lock) return edited;
  const bool x_changed = edited.x != old_scale_x * 100.0;
  const bool y_changed = edited.y != old_scale_y * 100.0;
  if (x_changed && old_scale_x != 0)
    edited.y = old_scale_y * edited.x / old_scale_x;
  else if (y_changed && old_scale_y != 0)
    edited.x = old_scale_x * edited.y / old_scale_y;
  return edited;
}

bool transform_apply_allowed(const ApplyFacts& facts, const engine::TransformParameters& parameters,
                             const engine::SourceBounds& bounds) {
  if (facts.document_changed || facts.stroke_or_pan || !facts.target_ready || facts.panel_message) return false;
  auto matrix = engine::projective_matrix_from_parameters(parameters, bounds);
  return matrix.ok() && !engine::is_positive_identity_multiple(matrix->matrix);
}

PreviewDue transform_preview_due(const FreeTransformState& state, const PreviewFacts& facts, ui::Instant now) {
  PreviewDue due;
  if (!state.preview_enabled || !state.target_ready || facts.document_changed || facts.stroke_or_pan ||
      facts.dragging || state.handle_drag)
    return due;
  if (state.previewed_parameters && *state.previewed_parameters == state.parameters) return due;
  const auto since = now - state.changed_at;
  if (since < transform_preview_quiet) {
    // Rounded up, so 0.4 ms left waits 1 ms rather than 0 and the quiet time is over on waking.
    due.wait = std::chrono::ceil<ui::Milliseconds>(transform_preview_quiet - since);
    return due;
  }
  due.render = true;
  return due;
}

void track_transform_change(FreeTransformState& state, ui::Instant now) {
  if (state.parameters == state.parameter_snapshot) return;
  state.parameter_snapshot = state.parameters;
  state.changed_at = now;
  state.previewed_parameters.reset();
  if (state.target_ready) state.panel_message.clear();
}

}  // namespace tavelu::desktop
