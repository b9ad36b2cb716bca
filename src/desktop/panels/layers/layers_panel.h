#pragma once
// The Layers panel: one dock tab drawn once per frame. Its sections queue
// requests instead of editing the document; the list runs after the last
// section (request_runner.h).

#include <cstdint>
#include <memory>
#include <vector>

#include "configuration/appearance.h"
#include "desktop/panels/layers/drop_plan.h"

namespace tavelu::desktop {

struct App;

// One drawn row for the drop step, top to bottom.
struct RowDragRecord {
  float min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  std::uint64_t depth = 0;
  engine::GroupItem item;
};

struct RowDragRegistry {
  std::vector<RowDragRecord> rows;
  // A drag of this panel may be in progress.
  bool armed = false;
};

// The panel's member of the App.
struct LayersPanelState {
  // Set when a panel request is about to run; cleared once the brush
  // mirror was read back.
  bool brush_resync_pending = false;
  // The row drag in progress, from its start to its drop or cancel.
  std::shared_ptr<const LayerDragPayload> drag;
  // Whether the window had input focus in this frame (the frame body sets
  // it); a drag ends when it had not.
  bool window_focused = true;
  // A drag cancelled while the button stayed down: the next drag waits for
  // a new press.
  bool drag_cancelled_while_held = false;
};

void show_layers_panel(App& app);

// One weak hint line, wrapped to what is left of the current row less one
// item gap; nothing at all when no width is left.
void show_panel_hint(const configuration::Appearance& appearance, const char* text);

// Another frame as soon as this one is done.
void request_layers_panel_frame(App& app);

}  // namespace tavelu::desktop
