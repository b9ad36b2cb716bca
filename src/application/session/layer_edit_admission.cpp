#include "application/session/layer_edit_admission.h"

namespace tavelu::application {

LayerEdit layer_edit_for(plugins::PixelAccess access) {
  switch (access) {
    case plugins::PixelAccess::none: return LayerEdit::none;
    case plugins::PixelAccess::pixels: return LayerEdit::pixels;
    case plugins::PixelAccess::geometry: return LayerEdit::transform;
  }
  return LayerEdit::transform;
}

Status check_layer_edit_admission(const engine::Document& document, LayerEdit edit, std::uint64_t layer) {
  if (edit == LayerEdit::none) return {};
  if (document.masks.state.target.kind == engine::PaintTarget::Kind::kMask)
    return fail(new_action_error("mask_target_pending",
                                 "This operation edits layer pixels. Select Pixels before continuing."));
  if (edit == LayerEdit::transform && !document.masks.state.items.empty())
    return fail(new_action_error(
        "mask_editing_pending",
        "This operation requires mask-aware editing support; the document and raster masks are unchanged"));
  if (layer >= document.layers.records.size()) return {};
  const engine::LayerRecord& record = document.layers.records[layer];
  if (record.pixel_locked) return fail(new_action_error("pixel_locked", "Unlock layer pixels before editing them"));
  if (edit == LayerEdit::transform && record.position_locked)
    return fail(new_action_error("position_locked", "Unlock layer position before transforming its pixels"));
  return {};
}

}  // namespace tavelu::application
