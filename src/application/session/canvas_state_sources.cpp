#include "application/session/canvas_state_sources.h"

#include "application/session/painting_session.h"
#include "engine/forms/stored_transform.h"

namespace tavelu::application {

namespace {

constexpr std::string_view selection_options_entry = "selection.options";

json::Value mask_owner_json(const engine::MaskOwner& owner) {
  static constexpr std::string_view kinds[] = {"layer", "group", "adjustment"};
  return json::Value{{"kind", kinds[static_cast<std::size_t>(owner.kind)]}, {"id", owner.id}};
}

json::Value paint_target_json(const engine::PaintTarget& target) {
  if (target.kind == engine::PaintTarget::Kind::kMask) return json::Value{{"kind", "mask"}, {"id", target.mask_id}};
  return json::Value{{"kind", "layer_pixels"}};
}

}  // namespace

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

json::Value describe_transform_availability(const engine::Document& document) {
  if (!document.last_transform) return json::Value{{"available", false}};
  auto written = engine::write_value(*document.last_transform);
  json::Value out = written.ok() ? std::move(written).value() : json::Value::object();
  const auto& row = document.last_transform->denominator;
  out["denominator"] = json::Value::array({row[0], row[1], row[2]});
  out["available"] = true;
  return out;
}

configuration::SelectionSampling current_selection_options(const PaintingSession& session) {
  const auto entry = session.state_entries.find(selection_options_entry);
  if (entry != session.state_entries.end()) {
    auto read = configuration::selection_sampling_from_value(entry->second);
    if (read.ok()) return *read;
  }
  return session.selection_defaults;
}

}  // namespace tavelu::application
