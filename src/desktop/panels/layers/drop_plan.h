#pragma once
// Where a dragged set of layer-panel rows lands: the snapshot a row drag
// carries, the refusal checks, the drop planner and the geometry of the
// drop (position within a row, auto-scroll). Pure: nothing here draws.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "common/json/json.h"
#include "common/result.h"
#include "common/text_key.h"
#include "engine/groups/group_tree.h"

namespace tavelu::engine {
struct Document;
}

namespace tavelu::desktop {

// A container of the hierarchy at drag start: 0 is the root.
struct DropTreeEntry {
  std::uint64_t parent_id = 0;
  // Bottom of the stack first.
  std::vector<engine::GroupItem> children;
};

struct DropTreeSnapshot {
  // The root first, then one per group in the tree's order.
  std::vector<DropTreeEntry> entries;
  // Shared adjustment controllers (those with their own target layers).
  std::vector<std::uint64_t> shared;
};

struct LayerDragPayload {
  std::vector<engine::GroupItem> items;
  DropTreeSnapshot tree;
  std::uint32_t viewport_id = 0;
  std::uint32_t panel_id = 0;
  std::uint64_t document_identity = 0;
  std::uint64_t revision = 0;
};

enum class DropPosition : std::uint8_t { above = 0, into = 1, below = 2 };

struct DropDestination {
  std::uint64_t parent_id = 0;
  std::uint64_t index = 0;
  bool operator==(const DropDestination&) const = default;
};

// A destination, or the refusal sentence (English, translated when shown).
using DropPlan = Result<DropDestination, std::string_view>;

inline constexpr std::string_view stack_changed_refusal = tr_key("The layer stack changed. Drag again.");
inline constexpr std::string_view filters_on_refusal = tr_key("Clear the layer filters before dragging.");
inline constexpr std::string_view free_compositing_refusal = tr_key("Groups require linked layer filters.");
inline constexpr std::string_view contact_open_refusal = tr_key("Finish the current contact before editing groups");
inline constexpr std::string_view same_position_refusal = tr_key("Already in this position.");
inline constexpr std::string_view group_in_itself_refusal = tr_key("A group cannot contain itself");
inline constexpr std::string_view depth_limit_refusal = tr_key("Group depth limit reached");
inline constexpr std::string_view shared_at_root_refusal = tr_key("Shared adjustment controllers must remain at the root");

// The deepest a group may sit (a group at the root has depth 1).
inline constexpr std::uint64_t max_group_depth = 8;

// The state the refusal checks read, gathered by the caller.
struct DragRefusalFacts {
  std::uint64_t document_identity = 0;
  std::uint64_t revision = 0;
  bool filter_active = false;
  // The composition state reports linked layer filters.
  bool linked = true;
  // A contact or its recording is open, the canvas's contact flag is set,
  // or a desktop interaction holds the canvas.
  bool canvas_busy = false;
};

std::optional<std::string_view> check_layer_drag_refusal(std::uint64_t payload_identity, std::uint64_t payload_revision,
                                                         const DragRefusalFacts& facts);

// Group levels of `group_id`'s subtree (1 without child groups) within
// `budget` levels.
Result<std::uint64_t, std::string_view> group_subtree_depth(std::span<const DropTreeEntry> entries,
                                                            std::uint64_t group_id, std::uint64_t budget);
Result<void, std::string_view> check_group_fits_depth(std::span<const DropTreeEntry> entries, std::uint64_t group_id,
                                                      std::uint64_t remaining);
// The children in `children` that are not among `items`.
std::uint64_t count_undragged_before(std::span<const engine::GroupItem> children,
                                     std::span<const engine::GroupItem> items);

DropPlan plan_layer_drop(const DropTreeSnapshot& tree, std::span<const engine::GroupItem> items,
                         engine::GroupItem target, DropPosition position);

// Where in a row the pointer is: a group row has a middle half for "into".
DropPosition drop_position_in_row(float row_min_y, float row_max_y, float y, bool group_row);

// The vertical scroll of one frame while a held drag nears an edge of the
// clipped list: positive reveals rows above, negative rows below; 0 when
// the step is too small to move. `frame_time` is capped at 0.05 s.
float drag_auto_scroll(float frame_time, float control_height, float clip_top, float clip_bottom, float hit_height,
                       float y);

// The snapshot of the document's hierarchy a drag carries.
DropTreeSnapshot snapshot_drop_tree(const engine::Document& document);
// The items a drag of the pressed item carries: the whole layer selection
// when the pressed layer is active or selected, else the item alone.
std::vector<engine::GroupItem> dragged_items(const engine::Document& document, engine::GroupItem pressed);

// {"items": [{"kind", "id"}...], "parent_id", "index"}.
json::Value group_move_drop_arguments(std::span<const engine::GroupItem> items, const DropDestination& destination);

}  // namespace tavelu::desktop
