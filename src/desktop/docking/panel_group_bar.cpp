/*
 * Lays out and draws the bar above a docked panel and turns its clicks and drags into window
 * commands. group_bar_geometry derives the rectangles from the panel body, and
 * show_panel_group_bar stores them in services.chrome, opens a child region over the bar and adds
 * the tab strip, grip and buttons. The strip fills the tab rectangles in drawn.tabs, which the
 * highlights then read and the caller receives. The order of the items matters: the background
 * that catches stray clicks comes after the controls.
 */
#include "desktop/docking/panel_group_bar.h"

#include <algorithm>
#include <cmath>

#include <imgui_internal.h>

#include "desktop/docking/dock_style.h"
#include "desktop/docking/docking_menus.h"
#include "i18n/tr.h"
#include "ui/dock/animation.h"
#include "ui/dock/button_clicks.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;
using ui::dock::packed;
using ui::dock::scaled;

// Rust-like min and max: a value that is not a number is ignored.
float smaller(float a, float b) { return std::fmin(a, b); }
float larger(float a, float b) { return std::fmax(a, b); }

bool finite(float value) { return std::isfinite(value); }

ImVec2 point(DockPoint p) { return ImVec2(p.x, p.y); }
ImRect im_rect(const DockRect& rect) { return ImRect(point(rect.min), point(rect.max)); }

// Rounds to the nearest 1/32: 10.02 becomes 321 / 32 = 10.03125.
float to_32nd(float value) { return std::round(value * 32.0f) / 32.0f; }

DockRect shrunk(const DockRect& rect, float by) {
  return DockRect{DockPoint{rect.min.x + by, rect.min.y + by}, DockPoint{rect.max.x - by, rect.max.y - by}};
}

DockPoint centre(const DockRect& rect) {
  return DockPoint{(rect.min.x + rect.max.x) * 0.5f, (rect.min.y + rect.max.y) * 0.5f};
}

ui::dock::Rect ui_rect(const DockRect& rect) { return to_ui_rect(rect); }

// An empty click-sensing button filling the rectangle, shaded while hovered
// or held.
ui::dock::ButtonClicks bar_icon_button(ImGuiID id, const DockRect& rect) {
  const ui::dock::ButtonClicks clicks = ui::dock::button_clicks(id, ui_rect(rect));
  // The shade goes into the draw list right away, so the icon strokes that the caller adds
  // afterwards lie on top of it.
  if (clicks.hovered || clicks.held)
    ImGui::GetWindowDrawList()->AddRectFilled(point(rect.min), point(rect.max),
                                              ImGui::GetColorU32(ImGuiCol_ButtonHovered),
                                              ImGui::GetStyle().FrameRounding);
  return clicks;
}

void send(DockServices& services, WindowCommand command) { services.send(window_command_action(command)); }

}  // namespace

// The bar lies above the body, outside its padding. With a body from (10, 40) to (210, 240),
// panel_padding 6, tab_height 24, control_height 20 and item_spacing 4, the bar spans x 4 to 216
// and y 10 to 34. The side is 20, so the grip covers x 4 to 24, the tabs 28 to 172, maximize 176
// to 196 and close 196 to 216.
std::optional<GroupChrome> group_bar_geometry(const DockRect& body, PanelTab tab,
                                              const configuration::Appearance& appearance) {
  const float pad = tab.kind == PanelKind::canvas ? 0.0f : appearance.panel_padding;
  const float x0 = body.min.x - pad;
  const float x1 = body.max.x + pad;
  const float top = body.min.y - pad;
  const float y0 = top - appearance.tab_height;
  const float y1 = body.max.y + pad;
  const float spacing = appearance.item_spacing;
  // The side of the grip and of both buttons is at least 18 in a wide bar but at most a quarter of
  // the width without spacing. A bar 40 wide with spacing 4 gives 32 * 0.25 = 8, which leaves the
  // tabs 40 - 24 - 8 = 8, as much as one button.
  const float side = smaller(larger(smaller(appearance.tab_height, appearance.control_height), 18.0f),
                             larger(x1 - x0 - 2.0f * spacing, 4.0f) * 0.25f);
  GroupChrome chrome;
  chrome.bar = {{x0, y0}, {x1, top}};
  chrome.grip = {{x0, y0}, {x0 + side, top}};
  chrome.tabs = {{x0 + side + spacing, y0}, {x1 - 2.0f * side - spacing, top}};
  chrome.maximize = {{x1 - 2.0f * side, y0}, {x1 - side, top}};
  chrome.close = {{x1 - side, y0}, {x1, top}};
  chrome.panel = {{x0, y0}, {x1, y1}};
  // The comparisons are false for NaN, and the finite tests refuse infinities. A bar 10 wide with
  // spacing 4 has a side of 1 and a tab width of 10 - 3 - 8 = -1, so it is not drawn.
  const bool drawable = x1 > x0 && top > y0 && finite(x0) && finite(y0) && finite(x1) && finite(top) &&
                        chrome.tabs.max.x - chrome.tabs.min.x > 0.0f;
  if (!drawable) return std::nullopt;
  return chrome;
}

// Takes the group's members from the "tabs" of the panel's window entry, in the order listed, and
// skips members that are not strings or name no registered panel.
std::vector<PanelTab> group_tab_list(const PanelTable& panels, const json::Value* windows_actual, PanelTab tab) {
  std::vector<PanelTab> tabs;
  if (const std::optional<std::string> panel = panel_id_of_tab(panels, tab)) {
    const json::Value* entry = find_window_entry(windows_actual, *panel);
    if (entry != nullptr) {
      const auto listed = entry->find("tabs");
      if (listed != entry->end() && listed->is_array()) {
        for (const json::Value& member : *listed) {
          if (!member.is_string()) continue;
          const auto found = panels.find(member.get_ref<const std::string&>());
          if (found != panels.end()) tabs.push_back(panel_tab_for_definition(found->second));
        }
      }
    }
  }
  // Keeps the result from being empty when there is no entry or nothing in it was usable;
  // show_panel_group_bar calls front() on it without a test.
  if (tabs.empty()) tabs.push_back(tab);
  return tabs;
}

WindowCommand grip_float_command(const std::string& panel, ImVec2 pointer, std::optional<DockPoint> origin,
                                 const GroupChrome& chrome, const configuration::Appearance& appearance) {
  // Without a known origin the window is taken to lie at (0, 0), so the position is then relative
  // to the window itself.
  const DockPoint o = origin.value_or(DockPoint{});
  const float grip_width = chrome.grip.max.x - chrome.grip.min.x;
  const float panel_width = chrome.panel.max.x - chrome.panel.min.x;
  const float panel_height = chrome.panel.max.y - chrome.panel.min.y;
  WindowCommand command = window_command(panel, "float", "tabs");
  command.drag = true;
  // Places the new window so that the pointer is at the middle of a grip that starts one
  // outer_padding inside it. With the pointer at (100, 50), origin (200, 300), grip width 20,
  // outer_padding 4 and tab_height 24, x is 300 - 14 = 286 and y is 350 - 16 = 334.
  command.x = pointer.x + o.x - (grip_width * 0.5f + appearance.outer_padding);
  command.y = pointer.y + o.y - (appearance.outer_padding + appearance.tab_height * 0.5f);
  // The window is as large as the panel plus padding on both sides, with a lower limit: a panel
  // 150 wide with outer_padding 4 gives 158, which is raised to 200.
  command.width = larger(panel_width + 2.0f * appearance.outer_padding, 200.0f);
  command.height = larger(panel_height + 2.0f * appearance.outer_padding, 160.0f);
  return command;
}

void draw_panel_outline(ImDrawList& painter, const GroupChrome& chrome, const DockColours& colours,
                        const configuration::Appearance& appearance) {
  const ImRect panel = im_rect(chrome.panel);
  const ui::dock::Rgba line = colours.light ? scaled(colours.line, 0.7f) : colours.line;
  // The clip is one unit larger than the panel and, with false, is not cut by the current clip;
  // otherwise the outer half of the border line could be lost.
  painter.PushClipRect(ImVec2(panel.Min.x - 1.0f, panel.Min.y - 1.0f), ImVec2(panel.Max.x + 1.0f, panel.Max.y + 1.0f),
                       false);
  painter.AddRect(panel.Min, panel.Max, packed(line), chrome_corner_radius(appearance), ImDrawFlags_None, 1.0f);
  painter.PopClipRect();
}

std::optional<DrawnGroupBar> show_panel_group_bar(const GroupBarContext& context, const DockRect& body, PanelTab tab) {
  DockServices& services = context.services;
  const configuration::Appearance& appearance = services.appearance;
  const DockColours& colours = services.colours;
  const std::optional<GroupChrome> geometry = group_bar_geometry(body, tab, appearance);
  if (!geometry) return std::nullopt;
  const GroupChrome& chrome = *geometry;
  // Stored before the child region opens, so the rectangles are there even when the region is not
  // visible and the function returns early with no tab rectangles. When there is no geometry,
  // nothing is stored.
  services.chrome[tab] = chrome;
  DrawnGroupBar drawn{tab, chrome, {}};

  // Controls area: a region of its own over the bar, within the window's
  // content rectangle.
  // The window's style, for the tab menus the strip opens inside its own.
  const ImVec2 menu_window_padding = ImGui::GetStyle().WindowPadding;
  const ImVec2 menu_frame_padding = ImGui::GetStyle().FramePadding;
  const ImVec2 menu_item_spacing = ImGui::GetStyle().ItemSpacing;
  ImGuiWindow* host = ImGui::GetCurrentWindow();
  ImRect content = host->InnerRect;
  content = ImRect(to_32nd(content.Min.x), to_32nd(content.Min.y), to_32nd(content.Max.x), to_32nd(content.Max.y));
  ImRect visible = im_rect(chrome.bar);
  // ClipWithFull keeps the rectangle from turning inside out: a bar wholly outside the content
  // shrinks to no area instead of having its minimum beyond its maximum.
  visible.ClipWithFull(content);
  const ImVec2 bar_size(chrome.bar.max.x - chrome.bar.min.x, chrome.bar.max.y - chrome.bar.min.y);
  ImGui::SetCursorScreenPos(point(chrome.bar.min));
  // Without padding or a border, the child's contents start exactly at the bar's corner.
  // BeginChild reads both values, so they are popped directly after it and do not reach the items
  // inside.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_ChildBorderSize, 0.0f);
  const bool open = ImGui::BeginChild(tab_text_id("panel-group-controls", tab), bar_size, false,
                                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                                          ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings);
  ImGui::PopStyleVar(2);
  if (!open) {
    // EndChild is due after every BeginChild, even one that returned false; without it the window
    // stack would be unbalanced.
    ImGui::EndChild();
    return drawn;
  }
  ImDrawList& painter = *ImGui::GetWindowDrawList();
  const float cr = chrome_corner_radius(appearance);
  const float x0 = chrome.bar.min.x;
  const float y0 = chrome.bar.min.y;
  const float x1 = chrome.bar.max.x;
  // Despite its name, this is the lower edge of the bar: it is the top of the padded panel area
  // beneath it.
  const float top = chrome.bar.max.y;
  painter.PushClipRect(visible.Min, visible.Max, false);
  painter.AddRectFilled(point(chrome.bar.min), point(chrome.bar.max), packed(colours.header), cr,
                        ImDrawFlags_RoundCornersTop);
  const ui::dock::Rgba line = colours.light ? scaled(colours.line, 0.8f) : colours.line;
  // Drawn half a unit above the edge, so the line of width 1 fills the last row of the bar and
  // does not spill into the panel.
  painter.AddLine(ImVec2(x0, top - 0.5f), ImVec2(x1, top - 0.5f), packed(line), 1.0f);
  painter.PopClipRect();

  const ImGuiIO& io = ImGui::GetIO();
  // The child flag counts the tab strip's scroll area as part of the bar, and the other flag keeps
  // the bar hovered while one of its items is held down. The visible test leaves out the parts
  // clipped away.
  const bool hovered =
      ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows | ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) &&
      visible.Contains(io.MousePos);
  const float t = ui::dock::animated_flag(tab_text_id("group-chrome", tab), hovered, 0.15f);
  // The icons fade with the hover animation: t = 0 gives a factor of 0.35, t = 0.5 gives 0.675 and
  // t = 1 the full colour.
  const ImU32 icon = packed(scaled(colours.muted_text, 0.35f + 0.65f * t));

  const std::vector<PanelTab> group = group_tab_list(services.registry.panels, services.windows_actual, tab);
  // The first tab stands for the whole group, so the scroll area keeps its id, and with it its
  // scroll position, when another tab of the same list becomes active.
  const PanelTab group_key = group.front();
  const ImGuiID drag_slot = group_tab_drag_slot();

  // The tab strip, in a scroll area of its own; its highlights go below.
  const float inset = std::clamp(std::round(appearance.tab_height * 0.16f), 3.0f, 8.0f);
  // The strip starts a little below the bar's upper edge: a tab_height of 24 gives an inset of
  // round(3.84) = 4, held between 3 and 8.
  const DockRect row{{chrome.tabs.min.x, y0 + inset}, {chrome.tabs.max.x, top}};
  const ImVec2 row_size(row.max.x - row.min.x, row.max.y - row.min.y);
  // Needed because BeginChild takes a size of zero or less as a request for the remaining space,
  // which would spread the strip over the other controls.
  if (row_size.x > 0.0f && row_size.y > 0.0f) {
    ImGui::SetCursorScreenPos(point(row.min));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_ChildBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(appearance.panel_padding + 2.0f, 0.0f));
    // HorizontalScrollbar is what allows sideways scrolling at all, while NoScrollbar hides the
    // bar itself.
    if (ImGui::BeginChild(tab_text_id("group-tab-scroll", group_key), row_size, false,
                          ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoScrollbar |
                              ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings)) {
      show_group_tab_strip(GroupTabStripInputs{
          .tabs = group,
          .services = services,
          .active = tab,
          .active_text = packed(colours.text),
          .inactive_text = packed(colours.muted_text),
          .row = row,
          .rects = drawn.tabs,
          .group_key = group_key,
          .drag_slot = drag_slot,
          .bar = chrome.bar,
          .menu_window_padding = menu_window_padding,
          .menu_frame_padding = menu_frame_padding,
          .menu_item_spacing = menu_item_spacing,
      });
    }
    ImGui::EndChild();
    // Popped only after the strip, unlike the styles of the outer region, since the frame padding
    // has to apply to the tabs inside.
    ImGui::PopStyleVar(3);
  }

  // Highlights of the active and the hovered tab, and separators between
  // quiet ones.
  {
    // These shapes go into the bar's own draw list. The strip is a child window whose list is
    // rendered after its parent's, so the tab texts stay on top although the shapes are added
    // later.
    const float strip_top = y0 + inset;
    // The radius is also limited to half the strip's height: a corner_radius of 8 and a strip 20
    // high give round(min(7.2, 10)) = 7.
    const float r = std::clamp(std::round(smaller(0.9f * appearance.corner_radius, (top - strip_top) * 0.5f)), 0.0f,
                               255.0f);
    ImRect clip = im_rect(chrome.tabs);
    clip.ClipWithFull(visible);
    painter.PushClipRect(clip.Min, clip.Max, false);
    const ui::dock::Rgba accent{colours.accent.r, colours.accent.g, colours.accent.b,
                                static_cast<std::uint8_t>(colours.light ? 28 : 40)};
    const ui::dock::Rgba hover = scaled(colours.line, 0.3f);
    const float middle = (y0 + top) * 0.5f;
    for (std::size_t i = 0; i < drawn.tabs.size(); ++i) {
      const GroupTabRect& entry = drawn.tabs[i];
      const ImVec2 min(entry.rect.min.x + 2.0f, strip_top + 2.0f);
      const ImVec2 max(entry.rect.max.x - 2.0f, top - 2.0f);
      if (entry.active)
        painter.AddRectFilled(min, max, packed(accent), r);
      else if (entry.hovered)
        painter.AddRectFilled(min, max, packed(hover), r);
      // A separator belongs to a pair of neighbours, so the last tab draws none, and three quiet
      // tabs have two. An active or hovered tab suppresses the lines on both of its sides.
      if (i + 1 < drawn.tabs.size()) {
        const GroupTabRect& next = drawn.tabs[i + 1];
        // A tab the strip does not show (beyond its edge) has no width.
        const bool both_shown = entry.rect.max.x > entry.rect.min.x && next.rect.max.x > next.rect.min.x;
        if (both_shown && !entry.active && !entry.hovered && !next.active && !next.hovered) {
          // Halfway between the two tabs: edges at 100 and 104 put the line at 102.
          const float x = (entry.rect.max.x + next.rect.min.x) * 0.5f;
          painter.AddLine(ImVec2(x, middle - 7.0f), ImVec2(x, middle + 7.0f), packed(colours.line), 1.0f);
        }
      }
    }
    painter.PopClipRect();
  }

  // The grip.
  const ImGuiID grip_id = tab_text_id("group-grip", tab);
  DockRect grip = chrome.grip;
  const ui::dock::ButtonClicks grip_clicks = ui::dock::button_clicks(grip_id, ui_rect(grip));
  if (grip_clicks.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  ui::dock::delayed_tooltip(tr("Drag This Title Bar to Move the Entire Group"));
  {
    const DockPoint c = centre(grip);
    // Two columns by three rows give the six dots of the grip.
    for (const float dx : {-2.5f, 2.5f})
      for (const float dy : {-5.0f, 0.0f, 5.0f}) painter.AddCircleFilled(ImVec2(c.x + dx, c.y + dy), 1.2f, icon);
  }

  const std::optional<std::string> panel = panel_id_of_tab(services.registry.panels, tab);
  // Commands address a panel by its id, so a tab without one gets the strip and the grip but no
  // menu, maximize or close button.
  if (panel) {
    if (grip_clicks.drag_started) {
      const bool pointer_known = ImGui::IsMousePosValid(&io.MousePos);
      // A floating window with a single leaf is already a window of its own, so it is moved
      // itself. In the other cases the group is first floated by a command, which needs a valid
      // pointer position.
      if (context.floating != nullptr && context.single_leaf) {
        // Held where the press was: the drag starts a few points further on.
        const ImVec2 pressed = io.MouseClickedPos[ImGuiMouseButton_Left];
        if (ImGui::IsMousePosValid(&pressed)) {
          // The press position is multiplied by the framebuffer scale, so (30, 12) at scale 2
          // becomes (60, 24). The offset is set before the drag starts; without a valid press
          // position the drag still starts, with no new offset.
          const float s = io.DisplayFramebufferScale.x;
          context.floating->set_grab_offset(DockPoint{pressed.x * s, pressed.y * s});
        }
        context.floating->start_drag();
      } else if (pointer_known) {
        send(services, grip_float_command(*panel, io.MousePos, services.window.outer_origin, chrome, appearance));
      }
    }
    // Seeded with the grip's id, which gives separate tabs separate menus. Opening and beginning
    // the popup must use this same id, or the menu would not appear.
    const ImGuiID grip_menu = ImHashStr("group-grip-menu", 0, grip_id);
    if (grip_clicks.secondary_clicked) ImGui::OpenPopupEx(grip_menu);
    if (ImGui::BeginPopupEx(grip_menu, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar |
                                           ImGuiWindowFlags_NoSavedSettings)) {
      show_panel_menu(services, tab);
      // Unlike EndChild, this may be called only when the matching begin returned true.
      ImGui::EndPopup();
    }

    // Decides the icon, the hover text and the command below together, so a maximized group offers
    // to restore and another one to maximize.
    const bool maximized = context.maximized || (context.floating != nullptr && context.floating->maximized());
    {
      const DockRect b = shrunk(chrome.maximize, 2.0f);
      const ui::dock::ButtonClicks clicks = bar_icon_button(tab_text_id("group-maximize", tab), b);
      const DockPoint m = centre(b);
      // Half the edge of the icon: a button with side 20 shrinks to 16, and 0.45 * 16 * 0.5 gives
      // 3.6.
      const float h = 0.45f * smaller(b.max.x - b.min.x, b.max.y - b.min.y) * 0.5f;
      // A second square, shifted right and up by 2, is added behind the usual one to show that a
      // click restores.
      if (maximized)
        painter.AddRect(ImVec2(m.x - h + 2.0f, m.y - h - 2.0f), ImVec2(m.x + h + 2.0f, m.y + h - 2.0f), icon, 2.0f,
                        ImDrawFlags_None, 1.2f);
      painter.AddRect(ImVec2(m.x - h, m.y - h), ImVec2(m.x + h, m.y + h), icon, 2.0f, ImDrawFlags_None, 1.2f);
      ui::dock::delayed_tooltip(maximized ? tr("Restore Window") : tr("Maximize Window"));
      if (clicks.clicked)
        send(services, window_command(*panel, maximized ? "restore" : "maximize", "tabs"));
    }
    {
      const DockRect b = shrunk(chrome.close, 2.0f);
      const ui::dock::ButtonClicks clicks = bar_icon_button(tab_text_id("group-hide", tab), b);
      const DockPoint m = centre(b);
      // Half the extent of the cross: the same button of 16 gives 0.34 * 16 * 0.5 = 2.72.
      const float h = 0.34f * smaller(b.max.x - b.min.x, b.max.y - b.min.y) * 0.5f;
      painter.AddLine(ImVec2(m.x - h, m.y - h), ImVec2(m.x + h, m.y + h), icon, 1.3f);
      painter.AddLine(ImVec2(m.x + h, m.y - h), ImVec2(m.x - h, m.y + h), icon, 1.3f);
      ui::dock::delayed_tooltip(tr("Hide Panel Group"));
      if (clicks.clicked) send(services, window_command(*panel, "hide", "tabs"));
    }
  }
  // Clicks on the bar's empty parts stop here. Sensed after the controls,
  // so that over them it takes nothing: an item under the pointer before
  // them would restart their hover time every frame, and their delayed
  // hover texts would never show.
  {
    const ImGuiID background = tab_text_id("group-row-background", tab);
    const ImRect bb(visible);
    // ItemAdd returns false when the rectangle is clipped away, and then there is nothing to
    // press. NoNav keeps keyboard navigation from stopping on this invisible item.
    if (ImGui::ItemAdd(bb, background, nullptr, ImGuiItemFlags_NoNav)) {
      bool over = false;
      bool held = false;
      ImGui::ButtonBehavior(bb, background, &over, &held, ImGuiButtonFlags_None);
    }
  }
  ImGui::EndChild();
  return drawn;
}

}  // namespace tavelu::desktop
