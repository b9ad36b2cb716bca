#pragma once
// The rectangles of each panel-group bar drawn in the current frame, keyed
// by the group's active tab. Emptied at the start of every frame; the bars
// fill it, and the dock hosts and the windows state read it in that frame.

#include <map>

#include "desktop/docking/dock_layout.h"

namespace tavelu::desktop {

// In points of the window the bar is drawn in.
struct GroupChrome {
  DockRect bar;
  DockRect grip;
  // Between the grip and the buttons.
  DockRect tabs;
  DockRect maximize;
  DockRect close;
  // The bar together with the body below it.
  DockRect panel;

  bool operator==(const GroupChrome&) const = default;
};

using GroupChromeRecord = std::map<PanelTab, GroupChrome, PanelTabLess>;

}  // namespace tavelu::desktop
