#pragma once
// The program's answers to the dock area about its tabs: no titles (the
// panel-group bar shows the tabs), a canvas body without margin and, over
// a translucent window, without background, the panel menu at the top of a
// tab's menu, hiding in place of closing, a double click that floats the
// tab's group, and the body routing: the bar first, then the panel of the
// tab's kind, with the prelude and its own scrolling region where the kind
// needs them.

#include <optional>
#include <vector>

#include "desktop/docking/dock_layout.h"
#include "desktop/docking/dock_services.h"
#include "desktop/docking/panel_group_bar.h"
#include "ui/dock/dock_viewer.h"

namespace tavelu::desktop {

// How the body of each kind is laid out.
struct PanelBodyLayout {
  // "Image Compositing" and a separator above the panel.
  bool heading = false;
  // At least 176 points wide, sliders at most 120 and 0.35 of the width.
  bool prelude = false;
  // A vertical scrolling region kept under the tab's own id.
  bool scrolls = false;

  bool operator==(const PanelBodyLayout&) const = default;
};

PanelBodyLayout panel_body_layout(PanelKind kind);

struct PreludeWidths {
  float width = 0;
  float slider_width = 0;

  bool operator==(const PreludeWidths&) const = default;
};

inline constexpr float prelude_minimum_width = 176.0f;

PreludeWidths panel_prelude_widths(float available);

// The style of a tab's body: the canvas without inner margin and, unless
// the background is opaque, without background.
ui::dock::TabBodyStyle tab_body_style(PanelTab tab, const ui::dock::TabBodyStyle& base);

// The hide action, the answer to every close: `window.command` {"panel",
// "operation": "hide"}; nothing for a tab without a registered panel.
void hide_panel(DockServices& services, PanelTab tab);

class PanelTabViewer final : public ui::dock::DockViewer {
 public:
  struct Flags {
    bool may_eject = true;
    bool single_leaf = false;
    bool maximized = false;
  };

  // `tree` is the tree the dock area draws; it must outlive the viewer and
  // stay unchanged while the dock area runs.
  PanelTabViewer(DockServices& services, const DockTree& tree, FloatingWindowControls* floating, Flags flags);

  ImGuiID tab_id(ui::dock::TabRef tab) override;
  ui::dock::TabBodyStyle body_style(ui::dock::TabRef tab, const ui::dock::TabBodyStyle& base) override;
  std::string title(ui::dock::TabRef tab) override;
  bool closeable(ui::dock::TabRef tab) override;
  void tab_menu(ui::dock::TabRef tab) override;
  void close(ui::dock::TabRef tab) override;
  void tab_button(ui::dock::TabRef tab, const ui::dock::TabButtonResponse& response) override;
  bool may_eject(ui::dock::TabRef tab) override;
  bool fill_background(ui::dock::TabRef tab) override;
  void strip_overlay(ui::dock::TabRef tab, const ui::dock::LeafFrame& frame) override;
  void body(ui::dock::TabRef tab, const ui::dock::LeafFrame& frame) override;

  // The bars drawn so far, in drawing order.
  std::vector<DrawnGroupBar>& bars() { return bars_; }

  // The tab at a place of the tree; the canvas for a place that holds none.
  PanelTab tab_at(ui::dock::TabRef tab) const;

 private:
  DockServices& services_;
  const DockTree& tree_;
  FloatingWindowControls* floating_;
  Flags flags_;
  std::vector<DrawnGroupBar> bars_;
};

}  // namespace tavelu::desktop
