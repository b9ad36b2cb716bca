#pragma once
// The tabs of a panel group inside its bar, one after the other: a click
// asks for the panel to be focused, a double click for the whole group to
// float, dragging a tab more than 8 points out of the bar for that panel
// alone to float at the pointer, releasing a dragged tab over another tab
// for it to go to that tab's place, and a secondary click opens the panel
// menu. The strip hands the bar each tab's rectangle for the highlights and
// keeps the active tab scrolled into view when it (or its title) changes.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <imgui.h>

#include "configuration/appearance.h"
#include "desktop/docking/dock_layout.h"
#include "desktop/docking/dock_services.h"
#include "desktop/docking/panel_tab.h"
#include "desktop/docking/window_commands.h"

namespace tavelu::desktop {

struct GroupTabRect {
  DockRect rect;
  bool active = false;
  // The pointer is over the tab and nothing else takes it.
  bool hovered = false;

  bool operator==(const GroupTabRect&) const = default;
};

struct GroupTabStripInputs {
  const std::vector<PanelTab>& tabs;
  DockServices& services;
  PanelTab active;
  ImU32 active_text = 0;
  ImU32 inactive_text = 0;
  // The bar's row for the tabs; only its height is used.
  DockRect row;
  std::vector<GroupTabRect>& rects;
  // The group's first tab: it names the group's memory.
  PanelTab group_key;
  // The slot of the tab being dragged, shared by every strip.
  ImGuiID drag_slot = 0;
  DockRect bar;
  // The style the tab menus are drawn with: the window's, not the strip's
  // own paddings and spacing.
  ImVec2 menu_window_padding{};
  ImVec2 menu_frame_padding{};
  ImVec2 menu_item_spacing{};
};

// The least button padding a crowded strip gives its tabs.
inline constexpr float minimum_tab_padding = 5.0f;

// The button padding on either side of each title: `padding` when every
// tab fits in `available` with it, else less, to fit, but not below
// `minimum_tab_padding`; `spacing` lies between neighbours.
float fitted_tab_padding(std::span<const float> text_widths, float available, float padding, float spacing);

// Where the tabs of a strip lie along its contents and how wide each is.
struct TabStripPlan {
  float padding = 0;
  std::vector<float> lefts;
  std::vector<float> rights;
  // The tabs do not fit: the strip scrolls.
  bool scrolls = false;
};

// The strip's tabs in `available` points: titles `text_widths` wide, each
// with the padding `fitted_tab_padding` leaves on either side and
// `spacing` between neighbours; the active tab no wider than the strip.
// What does not fit scrolls.
TabStripPlan plan_tab_strip(std::span<const float> text_widths, std::optional<std::size_t> active, float available,
                            float padding, float spacing);

// Where a strip scrolls to show tab `active` whole: tabs lie at
// [lefts[i], rights[i]) along its contents and `width` of them are in view.
// A tab in view whole keeps the scroll; one cut at the right brings the
// first tab start that leaves it whole to the left edge; one cut at the
// left, or wider than the view, starts the view. Within the contents.
float strip_scroll_showing(std::span<const float> lefts, std::span<const float> rights, std::size_t active,
                           float scroll, float width);

// Draws the tabs into the current region (the bar's scroll area), in a
// row, as `plan_tab_strip` lays them out. In a strip that scrolls, a tab an
// edge cuts
// shows its title elided in the part that shows, never cut, or, where not
// even its first letter fits, nothing: an ellipsis at the edge marks that
// more tabs lie beyond it, and a click on it lists those.
void show_group_tab_strip(const GroupTabStripInputs& inputs);

// A tab's title: the open document's name for the canvas (marked while it
// has unsaved changes), the registered panel's title in its plugin's
// language, or the fallback; translated.
std::string group_tab_title(PanelTab tab, const plugins::PluginRegistry& registry, const DocumentTitleFacts& document);

// The float request of a tab dragged out of the bar, with the pointer in
// the window's points and the window's outer frame at `origin` (screen
// points; none counts as 0, 0).
WindowCommand drag_out_command(const std::string& panel, ImVec2 pointer, std::optional<DockPoint> origin,
                               const configuration::Appearance& appearance);

// Whether the pointer lies outside the bar grown by 8 points on every side;
// a coordinate that is not a number counts as outside.
bool outside_drag_bounds(const DockRect& bar, ImVec2 pointer);

// The id of the slot every strip shares.
ImGuiID group_tab_drag_slot();

// Empties the slot when the primary button was released or Escape pressed
// in this frame. The hosts call it once every bar of the dock area is
// drawn, so a tab released over a group drawn after the first one still
// finds what was dragged.
void end_group_tab_drag(ImGuiID slot);

// The tab held in the drag slot, as the strips share it.
std::optional<PanelTab> dragged_group_tab(ImGuiID slot);
void set_dragged_group_tab(ImGuiID slot, std::optional<PanelTab> tab);

}  // namespace tavelu::desktop
