#include "desktop/panels/tools/toolbox_strip.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "desktop/app/app.h"
#include "desktop/frame/look.h"
#include "ui/theme/theme_style.h"
#include "ui/widgets/widget_memory.h"

namespace tavelu::desktop {

namespace {

// Less than half a point of scroll hides nothing.
constexpr float hidden_slack = 0.5f;

void draw_hidden_mark(ImDrawList& draw, const ImRect& region, bool row, bool before, const ui::ThemePalette& palette);

// A fade into the panel's colour over the edge, and on it a round mark with
// a chevron pointing to the tools out of sight.
void draw_hidden_sign(ImDrawList& draw, const ImRect& region, bool row, bool before, float button,
                      const ui::ThemePalette& palette) {
  const float depth = std::clamp(0.6f * button, 8.0f, 18.0f);
  const ImU32 solid = ui::packed(palette.panel);
  const ImU32 clear = solid & ~IM_COL32_A_MASK;
  // The corners of the fade, clockwise from its top left: solid at the edge.
  ImVec2 min, max;
  ImU32 tl, tr, br, bl;
  if (row) {
    min = ImVec2(before ? region.Min.x : region.Max.x - depth, region.Min.y);
    max = ImVec2(min.x + depth, region.Max.y);
    tl = bl = before ? solid : clear;
    tr = br = before ? clear : solid;
  } else {
    min = ImVec2(region.Min.x, before ? region.Min.y : region.Max.y - depth);
    max = ImVec2(region.Max.x, min.y + depth);
    tl = tr = before ? solid : clear;
    bl = br = before ? clear : solid;
  }
  draw.AddRectFilledMultiColor(min, max, tl, tr, br, bl);
  draw_hidden_mark(draw, region, row, before, palette);
}

// The round mark with its chevron, 8 points inside the region's edge.
void draw_hidden_mark(ImDrawList& draw, const ImRect& region, bool row, bool before, const ui::ThemePalette& palette) {
  const ImVec2 centre = row ? ImVec2(before ? region.Min.x + 8 : region.Max.x - 8, (region.Min.y + region.Max.y) / 2)
                            : ImVec2((region.Min.x + region.Max.x) / 2, before ? region.Min.y + 8 : region.Max.y - 8);
  draw.AddCircleFilled(centre, 7, ui::packed(palette.raised));
  draw.AddCircle(centre, 7, ui::packed(palette.border), 0, 1.0f);
  const ImU32 mark = ui::packed(palette.text);
  // The chevron's tip points out of the strip.
  const float d = before ? -2.0f : 2.0f;
  if (row) {
    draw.AddPolyline(std::array{ImVec2(centre.x - d, centre.y - 3.5f), ImVec2(centre.x + d, centre.y),
                                ImVec2(centre.x - d, centre.y + 3.5f)}
                         .data(),
                     3, mark, 0, 1.5f);
  } else {
    draw.AddPolyline(std::array{ImVec2(centre.x - 3.5f, centre.y - d), ImVec2(centre.x, centre.y + d),
                                ImVec2(centre.x + 3.5f, centre.y - d)}
                         .data(),
                     3, mark, 0, 1.5f);
  }
}

}  // namespace

HiddenToolEdges hidden_tool_edges(float scroll, float scroll_max) {
  return HiddenToolEdges{scroll > hidden_slack, scroll < scroll_max - hidden_slack};
}

float toolbox_strip_drag_scroll(ToolboxStripDrag& drag, float pointer, float threshold) {
  const float travel = pointer - drag.pointer;
  if (!drag.scrolling && std::abs(travel) >= threshold) drag.scrolling = true;
  return drag.scrolling ? drag.scroll - travel : drag.scroll;
}

void keep_toolbox_strip(App& app, bool row, float button_size, bool marks_outside) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const ImGuiIO& io = ImGui::GetIO();
  ToolboxStripDrag& drag = ui::widget_state<ToolboxStripDrag>(ImGui::GetID("strip-drag"));
  const bool hovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
  const float along = row ? io.MousePos.x : io.MousePos.y;
  if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
    const ImVec2 pressed_at = io.MouseClickedPos[ImGuiMouseButton_Left];
    drag = ToolboxStripDrag{true, false, row ? pressed_at.x : pressed_at.y,
                            row ? ImGui::GetScrollX() : ImGui::GetScrollY()};
  }
  if (drag.pressed && ImGui::IsMouseDown(ImGuiMouseButton_Left) && ImGui::IsMousePosValid()) {
    const bool was_scrolling = drag.scrolling;
    const float scroll = toolbox_strip_drag_scroll(drag, along, io.MouseDragThreshold);
    if (drag.scrolling) {
      // The button under the press takes no click from a drag that scrolled.
      if (!was_scrolling) ImGui::ClearActiveID();
      if (row)
        ImGui::SetScrollX(scroll);
      else
        ImGui::SetScrollY(scroll);
    }
  } else if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
    drag = ToolboxStripDrag{};
  }
  // A wide strip turns sideways under the ordinary wheel.
  if (row && hovered && io.MouseWheel != 0 && io.MouseWheelH == 0)
    ImGui::SetScrollX(ImGui::GetScrollX() - io.MouseWheel * (button_size + app.settings.ui.item_spacing));

  const HiddenToolEdges hidden = row ? hidden_tool_edges(ImGui::GetScrollX(), ImGui::GetScrollMaxX())
                                     : hidden_tool_edges(ImGui::GetScrollY(), ImGui::GetScrollMaxY());
  if (!hidden.before && !hidden.after) return;
  const ui::ThemePalette palette = theme_palette(app.settings.ui);
  ImDrawList& draw = *window->DrawList;
  const ImRect region = window->InnerRect;
  ImGuiWindow* parent = window->ParentWindow;
  if (marks_outside && parent != nullptr) {
    // The strip left room past its ends: each mark centred 8 points beyond
    // its end, off the buttons.
    const float reach = toolbox_mark_room / 2;
    const ImRect around = row ? ImRect(region.Min.x - 2 * reach, region.Min.y, region.Max.x + 2 * reach, region.Max.y)
                              : ImRect(region.Min.x, region.Min.y - 2 * reach, region.Max.x, region.Max.y + 2 * reach);
    ImDrawList& outer = *parent->DrawList;
    outer.PushClipRect(parent->OuterRectClipped.Min, parent->OuterRectClipped.Max, false);
    if (hidden.before) draw_hidden_mark(outer, around, row, true, palette);
    if (hidden.after) draw_hidden_mark(outer, around, row, false, palette);
    outer.PopClipRect();
    return;
  }
  // A strip cut to whole buttons leaves room past its end: the sign goes
  // there, off the last button, when it fits.
  const float room = parent == nullptr ? 0.0f
                     : row             ? parent->InnerClipRect.Max.x - region.Max.x
                                       : parent->InnerClipRect.Max.y - region.Max.y;
  const bool after_outside = hidden.after && room >= 16;
  draw.PushClipRect(region.Min, region.Max, true);
  if (hidden.before) draw_hidden_sign(draw, region, row, true, button_size, palette);
  if (hidden.after && !after_outside) draw_hidden_sign(draw, region, row, false, button_size, palette);
  draw.PopClipRect();
  if (after_outside) {
    // Centred 8 points past the strip's end.
    const ImRect beyond = row ? ImRect(region.Min.x, region.Min.y, region.Max.x + 16, region.Max.y)
                              : ImRect(region.Min.x, region.Min.y, region.Max.x, region.Max.y + 16);
    ImDrawList& outer = *parent->DrawList;
    outer.PushClipRect(parent->InnerClipRect.Min, parent->InnerClipRect.Max, true);
    draw_hidden_mark(outer, beyond, row, false, palette);
    outer.PopClipRect();
  }
}

}  // namespace tavelu::desktop
