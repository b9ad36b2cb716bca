/*
 * Carries a row drag through one frame of the layer list, ending in either visual feedback or a
 * queued move. The drag sits in shared panel state and is cleared on release, on loss of window
 * focus, or when the button is no longer down. Until then the pointer picks a target row and a
 * position in it, the refusal checks compare the drag with the current document, and the planner
 * works out a destination from the hierarchy stored in the drag. A release queues a request only
 * if a destination was found; a held button gets highlights, a drop line and a label. The rows
 * must already be registered for this frame.
 */
#include "desktop/panels/layers/drop_step.h"

#include <algorithm>
#include <cmath>
#include <cfloat>
#include <string>

#include <imgui.h>

#include "desktop/app/app.h"
#include "desktop/frame/look.h"
#include "desktop/panels/layers/panel_busy.h"
#include "desktop/panels/layers/panel_memory.h"
#include "engine/document/document.h"
#include "i18n/tr.h"
#include "ui/theme/theme_style.h"

namespace tavelu::desktop {

namespace {

constexpr ImU32 error_colour = IM_COL32(0xE0, 0x6C, 0x75, 0xFF);

ImU32 opaque(std::uint32_t rgb) { return IM_COL32((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 0xFF); }

// Scales the alpha together with the colour, so a small factor gives a faint tint. With 0.12 a
// channel of 255 becomes 31 and the alpha is 31 as well.
ImU32 scaled(std::uint32_t rgb, float factor) {
  const auto channel = [&](std::uint32_t value) {
    return static_cast<std::uint32_t>(std::clamp(std::round(static_cast<float>(value) * factor), 0.0f, 255.0f));
  };
  return IM_COL32(channel((rgb >> 16) & 0xFF), channel((rgb >> 8) & 0xFF), channel(rgb & 0xFF), channel(0xFF));
}

float radius_of(float corner_radius) { return std::clamp(std::round(corner_radius), 0.0f, 255.0f); }

const char* position_label(DropPosition position) {
  switch (position) {
    case DropPosition::above: return tr_key("Move above");
    case DropPosition::into: return tr_key("Move into group");
    case DropPosition::below: return tr_key("Move below");
  }
  return tr_key("Move above");
}

}  // namespace

void show_row_drop(App& app, const RowDragRegistry& registry, bool filter_active, std::vector<Action>& requests,
                   std::uint32_t panel_id) {
  LayersPanelState& state = app.layers_panel;
  if (!registry.armed || !state.drag) return;
  // This copy keeps the payload alive after state.drag is reset below, since a release still needs
  // its items and revision.
  const std::shared_ptr<const LayerDragPayload> payload = state.drag;
  // A drag that began in another viewport or panel is left untouched for that panel to handle.
  if (payload->viewport_id != current_viewport_id() || payload->panel_id != panel_id) return;
  const ImGuiIO& io = ImGui::GetIO();
  const bool released = io.MouseReleased[ImGuiMouseButton_Left];
  const bool held = io.MouseDown[ImGuiMouseButton_Left] && !released;
  // Neither held nor released means the release was not seen here, so the drag is dropped without
  // a move. The flag records whether the button is still down at that moment.
  if (!state.window_focused || (!held && !released)) {
    state.drag_cancelled_while_held = io.MouseDown[ImGuiMouseButton_Left];
    state.drag.reset();
    return;
  }
  // Whatever happens below, a release ends the drag.
  if (released) state.drag.reset();

  const ImVec2 pointer = io.MousePos;
  if (!ImGui::IsMousePosValid(&pointer) || registry.rows.empty()) return;
  const configuration::Appearance& look = app.settings.ui;
  // Half the row spacing on either side makes neighbouring hit zones meet, leaving no dead strip
  // between rows.
  const float gap = 0.5f * ImGui::GetStyle().ItemSpacing.y;
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const ImVec2 clip_min = draw->GetClipRectMin();
  const ImVec2 clip_max = draw->GetClipRectMax();
  const ImVec2 hit_min(std::max(registry.rows.front().min_x, clip_min.x), std::max(registry.rows.front().min_y - gap, clip_min.y));
  const ImVec2 hit_max(std::min(registry.rows.back().max_x, clip_max.x), std::min(registry.rows.back().max_y + gap, clip_max.y));
  const bool inside = pointer.x >= hit_min.x && pointer.x < hit_max.x && pointer.y >= hit_min.y && pointer.y < hit_max.y;
  // The item being dragged can still be ImGui's active item, which would make a plain hover test
  // fail.
  if (!inside || !ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem)) return;

  if (held) {
    const float delta = drag_auto_scroll(io.DeltaTime, look.control_height, clip_min.y, clip_max.y,
                                         std::max(0.0f, hit_max.y - hit_min.y), pointer.y);
    if (delta != 0.0f) {
      // A positive delta reveals rows above, so it is subtracted from the scroll offset. The
      // offset stops at 0, and another frame is requested so the scroll can go on.
      ImGui::SetScrollY(std::max(0.0f, ImGui::GetScrollY() - delta));
      request_layers_panel_frame(app);
    }
  }

  // Relies on rows being registered top to bottom. With rows at 0 to 20 and 24 to 44 and a gap of
  // 2, y = 21 picks the first row and y = 23 the second.
  const auto target_at = std::find_if(registry.rows.begin(), registry.rows.end(),
                                      [&](const RowDragRecord& row) { return row.max_y + gap >= pointer.y; });
  if (target_at == registry.rows.end()) return;
  const RowDragRecord& target = *target_at;
  const DropPosition position = drop_position_in_row(target.min_y, target.max_y, pointer.y,
                                                     target.item.kind == engine::GroupItemKind::kGroup);
  const engine::Document& document = app.session().document;
  const bool canvas_busy = !app.session().contact.idle() || app.canvas.input.contact || canvas_interaction_active(app);
  const DragRefusalFacts facts{document.identity, app.session().revision, filter_active,
                               document.compositing.graph.linked, canvas_busy};
  std::optional<std::string_view> message = check_layer_drag_refusal(payload->document_identity, payload->revision, facts);
  std::optional<DropDestination> destination;
  // The planner uses the hierarchy stored in the payload, so it runs only after the refusal checks
  // pass. Afterwards either message or destination is set, not both.
  if (!message) {
    DropPlan plan = plan_layer_drop(payload->tree, payload->items, target.item, position);
    if (plan.ok())
      destination = *plan;
    else
      message = plan.error();
  }

  if (released) {
    // The request carries the revision stored in the drag, not the session's current one. A
    // refused drop queues nothing.
    if (destination)
      requests.push_back(Action{"group.move", group_move_drop_arguments(payload->items, *destination), payload->revision});
    return;
  }

  const std::uint32_t accent = ui::rgb_word(theme_palette(look).accent);
  const float radius = radius_of(look.corner_radius);
  for (const RowDragRecord& row : registry.rows)
    if (std::find(payload->items.begin(), payload->items.end(), row.item) != payload->items.end())
      draw->AddRectFilled(ImVec2(row.min_x, row.min_y), ImVec2(row.max_x, row.max_y), scaled(accent, 0.12f), radius);
  const ImVec2 inset_min(target.min_x + 0.75f, target.min_y + 0.75f);
  const ImVec2 inset_max(target.max_x - 0.75f, target.max_y - 0.75f);
  if (message) {
    ImGui::SetMouseCursor(ImGuiMouseCursor_NotAllowed);
    draw->AddRect(inset_min, inset_max, error_colour, radius, 0, 1.5f);
  } else {
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    if (position == DropPosition::into) {
      draw->AddRect(inset_min, inset_max, opaque(accent), radius, 0, 1.5f);
    } else {
      const float width = target.max_x - target.min_x;
      // The line is indented by depth but starts no further right than the middle of the row. At
      // width 200 with 12 per level, depth 3 starts at 36 and depth 10 at 100 instead of 120.
      const float start =
          target.min_x + std::min(0.5f * width, static_cast<float>(target.depth) * (look.panel_padding + look.item_spacing));
      float y = target.min_y - gap;
      // Below a group means below its visible contents, so the line skips the deeper rows that
      // follow. For depths 1, 2, 3, 1 it is drawn under the third row.
      if (position == DropPosition::below) {
        float bottom = target.max_y;
        for (auto next = target_at + 1; next != registry.rows.end() && next->depth > target.depth; ++next)
          bottom = next->max_y;
        y = bottom + gap;
      }
      draw->AddLine(ImVec2(start, y), ImVec2(target.max_x, y), opaque(accent), 2.0f);
      draw->AddCircleFilled(ImVec2(start, y), std::clamp(look.item_spacing, 2.0f, 4.0f), opaque(accent));
    }
  }

  // The refusal is passed on as a C string, so its view must cover a whole null-terminated text.
  std::string text = message ? std::string(static_cast<const char*>(i18n::tr(message->data())))
                             : std::string(static_cast<const char*>(i18n::tr(position_label(position))));
  if (!message && payload->items.size() > 1) text += " · " + std::to_string(payload->items.size());
  ImFont* font = ImGui::GetFont();
  // ImGui treats a wrap width of 0 as no wrapping, so a very narrow row still gets 1.
  const float wrap = std::max(1.0f, target.max_x - target.min_x - 2 * look.panel_padding);
  const ImVec2 text_size = font->CalcTextSizeA(look.small_font_size, FLT_MAX, wrap, text.c_str());
  const float pad = 2 * std::max(look.item_spacing, 2.0f);
  const float box_height = std::max(text_size.y + pad, look.control_height);
  // The label goes below the pointer if it fits, else above. With box height 24, pad 8 and the
  // clip ending at 300, a pointer at 260 gives top 268, while one at 280 gives 248.
  float top = pointer.y + box_height + pad < clip_max.y ? pointer.y + pad : pointer.y - box_height - pad;
  top = std::max(top, clip_min.y);
  const ImVec2 box_min(target.min_x, top);
  const ImVec2 box_max(target.max_x, top + box_height);
  const ui::ThemePalette palette = theme_palette(look);
  draw->AddRectFilled(box_min, box_max, ui::packed(palette.raised), radius);
  draw->AddRect(box_min, box_max, message ? error_colour : opaque(accent), radius, 0, 1.0f);
  draw->AddText(font, look.small_font_size, ImVec2(target.min_x + look.panel_padding, top + (box_height - text_size.y) / 2),
                message ? error_colour : ui::packed(palette.text), text.c_str(), nullptr, wrap);
}

}  // namespace tavelu::desktop
