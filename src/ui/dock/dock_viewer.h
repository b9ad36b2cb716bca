#pragma once
// What the dock area asks the program about its tabs. A tab is named by
// its leaf's node index and its place in the leaf; the viewer knows what it
// shows. The area calls, every frame, for each tab button of a leaf: the
// style of its body, its title, whether it may close, the tab menu (while
// open), the close (when the menu's close entry is chosen) and the button
// hook; then for the leaf's shown tab: the strip overlay (in the dock
// area's window, over the tab bar), whether its body is filled, its id and
// the body (inside a region of its own, clipped to the body).

#include <cstddef>
#include <string>

#include <imgui.h>

#include "ui/dock/dock_style.h"
#include "ui/dock/dock_tree.h"

namespace tavelu::ui::dock {

struct TabRef {
  std::size_t node = 0;
  std::size_t index = 0;

  bool operator==(const TabRef&) const = default;
};

// The rectangles of one leaf in the frame.
struct LeafFrame {
  Rect leaf;
  Rect tab_bar;
  // Below the tab bar.
  Rect tab_body;
  // The tab body inside its inner margin; inverted when the body is
  // narrower or lower than its margins.
  Rect content;
};

struct TabButtonResponse {
  bool clicked = false;
  // The primary click that ended the second press of a double click.
  bool double_clicked = false;
  bool hovered = false;
};

class DockViewer {
 public:
  virtual ~DockViewer() = default;

  // Mixed with the dock area's id into the id of the tab's body region, so
  // the body keeps its memory (scrolling) wherever the tab goes.
  virtual ImGuiID tab_id(TabRef tab) = 0;
  virtual TabBodyStyle body_style(TabRef /*tab*/, const TabBodyStyle& base) { return base; }
  virtual std::string title(TabRef /*tab*/) { return {}; }
  virtual bool closeable(TabRef /*tab*/) { return true; }
  // Items at the top of the tab's menu.
  virtual void tab_menu(TabRef /*tab*/) {}
  virtual void close(TabRef /*tab*/) {}
  virtual void tab_button(TabRef /*tab*/, const TabButtonResponse& /*response*/) {}
  // Whether the menu offers to eject the tab into a floating surface.
  virtual bool may_eject(TabRef /*tab*/) { return true; }
  virtual bool fill_background(TabRef /*tab*/) { return true; }
  virtual void strip_overlay(TabRef /*tab*/, const LeafFrame& /*frame*/) {}
  virtual void body(TabRef tab, const LeafFrame& frame) = 0;
};

}  // namespace tavelu::ui::dock
