/*
 * Draws a sample stroke from a cached entry and asks for a new picture only when a value that
 * shows in it has changed. draw_brush_preview finds the entry by brush_preview_key, compares its
 * values with the session's, requests a slot if they differ, then polls that slot until a texture
 * arrives. Until then it returns false and draws nothing.
 */
#include "desktop/panels/brush/brush_preview.h"

#include <algorithm>
#include <cmath>

#include <imgui_internal.h>

#include "desktop/app/app.h"
#include "plugins/registry/tool_definition.h"
#include "ui/widgets/widget_memory.h"

namespace tavelu::desktop {

ImGuiID brush_preview_key(const plugins::ToolDefinition* tool, std::string_view active_tool) {
  const std::string_view id = tool != nullptr ? std::string_view(tool->id) : active_tool;
  // Separate seeds keep the two kinds apart: the tool "a" and the current brush under active tool
  // "a" hash the same id but get different entries.
  const ImGuiID seed = ImHashStr(tool != nullptr ? "brush-preview-tool" : "brush-preview-current");
  return ImHashData(id.data(), id.size(), seed);
}

// A null tool or parameters that are not an object give an empty set, so every field counts in the
// comparison.
std::set<std::string, std::less<>> brush_preview_overridden(const plugins::ToolDefinition* tool) {
  std::set<std::string, std::less<>> keys;
  if (tool != nullptr && tool->parameters.is_object())
    for (const auto& [key, value] : tool->parameters.items()) keys.insert(key);
  return keys;
}

bool brush_preview_outdated(const engine::PresetParameters& cached, const engine::PresetParameters& current,
                            const std::set<std::string, std::less<>>& overridden) {
  bool outdated = false;
  // Names must match the keys of the tool's parameters exactly. A misspelt one would never be
  // found among the overridden keys, and a change the tool hides would still request a picture.
  const auto field = [&](std::string_view name, bool equal) {
    if (!equal && !overridden.contains(name)) outdated = true;
  };
  const engine::PresetParameters& a = cached;
  const engine::PresetParameters& b = current;
  field("radius", a.radius == b.radius);
  field("opacity", a.opacity == b.opacity);
  field("hardness", a.hardness == b.hardness);
  field("spacing", a.spacing == b.spacing);
  field("flow", a.flow == b.flow);
  field("opacity_mode", a.opacity_mode == b.opacity_mode);
  field("pressure_size", a.pressure_size == b.pressure_size);
  field("pressure_opacity", a.pressure_opacity == b.pressure_opacity);
  field("pressure_gamma", a.pressure_gamma == b.pressure_gamma);
  field("minimum_radius", a.minimum_radius == b.minimum_radius);
  field("minimum_opacity", a.minimum_opacity == b.minimum_opacity);
  field("stabilizer", a.stabilizer == b.stabilizer);
  field("adaptive_stabilizer", a.adaptive_stabilizer == b.adaptive_stabilizer);
  field("tip_shape", a.tip_shape == b.tip_shape);
  field("tip_angle", a.tip_angle == b.tip_angle);
  field("tip_roundness", a.tip_roundness == b.tip_roundness);
  field("tip_bitmap", a.tip_bitmap == b.tip_bitmap);
  field("texture", a.texture == b.texture);
  field("texture_scale", a.texture_scale == b.texture_scale);
  field("texture_depth", a.texture_depth == b.texture_depth);
  field("variation", a.variation == b.variation);
  // A tool that fixes the response either way fixes the curve too.
  if (!overridden.contains("pressure_gamma")) field("pressure_curve", a.pressure_curve == b.pressure_curve);
  return outdated;
}

PreviewPlace brush_preview_place(ImVec2 min, ImVec2 max) {
  const float width = max.x - min.x;
  const float height = max.y - min.y;
  // The height is the smaller of a quarter of the width and the full height. A 200 by 100
  // rectangle gives 200 by 50; 200 by 30 gives 120 by 30. A NaN quarter is caught first because
  // the min and max below would turn it into 0.
  const float quarter = width / 4;
  const float h = std::isnan(quarter) ? height : std::max(0.0f, std::min(quarter, height));
  const ImVec2 centre((min.x + max.x) / 2, (min.y + max.y) / 2);
  return {ImVec2(centre.x - 2 * h, centre.y - h / 2), ImVec2(centre.x + 2 * h, centre.y + h / 2)};
}

bool draw_brush_preview(App& app, const plugins::ToolDefinition* tool, ImVec2 min, ImVec2 max, ImU32 tint,
                        bool may_upload) {
  // The negated comparisons also reject NaN sizes. Leaving here for a clipped strip means previews
  // scrolled out of view ask for no picture.
  if (!(max.x > min.x) || !(max.y > min.y) || !ImGui::IsRectVisible(min, max)) return false;
  // A reference into widget memory, so assigning to it below is what carries the entry over to the
  // next frames.
  auto& entry = ui::widget_state<std::shared_ptr<BrushPreviewEntry>>(brush_preview_key(tool, app.session().selected_tool));
  StrokePreviews* previews = app.brush_panel.previews.get();
  if (may_upload) {
    const engine::Parameters& current = app.session().parameters;
    // Without may_upload this comparison is skipped and an existing entry is polled as it is, even
    // if the brush has changed since.
    if (!entry || brush_preview_outdated(entry->values, current, brush_preview_overridden(tool))) {
      if (previews == nullptr) return false;
      const StrokePreviewSource source =
          tool != nullptr ? StrokePreviewSource{StrokePreviewSourceKind::tool, tool->id, 0} : StrokePreviewSource{};
      std::shared_ptr<StrokePreviewSlot> slot = previews->request(app, source);
      // A full queue: the old entry stays and the next frame asks again.
      if (!slot) return false;
      // Stores the values at request time, not when the picture is ready; otherwise each frame of
      // waiting would look outdated and request again. Replacing the entry also releases its hold
      // on the former slot.
      entry = std::make_shared<BrushPreviewEntry>(BrushPreviewEntry{current, std::move(slot)});
    }
  }
  if (!entry || previews == nullptr) return false;
  const std::optional<ui::TextureInfo> texture = previews->poll(*entry->slot, may_upload);
  if (!texture) return false;
  const PreviewPlace place = brush_preview_place(min, max);
  ui::draw_texture(*ImGui::GetWindowDrawList(), previews->textures(), *texture, place.min, place.max, ImVec2(0, 0),
                   ImVec2(1, 1), tint);
  return true;
}

}  // namespace tavelu::desktop
