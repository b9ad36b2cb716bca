#include "application/session/canvas_state_sources.h"

#include "application/session/painting_session.h"

namespace tavelu::application {

namespace {

constexpr std::string_view movement_options_entry = "movement.options";

json::Value mask_owner_json(const engine::MaskOwner& owner) {
  static constexpr std::string_view kinds[] = {"layer", "group", "adjustment"};
  return json::Value{{"kind", kinds[static_cast<std::size_t>(owner.kind)]}, {"id", owner.id}};
}

json::Value paint_target_json(const engine::PaintTarget& target) {
  if (target.kind == engine::PaintTarget::Kind::kMask) return json::Value{{"kind", "mask"}, {"id", target.mask_id}};
  return json::Value{{"kind", "layer_pixels"}};
}

}  // namespace

json::Value build_group_tree_json(const engine::Document&) { return json::Value::object(); }

json::Value build_raster_mask_json(const engine::Document& document) {
  const engine::MaskState& state = document.masks.state;
  json::Value items = json::Value::array();
  for (const engine::MaskMetadata& mask : state.items)
    items.push_back(json::Value{{"id", mask.id},
                                {"owner", mask_owner_json(mask.owner)},
                                {"enabled", mask.enabled},
                                {"linked", mask.linked},
                                {"density", mask.density},
                                {"feather_radius_px", mask.feather_radius_px}});
  // No compositor binding reports mask coverage or effects to the engine yet.
  return json::Value{{"version", state.version},
                     {"items", std::move(items)},
                     {"target", paint_target_json(state.target)},
                     {"width", document.width},
                     {"height", document.height},
                     {"next_id", state.next_id},
                     {"capabilities", json::Value{{"composition", false}, {"effects", false}}},
                     {"limits", json::Value{{"count", engine::kMaxRasterMasks},
                                            {"logical_bytes", engine::kMaskSampleBudget},
                                            {"feather_radius_px", engine::kMaxMaskFeatherRadius}}}};
}

configuration::MovementPreferences current_movement_options(const PaintingSession& session) {
  json::Value overrides = json::Value::object();
  if (const auto entry = session.state_entries.find(movement_options_entry); entry != session.state_entries.end())
    overrides[std::string(movement_options_entry)] = entry->second;
  return configuration::resolve_movement_options(overrides, session.movement_defaults);
}

}  // namespace tavelu::application
