#pragma once
// What the brush panel's sections read once a frame: whether the Brush or
// Eraser paints now, whether input is idle, what the selected tool's
// provider declares, and the one road a section's brush.set takes.

#include <memory>

#include "common/json/json.h"
#include "plugins/plugin_library.h"

namespace tavelu::desktop {

struct App;

struct BrushPanelFacts {
  // Toolbox mode paint and tool kind Brush or Eraser.
  bool brush_or_eraser = false;
  // No contact and no pending canvas operation.
  bool input_idle = true;
  std::shared_ptr<const plugins::PluginLibrary> provider;
  bool symmetry_supported = false;
  bool variation_supported = false;
  bool texture_supported = false;
  // The provider's tip sources table is loaded.
  bool tip_sources = false;
};

BrushPanelFacts brush_panel_facts(const App& app);

// No contact and nothing else holding the canvas.
bool canvas_input_idle(const App& app);

// brush.set through the desktop runner; nothing goes out during a contact
// (the next frame shows the session's value again). Whether it ran and succeeded.
bool send_brush_set(App& app, json::Value args);
// Any other action the panel runs at once, under the same rule.
bool run_brush_action(App& app, const char* action, json::Value args = json::Value::object());

// Before every item of a row but the first: on the same line when an item
// `width` wide still fits, else on the next line.
void same_line_or_wrap(float width);

// A group drawn dimmed and inert unless enabled; hovering it while disabled
// shows the reason.
class DisabledGroup {
 public:
  DisabledGroup(bool enabled, const char* reason);
  ~DisabledGroup();
  DisabledGroup(const DisabledGroup&) = delete;
  DisabledGroup& operator=(const DisabledGroup&) = delete;

 private:
  bool enabled_;
  const char* reason_;
  float top_ = 0;
};

}  // namespace tavelu::desktop
