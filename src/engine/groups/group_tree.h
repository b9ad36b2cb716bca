#pragma once
// The optional tree of groups and adjustment layers over a document's raster
// layers. Item lists run bottom first; groups are kept in no tree order and
// adjustments by increasing id. Copies are deep; nothing is shared.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/graph/curves.h"
#include "engine/graph/hsl.h"
#include "engine/graph/levels.h"
#include "engine/graph/quantization.h"

namespace tavelu::engine {

enum class GroupItemKind : uint8_t { kLayer = 0, kGroup = 1, kAdjustment = 2 };

struct GroupItem {
  uint64_t id = 0;
  GroupItemKind kind = GroupItemKind::kLayer;

  bool operator==(const GroupItem&) const = default;
};

enum class GroupCompositing : uint8_t { kIsolated = 0, kPassThrough = 1 };

struct Group {
  uint64_t id = 0;
  std::string name;
  bool visible = true;
  uint8_t opacity = 255;
  uint32_t blend_mode = 0;
  GroupCompositing compositing = GroupCompositing::kIsolated;
  std::vector<GroupItem> children;

  bool operator==(const Group&) const = default;
};

// An adjustment layer without its identity; edits carry bodies.
struct AdjustmentBody {
  std::string name;
  bool visible = true;
  uint8_t opacity = 255;
  std::string node_type;
  uint32_t filter = 0;
  float amount = 0.0f;
  std::optional<Levels> levels;
  std::optional<Curves> curves;
  std::optional<Hsl> hsl;
  std::optional<Quantization> quantization;
  // Present for a shared adjustment: the raster layers it applies to.
  std::optional<std::vector<uint64_t>> target_layer_ids;

  // Floats compare numerically (NaN unequal), as adjustment_body_eq does.
  bool operator==(const AdjustmentBody&) const = default;
};

struct Adjustment {
  uint64_t id = 0;
  AdjustmentBody body;

  bool operator==(const Adjustment&) const = default;
};

struct GroupTree {
  uint32_t version = 1;
  std::vector<GroupItem> roots;
  std::vector<Group> groups;
  std::vector<Adjustment> adjustments;
  uint64_t next_adjustment_id = 0;

  bool operator==(const GroupTree&) const = default;
};

inline constexpr uint64_t kMaxGroups = 16;
inline constexpr uint64_t kMaxAdjustments = 16;
inline constexpr uint64_t kMaxGroupWalkDepth = 9;  // reaching it fails

// Whether a document with this tree composites through it: the tree holds a
// group or an adjustment, which only the expansion of a linked graph can
// place. A tree of layers alone (what deleting the last adjustment leaves)
// composites like no tree, so its graph may be free. The one rule for free
// compositing: the compositing mode, the graph action, the state checks, a
// tree edit and the Node Editor ask it.
bool tree_composites_items(const GroupTree& tree);
bool tree_composites_items(const std::optional<GroupTree>& tree);

GroupTree clone_group_tree(const GroupTree& tree);
AdjustmentBody copy_adjustment_body(const Adjustment& adjustment);
// Order matters everywhere; floats compare exactly (NaN unequal).
bool group_tree_eq(const GroupTree& a, const GroupTree& b);
bool adjustment_body_eq(const AdjustmentBody& a, const AdjustmentBody& b);

}  // namespace tavelu::engine
