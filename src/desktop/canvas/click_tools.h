#pragma once
// The two click tools of the canvas: the magic wand and the fill, each one
// action whose arguments come from the options in force, and the combine
// mode the modifiers choose.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "application/workbench/sampling_state.h"
#include "common/json/json.h"
#include "configuration/selection_sampling.h"
#include "desktop/canvas/view_mapping.h"
#include "ui/input_events.h"

namespace tavelu::desktop {

// Shift+Alt "intersect", Shift "add", Alt "subtract", else the toolbox's.
std::string selection_combine_mode(ui::Modifiers modifiers, std::string_view toolbox_mode);

// The pixel of a document position: floor, negatives as 0.
std::uint64_t click_pixel(float coordinate);

// "selection.wand": x, y, mode, tolerance, contiguous, then
// sample_layer_id with a reference layer, else sample_merged.
json::Value wand_arguments(ViewPoint position, std::string_view mode, const configuration::SelectionSampling& options,
                           std::optional<std::uint64_t> reference_layer);

struct FillClick {
  ViewPoint position;
  // "#RRGGBB" as the session stores it.
  std::string color;
  float opacity = 1.0f;
  application::FillOptions options;
  std::optional<std::uint64_t> reference_layer;
  bool behind = false;
  bool follow_ends = false;
};

// "layer.fill": x, y, color, opacity (null when not finite), tolerance,
// contiguous, expand, feather; sample_layer_id or sample_merged only when
// true; behind when set; close_gap (and follow_ends) for a contiguous fill
// with a gap to close.
json::Value fill_arguments(const FillClick& click);

}  // namespace tavelu::desktop
