#pragma once
// The Layers panel: one dock tab drawn once per frame. Its sections queue
// requests instead of editing the document; the list runs after the last
// section (request_runner.h).

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "configuration/appearance.h"
#include "desktop/panels/layers/drop_plan.h"
#include "ui/frame_clock.h"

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
  // The last frame's layout: the filter area's height and the bottom of
  // each row below the top of the row list. The rows are measured only in
  // a frame that drew their list: not while the properties left it no
  // room (a short window's first frame).
  float filter_height = 0;
  std::vector<float> row_bottoms;
  bool rows_measured = false;
  // The height the properties (link row, inspector, mask section) may take
  // this frame.
  float properties_budget = 0;
  // The height the properties took in the last frame.
  float properties_height = 0;
  // What an inspected controller drew below its properties' scroll area
  // in the last frame (its notices, actions and the mask section); 0 until
  // measured.
  float controller_tail = 0;
  // Where this frame's controller area ended; negative when none was drawn.
  float controller_tail_start = -1;
  // After a click in the rows, they stay where they were until a double
  // click could follow: a selection click that removes lines above them
  // ("4 selected") must not move another row under the second click.
  // The properties keep the height they had, less what the toolbar grew
  // above them, so an inspector that grows (a group's after a layer's) or
  // a toolbar that takes a line more pushes nothing down either.
  struct RowsHold {
    float top = 0;
    ui::Instant until{};
    float properties_height = 0;
    float properties_top = 0;  // on the screen
  };
  std::optional<RowsHold> rows_hold;
};

// Rows the list keeps room for below the properties: three while a layer
// is inspected, two while a group or controller is (its inspector needs
// more); fewer when the document has fewer. The rest of a long stack
// scrolls in the list, so that the properties stay whole.
inline constexpr std::size_t rows_kept_for_layer = 3;
inline constexpr std::size_t rows_kept_for_item = 2;
// The height of the first `count` rows (all of them when there are fewer).
float rows_reserve(const std::vector<float>& row_bottoms, std::size_t count);
// What the properties may take: what `available` leaves after the gap
// below them, the filter area and the rows kept, at least two control
// heights.
float properties_budget(float available, float gap, float filter_height, float rows, float control_height);

void show_layers_panel(App& app);

// One weak hint line, wrapped to what is left of the current row less one
// item gap; nothing at all when no width is left.
void show_panel_hint(const configuration::Appearance& appearance, const char* text);

// Another frame as soon as this one is done.
void request_layers_panel_frame(App& app);

}  // namespace tavelu::desktop
