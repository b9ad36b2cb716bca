#pragma once
// Every feature a document uses, matched against what the compositor backend
// declares. A missing backend answers every query false. Each check returns
// nothing or its one message and changes nothing.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "common/result.h"
#include "engine/graph/node.h"
#include "engine/groups/group_tree.h"
#include "engine/masks/mask_state.h"

namespace tavelu::engine {

struct Document;
struct NativeBackend;

// Ids 0 to 7 always; a higher id when the backend declares it. Fails with
// "The compositor does not support this blend mode".
Result<void, std::string> check_blend_mode_supported(const NativeBackend* backend, uint32_t mode);
// Layer modes, then the graph's blend nodes, then the tree's groups.
Result<void, std::string> require_blend_mode_support(const NativeBackend* backend, std::span<const Node> nodes,
                                                     const std::optional<GroupTree>& tree,
                                                     std::span<const uint32_t> layer_blend_modes);
// Needed by a mix node, or by a tree with an adjustment or a pass-through group.
Result<void, std::string> check_backdrop_mixing_supported(const NativeBackend* backend, std::span<const Node> nodes,
                                                          const std::optional<GroupTree>& tree);
Result<void, std::string> check_group_compositing_supported(const NativeBackend* backend);
Result<void, std::string> check_mask_coverage_supported(const NativeBackend* backend);
// Needed as soon as one mask has density below 255 or a feather radius.
Result<void, std::string> check_mask_effects_supported(const NativeBackend* backend,
                                                       std::span<const MaskMetadata> items);
// The effect families the tree's adjustments use; nothing without the flag
// or a tree.
Result<void, std::string> check_tree_adjustment_support(const NativeBackend* backend,
                                                        const std::optional<GroupTree>& tree, bool check);
// The adjustment node kinds the graph uses; nothing without the flag.
Result<void, std::string> check_graph_adjustment_support(const NativeBackend* backend, std::span<const Node> nodes,
                                                         bool check);
// The whole render path of the document with the loaded backend, given one
// blend mode per raster.
Result<void, std::string> check_render_capabilities(const Document& document,
                                                    std::span<const uint32_t> raster_blend_modes);

}  // namespace tavelu::engine
