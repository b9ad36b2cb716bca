/*
 * Lays out the panel from top to bottom: toolbar, scrolling properties, filter area, then the row
 * list in what height is left. The properties come before the parts they must leave room for, so
 * their budget rests on the heights measured in the last frame. Whenever a new measure differs
 * from the kept one, another frame is requested until the layout comes to rest. Sections only
 * append to a shared request list, which is run after the drawing is done. A click in the rows
 * also starts a short hold that keeps them in place.
 */
#include "desktop/panels/layers/layers_panel.h"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <utility>

#include <imgui.h>
#include <imgui_internal.h>

#include "desktop/app/app.h"
#include "desktop/panels/layers/adjustment_inspector.h"
#include "desktop/panels/layers/arrange_popup.h"
#include "desktop/panels/layers/drop_step.h"
#include "desktop/panels/layers/filter_area.h"
#include "desktop/panels/layers/group_inspector.h"
#include "desktop/panels/layers/layer_inspector.h"
#include "desktop/panels/layers/link_section.h"
#include "desktop/panels/layers/mask_section.h"
#include "desktop/panels/layers/panel_memory.h"
#include "desktop/panels/layers/request_runner.h"
#include "desktop/panels/layers/rows.h"
#include "desktop/panels/layers/text_focus.h"
#include "desktop/panels/layers/toolbar.h"
#include "engine/document/document.h"
#include "ui/widgets/bounded_scroll.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

void request_layers_panel_frame(App& app) { app.environment.main_window.repaints().request_repaint(); }

void show_panel_hint(const configuration::Appearance& appearance, const char* text) {
  const float available = ImGui::GetContentRegionAvail().x;
  // With 200 available and a spacing of 8 the text wraps at 192; with 5 available the width is 0
  // and nothing is drawn. The inner max keeps the upper bound from falling below the lower one,
  // which std::clamp requires.
  const float width = std::clamp(available - appearance.item_spacing, 0.0f, std::max(available, 0.0f));
  if (width <= 0.0f) return;
  ImFont* font = ImGui::GetFont();
  const ImVec2 size = font->CalcTextSizeA(appearance.font_size, FLT_MAX, width, text);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // The text goes straight to the draw list, which does not move the cursor. The dummy item takes
  // up its space, so the position has to be read before it.
  ImGui::Dummy(size);
  ImGui::GetWindowDrawList()->AddText(font, appearance.font_size, at, ImGui::GetColorU32(ImGuiCol_TextDisabled), text,
                                      nullptr, width);
}

// For bottoms of 20, 40 and 60, a count of 2 gives 40 and a count of 5 gives 60.
float rows_reserve(const std::vector<float>& row_bottoms, std::size_t count) {
  if (row_bottoms.empty() || count == 0) return 0;
  return row_bottoms[std::min(count, row_bottoms.size()) - 1];
}

// With control height 24, gap 4, filter 60 and rows 72, an available 400 gives 264. An available
// 150 would leave 14, so the minimum of 48 applies and the rows get less than they asked for.
float properties_budget(float available, float gap, float filter_height, float rows, float control_height) {
  return std::max(2 * control_height, available - gap - filter_height - rows);
}

namespace {

// The rows the list keeps in view. Until it was drawn and measured, as many
// layer rows as the document has items, up to `count`: a measure taken
// from drawn rows alone would leave no room for a list that had none.
float kept_rows_height(const App& app, std::size_t count) {
  const LayersPanelState& state = app.layers_panel;
  if (state.rows_measured) return rows_reserve(state.row_bottoms, count);
  const engine::LayerStack& stack = app.session().document.layers;
  std::size_t items = stack.records.size();
  if (stack.groups) items += stack.groups->groups.size() + stack.groups->adjustments.size();
  return layer_rows_bottom(app.settings.ui, std::min(count, items));
}

}  // namespace

void show_layers_panel(App& app) {
  LayersPanelState& state = app.layers_panel;
  const configuration::Appearance& look = app.settings.ui;
  const std::uint64_t identity = app.session().document.identity;
  const bool item_active = read_layers_panel_item(identity).kind != ActiveItemKind::none;
  // Arrange keeps its captured selection only while a layer is inspected.
  if (item_active) discard_arrange_popup_state();
  std::vector<Action> requests;

  show_layers_toolbar(app, layers_toolbar_inputs(app), requests);
  // Read again after the toolbar, so that the sections below follow the item as it stands now.
  const LayersPanelActiveItem active = read_layers_panel_item(identity);
  // The properties scroll within what the rows they leave need, so the
  // stack stays in view.
  const float kept = kept_rows_height(app, active.kind == ActiveItemKind::none ? rows_kept_for_layer : rows_kept_for_item);
  // The filter area is drawn further down, so its height here is the last frame's; a change is
  // noticed after it is drawn.
  state.properties_budget = properties_budget(ImGui::GetContentRegionAvail().y, ImGui::GetStyle().ItemSpacing.y,
                                              state.filter_height, kept, look.control_height);
  const ui::Instant now = app.clock().now();
  if (state.rows_hold && now >= state.rows_hold->until) state.rows_hold.reset();
  // The properties' scroll area (their height less the spacing after it)
  // gives up what the toolbar took above it since the click (Arrange comes
  // back with an inspected layer).
  const float properties_screen_top = ImGui::GetCursorScreenPos().y;
  if (state.rows_hold) {
    // If the properties began at 100 on the click and now begin at 124, they give up 24: a height
    // of 204 with spacing 4 becomes 176. A toolbar that shrank gives nothing back, since the
    // difference is cut at 0.
    const float lowered = std::max(properties_screen_top - state.rows_hold->properties_top, 0.0f);
    const float held = state.rows_hold->properties_height - ImGui::GetStyle().ItemSpacing.y - lowered;
    // The hold can only lower the budget, and never below one pixel.
    state.properties_budget = std::min(state.properties_budget, std::max(held, 1.0f));
  }
  const float properties_top = ImGui::GetCursorPosY();
  // Turns false when a measure moved by more than half a pixel, a tolerance that keeps rounding
  // from causing endless repaints.
  bool settled = true;
  state.controller_tail_start = -1;
  ui::begin_bounded_scroll_area("layer-properties", state.properties_budget);
  if (active.kind == ActiveItemKind::none) show_link_section(app, requests);
  // The two inspectors answer in opposite senses: a true result from the group inspector asks for
  // the layer inspector too, while a true result from the adjustment inspector suppresses it.
  bool layer_inspector = true;
  if (active.kind == ActiveItemKind::group) {
    layer_inspector = show_group_inspector(app, requests, active.id);
  } else if (active.kind == ActiveItemKind::adjustment) {
    layer_inspector = !show_adjustment_inspector(app, requests, active.id);
  }
  if (layer_inspector) show_layer_inspector(app, requests);
  show_mask_section(app, requests);
  if (state.controller_tail_start >= 0) {
    // Taken after the mask section and before the scroll area ends, so the tail includes the mask
    // section and both positions belong to the same window.
    const float tail = ImGui::GetCursorPosY() - state.controller_tail_start;
    if (std::fabs(tail - state.controller_tail) > 0.5f) settled = false;
    state.controller_tail = tail;
  }
  if (ui::end_bounded_scroll_area("layer-properties")) settled = false;

  const float filter_top = ImGui::GetCursorPosY();
  // This includes the item spacing after the scroll area, which is why the hold subtracts that
  // spacing when it turns the height back into a budget.
  state.properties_height = filter_top - properties_top;
  const FilterArea filtered = show_layer_filter_area(app);
  const float filter_height = ImGui::GetCursorPosY() - filter_top;
  if (std::fabs(filter_height - state.filter_height) > 0.5f) settled = false;
  state.filter_height = filter_height;

  if (state.rows_hold) {
    // Rows that stood at 300 and would now start at 280 are pushed down by 20. Rows that would
    // start lower than before are not pulled up.
    const float below = state.rows_hold->top - ImGui::GetCursorScreenPos().y;
    if (below > 0) ImGui::SetCursorPosY(ImGui::GetCursorPosY() + below);
  }
  const float rows_top = ImGui::GetCursorScreenPos().y;
  const std::uint32_t panel_id = ImGui::GetID("layers-panel");
  RowDragRegistry registry;
  // ImGui reads a child height of zero or less as relative to the remaining space, so at least one
  // pixel is passed.
  const ImVec2 region(0.0f, std::max(ImGui::GetContentRegionAvail().y, 1.0f));
  const bool rows_shown = ImGui::BeginChild("layer-rows", region, false, ImGuiWindowFlags_NoSavedSettings);
  if (rows_shown != state.rows_measured) settled = false;
  state.rows_measured = rows_shown;
  if (rows_shown) {
    // The pressed row is still the active item when the button is released, and without this flag
    // the window would not count as hovered.
    if (ImGui::IsMouseReleased(ImGuiMouseButton_Left) &&
        ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem)) {
      const auto wait = std::chrono::duration_cast<ui::Milliseconds>(
          std::chrono::duration<float>(ImGui::GetIO().MouseDoubleClickTime));
      state.rows_hold =
          LayersPanelState::RowsHold{rows_top, now + wait, state.properties_height, properties_screen_top};
      // Without input no frame would be drawn when the hold runs out, and the padding would stay;
      // this one lets the rows settle.
      app.environment.main_window.repaints().request_repaint_after(wait);
    }
    // Taken inside the child, so scrolling shifts the origin and the rows alike and the stored
    // bottoms do not depend on it.
    const float origin = ImGui::GetCursorScreenPos().y;
    show_layer_rows(app, filtered, registry, requests, panel_id);
    // Has to follow the rows, whose records in the registry it works from.
    show_row_drop(app, registry, filtered.filter.active(), requests, panel_id);
    std::vector<float> bottoms;
    for (const RowDragRecord& row : registry.rows) bottoms.push_back(row.max_y - origin);
    // Sizes are compared first because this form of std::equal reads as many elements from the
    // second list as the first one has.
    if (bottoms.size() != state.row_bottoms.size() ||
        !std::equal(bottoms.begin(), bottoms.end(), state.row_bottoms.begin(),
                    [](float a, float b) { return std::fabs(a - b) <= 0.5f; }))
      settled = false;
    state.row_bottoms = std::move(bottoms);
  }
  // ImGui requires this call even when BeginChild returned false.
  ImGui::EndChild();
  if (!settled) request_layers_panel_frame(app);

  // A focus request acts during one draw of the panel.
  drop_text_field_focus();
  run_layers_panel_requests(app, std::move(requests), panel_run_facts(app));
}

}  // namespace tavelu::desktop
