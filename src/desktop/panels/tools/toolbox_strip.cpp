#include "desktop/panels/tools/toolbox_strip.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "desktop/app/app.h"
#include "desktop/frame/look.h"
#include "ui/theme/theme_style.h"
#include "ui/widgets/widget_memory.h"

namespace tavelu::desktop {

namespace {

// Less than half a point of scroll hides nothing.
constexpr float hidden_slack = 0.5f;

// A fade into the panel's colour over the edge and a chevron pointing out.
void draw_hidden_sign(ImDrawList& draw, const ImRect& region, bool row, bool before, float button,
                      const ui::ThemePalette& palette) {
  const float depth = std::clamp(0.5f * button, 6.0f, 14.0f);
  const ImU32 solid = ui::packed(palette.panel);
  const ImU32 clear = solid & ~IM_COL32_A_MASK;
  const ImU32 mark = ui::packed(palette.text);
  if (row) {
    const float x0 = before ? region.Min.x : region.Max.x - depth;
    const float x1 = x0 + depth;
    draw.AddRectFilledMultiColor(ImVec2(x0, region.Min.y), ImVec2(x1, region.Max.y), before ? solid : clear,
                                 before ? clear : solid, before ? clear : solid, before ? solid : clear);
    const float cx = before ? x0 + 0.4f * depth : x1 - 0.4f * depth, cy = (region.Min.y + region.Max.y) / 2;
    const float d = before ? -3.0f : 3.0f;
    draw.AddLine(ImVec2(cx - d, cy - 5), ImVec2(cx + d, cy), mark, 1.5f);
    draw.AddLine(ImVec2(cx + d, cy), ImVec2(cx - d, cy + 5), mark, 1.5f);
    return;
  }
  const float y0 = before ? region.Min.y : region.Max.y - depth;
  const float y1 = y0 + depth;
  draw.AddRectFilledMultiColor(ImVec2(region.Min.x, y0), ImVec2(region.Max.x, y1), before ? solid : clear,
                               before ? solid : clear, before ? clear : solid, before ? clear : solid);
  const float cx = (region.Min.x + region.Max.x) / 2, cy = before ? y0 + 0.4f * depth : y1 - 0.4f * depth;
  const float d = before ? -3.0f : 3.0f;
  draw.AddLine(ImVec2(cx - 5, cy - d), ImVec2(cx, cy + d), mark, 1.5f);
  draw.AddLine(ImVec2(cx, cy + d), ImVec2(cx + 5, cy - d), mark, 1.5f);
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

void keep_toolbox_strip(App& app, bool row, float button_size) {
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
  draw.PushClipRect(region.Min, region.Max, true);
  if (hidden.before) draw_hidden_sign(draw, region, row, true, button_size, palette);
  if (hidden.after) draw_hidden_sign(draw, region, row, false, button_size, palette);
  draw.PopClipRect();
}

}  // namespace tavelu::desktop
