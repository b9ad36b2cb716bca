/*
 * Builds the JSON in which mask answers describe a document's raster masks. build_raster_mask_json
 * reads the mask state, the canvas size and the bound backend without changing them, and
 * build_mask_action_result nests that object under raster_masks. Samples are left out, so the list
 * grows with the number of masks and not with the canvas.
 */
#include "application/masks/raster_mask_json.h"

#include <utility>

#include "engine/forms/raster_masks.h"
#include "engine/native_backend.h"

namespace tavelu::application {

namespace {

// The tagged forms hold numbers and fixed names only, so writing cannot fail.
template <typename R>
json::Value form_value(const R& record) {
  // Null takes the place of a record the writer refuses, so the rest of the answer is still built.
  auto written = engine::write_value(record);
  return written.ok() ? std::move(written).value() : json::Value(nullptr);
}

}  // namespace

json::Value build_raster_mask_json(const engine::Document& document) {
  const engine::MaskState& state = document.masks.state;
  json::Value items = json::Value::array();
  for (const engine::MaskMetadata& mask : state.items)
    items.push_back(json::Value{{"id", mask.id},
                                {"owner", form_value(mask.owner)},
                                {"enabled", mask.enabled},
                                {"linked", mask.linked},
                                {"density", mask.density},
                                {"feather_radius_px", mask.feather_radius_px}});
  // A borrowed pointer that may be null: with no backend bound, both capabilities read false and
  // the query still answers.
  const engine::NativeBackend* backend = document.compositing.backend.get();
  return json::Value{{"version", state.version},
                     {"items", std::move(items)},
                     {"target", form_value(state.target)},
                     {"width", document.width},
                     {"height", document.height},
                     {"next_id", state.next_id},
                     {"capabilities", json::Value{{"composition", backend != nullptr && backend->has_mask_coverage()},
                                                  {"effects", backend != nullptr && backend->has_mask_effects()}}},
                     {"limits", json::Value{{"count", engine::kMaxRasterMasks},
                                            {"logical_bytes", engine::kMaskSampleBudget},
                                            {"feather_radius_px", engine::kMaxMaskFeatherRadius}}}};
}

// Call it after the edit is done, since it describes the document as it stands at that moment.
json::Value build_mask_action_result(const engine::Document& document, std::optional<std::uint64_t> mask_id) {
  json::Value result{{"raster_masks", build_raster_mask_json(document)}};
  if (mask_id) result["mask_id"] = *mask_id;
  return result;
}

}  // namespace tavelu::application
