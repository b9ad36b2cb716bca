/*
 * Answers the dock area's questions about the tabs of one tree and turns what the user does to a
 * tab into window commands. The dock area names a tab by leaf and index; tab_at resolves that to a
 * PanelTab, from which style, id, menu and body follow. Hiding and floating only send actions, so
 * the tree stays as it is while it is being drawn. The group bar drawn by strip_overlay leaves its
 * rectangles in the shared chrome record, and body reads them back for the outline.
 */
#include "desktop/docking/tab_viewer.h"

#include <algorithm>

#include <imgui_internal.h>

#include "desktop/docking/dock_style.h"
#include "desktop/docking/docking_menus.h"
#include "desktop/docking/window_commands.h"
#include "i18n/tr.h"
#include "ui/dock/button_clicks.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

}  // namespace

PanelBodyLayout panel_body_layout(PanelKind kind) {
  // There is no default case, so every kind is listed; the kinds that break get the plain layout
  // with no heading, prelude or scrolling.
  switch (kind) {
    case PanelKind::color:
    case PanelKind::brush:
    case PanelKind::layers:
    case PanelKind::plugin:
      return PanelBodyLayout{.prelude = true, .scrolls = true};
    case PanelKind::navigator:
      return PanelBodyLayout{.prelude = true};
    case PanelKind::nodes:
      return PanelBodyLayout{.heading = true};
    case PanelKind::canvas:
    case PanelKind::tools:
    case PanelKind::tool_options:
    case PanelKind::workflow:
      break;
  }
  return PanelBodyLayout{};
}

PreludeWidths panel_prelude_widths(float available) {
  // 100 points available give a width of 176 and sliders of 61.6; 400 give 400 and sliders of 120,
  // since 0.35 of 400 would be 140.
  const float width = std::max(available, prelude_minimum_width);
  return PreludeWidths{width, std::min(120.0f, 0.35f * width)};
}

ui::dock::TabBodyStyle tab_body_style(PanelTab tab, const ui::dock::TabBodyStyle& base) {
  if (tab.kind != PanelKind::canvas) return base;
  ui::dock::TabBodyStyle canvas = base;
  canvas.inner_margin = {};
  if (canvas.background.a != 255) canvas.background = ui::dock::transparent;
  return canvas;
}

void hide_panel(DockServices& services, PanelTab tab) {
  const std::optional<std::string> panel = panel_id_of_tab(services.registry.panels, tab);
  if (!panel) return;
  services.send(window_command_action(window_command(*panel, "hide")));
}

PanelTabViewer::PanelTabViewer(DockServices& services, const DockTree& tree, FloatingWindowControls* floating,
                               Flags flags)
    : services_(services), tree_(tree), floating_(floating), flags_(flags) {}

// Both indices are checked, so a place that is out of range or not a leaf yields the default tab,
// the canvas, instead of reading past the tree.
PanelTab PanelTabViewer::tab_at(ui::dock::TabRef tab) const {
  if (tab.node < tree_.nodes.size())
    if (const DockLeaf* leaf = leaf_of(tree_.nodes[tab.node]); leaf != nullptr && tab.index < leaf->tabs.size())
      return leaf->tabs[tab.index];
  return PanelTab{};
}

// Made from the tab itself and not from its place, so the id stays the same when the tab moves to
// another leaf.
ImGuiID PanelTabViewer::tab_id(ui::dock::TabRef tab) { return tab_text_id("panel", tab_at(tab)); }

ui::dock::TabBodyStyle PanelTabViewer::body_style(ui::dock::TabRef tab, const ui::dock::TabBodyStyle& base) {
  return tab_body_style(tab_at(tab), base);
}

std::string PanelTabViewer::title(ui::dock::TabRef) { return {}; }

bool PanelTabViewer::closeable(ui::dock::TabRef) { return true; }

void PanelTabViewer::tab_menu(ui::dock::TabRef tab) { show_panel_menu(services_, tab_at(tab)); }

void PanelTabViewer::close(ui::dock::TabRef tab) { hide_panel(services_, tab_at(tab)); }

void PanelTabViewer::tab_button(ui::dock::TabRef tab, const ui::dock::TabButtonResponse& response) {
  if (response.double_clicked) {
    // The command needs a panel id, so a double click on a tab that no registered panel shows does
    // nothing.
    if (const std::optional<std::string> panel = panel_id_of_tab(services_.registry.panels, tab_at(tab)))
      services_.send(window_command_action(window_command(*panel, "float", "tabs")));
  }
  ui::dock::delayed_tooltip(tr("Double-click a Tab to Float Its Group"));
  ui::dock::delayed_tooltip(tr("Drag Tabs to Split, Group or Float Panels; Right-click for Actions"));
}

bool PanelTabViewer::may_eject(ui::dock::TabRef) { return flags_.may_eject; }

bool PanelTabViewer::fill_background(ui::dock::TabRef) { return true; }

void PanelTabViewer::strip_overlay(ui::dock::TabRef tab, const ui::dock::LeafFrame& frame) {
  const GroupBarContext context{services_, floating_, flags_.single_leaf, flags_.maximized};
  // A bar with degenerate geometry returns none and is left out, so bars_ can hold fewer entries
  // than there are leaves.
  if (auto drawn = show_panel_group_bar(context, to_dock_rect(frame.content), tab_at(tab)))
    bars_.push_back(std::move(*drawn));
}

void PanelTabViewer::body(ui::dock::TabRef ref, const ui::dock::LeafFrame&) {
  const PanelTab tab = tab_at(ref);
  // The record is keyed by the group's active tab and filled by its bar, so the bar has to run
  // before the body; without a record no outline is drawn.
  const auto chrome = services_.chrome.find(tab);
  if (chrome != services_.chrome.end())
    draw_panel_outline(*ImGui::GetWindowDrawList(), chrome->second, services_.colours, services_.appearance);
  if (!services_.draw_body) return;
  const PanelBodyLayout layout = panel_body_layout(tab.kind);
  if (layout.heading) {
    ImGui::TextUnformatted(tr("Image Compositing"));
    // A separator with 6 points of spacing.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The line sits at 3 points, the middle of the 6 that the Dummy below reserves; AddLine alone
    // would not move the cursor.
    const float width = ImGui::GetContentRegionAvail().x;
    ImGui::GetWindowDrawList()->AddLine(ImVec2(at.x, at.y + 3.0f), ImVec2(at.x + width, at.y + 3.0f),
                                        ImGui::GetColorU32(ImGuiCol_Separator), 1.0f);
    ImGui::Dummy(ImVec2(0.0f, 6.0f));
  }
  const float available = ImGui::GetContentRegionAvail().x;
  PanelBody body{tab, available, std::nullopt};
  if (layout.prelude) {
    // The width can exceed what is available, because the prelude never goes below 176 points.
    const PreludeWidths widths = panel_prelude_widths(available);
    body.width = widths.width;
    body.slider_width = widths.slider_width;
  }
  if (!layout.scrolls) {
    services_.draw_body(body);
    return;
  }
  // ImGui reads a child height of 0 or less as relative to the space left, so the height is kept
  // at 1 or more.
  const ImVec2 region(body.width, std::max(ImGui::GetContentRegionAvail().y, 1.0f));
  if (ImGui::BeginChild(tab_text_id("", tab), region, false, ImGuiWindowFlags_NoSavedSettings)) {
    // Inside the child a scrollbar may have taken some of the width, so it is measured again;
    // slider_width keeps the value worked out from the outer width.
    body.width = std::min(body.width, ImGui::GetContentRegionAvail().x);
    body.width = std::max(body.width, 0.0f);
    services_.draw_body(body);
  }
  // EndChild must follow BeginChild even when that returned false.
  ImGui::EndChild();
}

}  // namespace tavelu::desktop
