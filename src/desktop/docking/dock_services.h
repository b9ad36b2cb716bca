#pragma once
// What the dock area reads and calls in one frame, lent by the frame body:
// the registry, the appearance and the theme's colours, the published
// window state, the group chrome record the bars fill, the open document's
// name for the canvas tab, the fonts, the window's place on the screen, the
// sink the window commands go to, and the routine that draws a panel's
// body. Nothing here belongs to the dock area; it keeps nothing between
// frames but the toolkit's own memory.

#include <filesystem>
#include <functional>
#include <optional>

#include <imgui.h>

#include "common/action.h"
#include "common/json/json.h"
#include "configuration/appearance.h"
#include "desktop/docking/dock_layout.h"
#include "desktop/docking/group_chrome.h"
#include "desktop/docking/panel_tab.h"
#include "plugins/registry/registry.h"
#include "ui/dock/colour.h"

namespace tavelu::desktop {

// The theme's colours that the docking chrome uses, as the palette names
// them.
struct DockColours {
  ui::dock::Rgba window;
  ui::dock::Rgba panel;
  ui::dock::Rgba control;
  ui::dock::Rgba line;
  ui::dock::Rgba text;
  ui::dock::Rgba muted_text;
  ui::dock::Rgba accent;
  ui::dock::Rgba accent_text;
  ui::dock::Rgba shadow;
  ui::dock::Rgba header;
  bool light = false;

  bool operator==(const DockColours&) const = default;
};

struct DockFonts {
  // Null: the current font.
  ImFont* regular = nullptr;
  // The "Strong" family; null: the regular one.
  ImFont* strong = nullptr;
};

// The open document, for the canvas tab's title.
struct DocumentTitleFacts {
  std::optional<std::filesystem::path> path;
  bool unsaved = false;
};

// The window the dock area is drawn in, as the window layer reports it.
struct DockWindowFacts {
  // The top-left corner of the window's outer frame in screen points.
  std::optional<DockPoint> outer_origin;
};

// What a floating native window's bridge does for the panel-group bar.
class FloatingWindowControls {
 public:
  virtual ~FloatingWindowControls() = default;
  // The point inside the window (physical pixels) by which the system
  // move holds it.
  virtual void set_grab_offset(DockPoint physical) = 0;
  // Hands the window to the system's move loop under the pointer.
  virtual void start_drag() = 0;
  virtual bool maximized() const = 0;
};

// A panel's body to draw into the current region: the tab, the width to lay
// it out at (which may exceed the region: the rest is clipped) and, for the
// panels with the prelude, the width of their sliders.
struct PanelBody {
  PanelTab tab;
  float width = 0;
  std::optional<float> slider_width;
};

using PanelBodyDrawer = std::function<void(const PanelBody& body)>;

// Receives each window command as the action the desktop runs at once
// (`window.command` with its arguments); the outcome is not read.
using WindowCommandSink = std::function<void(Action action)>;

struct DockServices {
  const plugins::PluginRegistry& registry;
  const configuration::Appearance& appearance;
  // The palette as this window shows it (with translucency applied).
  const DockColours& colours;
  // The theme's own palette, without translucency: the seams use it.
  const DockColours& plain_colours;
  // The desktop state "windows.actual"; null when it holds none.
  const json::Value* windows_actual = nullptr;
  GroupChromeRecord& chrome;
  DocumentTitleFacts document;
  DockFonts fonts;
  DockWindowFacts window;
  WindowCommandSink send;
  PanelBodyDrawer draw_body;
};

}  // namespace tavelu::desktop
