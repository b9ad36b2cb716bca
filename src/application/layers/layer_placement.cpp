// Adding a layer where it is asked for, and setting a layer's properties.

#include <algorithm>
#include <cmath>
#include <utility>

#include "application/layers/layer_arguments.h"
#include "application/layers/layer_operations.h"
#include "application/layers/layer_results.h"
#include "application/session/painting_contact.h"
#include "application/session/painting_session.h"
#include "application/workbench/sampling_state.h"
#include "engine/composition/capabilities.h"
#include "engine/document/document.h"
#include "engine/edits/candidate_layers.h"
#include "engine/edits/layer_properties.h"
#include "engine/edits/layer_selection.h"
#include "engine/edits/new_layer.h"

namespace tavelu::application {

namespace {

// Tested before args is indexed, so a key is read only when it exists. A null member counts as
// present.
bool has_member(const json::Value& args, std::string_view key) { return args.is_object() && args.contains(key); }

}  // namespace

// Places the new layer in two stages, a plan and its application. Each refusal returns before the
// contact is finished and the plan applied, so a rejected request does not cut a stroke short.
Result<json::Value> add_layer(PaintingSession& session, const json::Value& args) {
  engine::Document& document = session.document;
  engine::NewLayerPlacement placement;
  // The active layer is turned into its id, so both ways of asking for a place below share the
  // checks that follow. If both are given, below_active wins.
  if (read_bool_member(args, "below_active") == true) {
    placement.below_layer_id = document.layers.records[document.layers.active].id;
  } else if (const auto below = read_u32_member(args, "below_layer_id")) {
    placement.below_layer_id = *below;
  }
  const bool pin_line_art = read_bool_member(args, "pin_line_art") == true;
  if (placement.below_layer_id) {
    // A place below a given layer needs an idle session. A plain add is allowed during a contact,
    // which is finished further down.
    if (!session_is_idle(session))
      return fail(stroke_active_error("Finish the current contact before adding a layer below"));
    if (!engine::layer_index_of(document, *placement.below_layer_id))
      return fail(invalid_layer_error("Layer ID does not exist"));
  }
  if (const auto parent = read_u32_member(args, "parent_id")) {
    placement.parent_id = *parent;
    // Parent 0 goes to the plan without a group lookup. For other ids only the success of the
    // lookup matters; the listed layers are not used.
    if (*parent != 0) {
      auto listed = engine::collect_group_layer_ids(document, *parent);
      if (!listed.ok()) return fail(invalid_group_error(std::move(listed).error()));
    }
  }
  auto plan = engine::plan_new_layer(document, placement);
  if (!plan.ok()) return fail(layer_limit_error(std::move(plan).error()));
  // Asked of the plan rather than the document, so pinning is refused while the layer does not yet
  // exist.
  if (pin_line_art && !engine::plan_renders_new_layer(*plan))
    return fail(new_action_error("layer_not_rendered",
                                 "Show the line art group and use the linked layer stack before adding flats."));
  finish_active_contact_quietly(session);
  engine::apply_new_layer_plan(document, std::move(plan).value());
  if (pin_line_art && placement.below_layer_id) set_painting_reference_state(session, *placement.below_layer_id);
  // Read again after the plan is applied, because the active index from before may no longer be
  // the right one.
  const std::uint64_t active = document.layers.active;
  return json::Value{{"active_layer", active}, {"layer_id", document.layers.records[active].id}};
}

// Starts from the layer's current properties, overlays the members that were given and hands the
// engine the complete set. A member of the wrong type is treated as not given, but a string that
// names no known blend mode or label fails the action.
Result<json::Value> set_layer_properties_action(PaintingSession& session, const json::Value& args) {
  engine::Document& document = session.document;
  auto target = resolve_target_layer_index(args, document);
  if (!target.ok()) return fail(std::move(target).error());
  const std::uint64_t index = *target;
  std::optional<std::uint32_t> blend_mode;
  if (has_member(args, "blend_mode") && args["blend_mode"].is_string()) {
    auto mode = read_blend_mode_value(args["blend_mode"]);
    if (!mode.ok()) return fail(std::move(mode).error());
    auto supported = engine::check_blend_mode_supported(document.compositing.backend.get(), *mode);
    if (!supported.ok()) return fail(make_action_error("blend_mode_unavailable", std::move(supported).error()));
    blend_mode = *mode;
  }
  if (index >= document.layers.rasters.size()) return fail(invalid_layer_error("Layer does not exist"));
  // Mere presence of one of these three is enough to require an idle session, even if its value is
  // later ignored or changes nothing. Visibility, opacity, blend mode and alpha lock do not ask
  // for that.
  if ((has_member(args, "pixel_locked") || has_member(args, "position_locked") || has_member(args, "color_label")) &&
      !session_is_idle(session))
    return fail(stroke_active_error("Finish the current contact before changing layer organization"));

  engine::LayerProperties values = engine::current_layer_properties(document, index);
  values.visible = read_bool_member(args, "visible").value_or(values.visible);
  if (has_member(args, "opacity") && args["opacity"].is_number()) {
    // Maps 0..1 to a byte, halves rounding away from zero: 0.5 gives 127.5 and so 128.
    // Out-of-range input is clamped, 1.5 to 255 and -0.2 to 0. A number so large that the product
    // becomes infinite leaves the opacity as it was.
    const double byte = std::round(args["opacity"].get<double>() * 255.0);
    if (std::isfinite(byte)) values.opacity = static_cast<std::uint8_t>(std::clamp(byte, 0.0, 255.0));
  }
  if (blend_mode) values.blend_mode = *blend_mode;
  values.alpha_locked = read_bool_member(args, "alpha_locked").value_or(values.alpha_locked);
  values.pixel_locked = read_bool_member(args, "pixel_locked").value_or(values.pixel_locked);
  values.position_locked = read_bool_member(args, "position_locked").value_or(values.position_locked);
  if (has_member(args, "color_label") && args["color_label"].is_string()) {
    auto label = read_color_label_value(args["color_label"]);
    if (!label.ok()) return fail(std::move(label).error());
    values.color_label = *label;
  }
  // A contact ends once the edit's checks have passed.
  auto applied = engine::set_layer_properties(document, index, values, finish_contact_before_change(session));
  if (!applied.ok()) return fail(layer_properties_error(std::move(applied).error()));
  return canvas_state_with(session);
}

}  // namespace tavelu::application
