/*
 * Compares what nodes, groups, masks and layers ask for with what the backend declares, and
 * returns the message of the first gap found. Both adjustment checks go through check_families,
 * which walks the effect families in one fixed order; they differ in how they find a user of a
 * family and in their wording. check_render_capabilities chains the blend mode, backdrop mixing,
 * transparent source and backend presence checks. It does not run the adjustment or mask checks,
 * which callers must make themselves.
 */
#include "engine/composition/capabilities.h"

#include <algorithm>

#include "engine/document/document.h"
#include "engine/groups/group_tree.h"
#include "engine/native_backend.h"

namespace tavelu::engine {
namespace {

// Modes 0..7 render everywhere; the others are asked for.
constexpr uint32_t kFirstQueriedBlendMode = 8;

auto refuse(const char* message) { return fail(std::string(message)); }

bool supports_blend_mode(const NativeBackend* backend, uint32_t mode) {
  // The range test comes before the query, so the backend is not asked about an id at or above
  // blend_mode_count.
  return backend != nullptr && mode < blend_mode_count && backend->supports_blend_mode(mode);
}

bool supports_mixing(const NativeBackend* backend) {
  return backend != nullptr && backend->supports_backdrop_mixing();
}

bool supports_transparent(const NativeBackend* backend) {
  return backend != nullptr && backend->supports_transparent_sources();
}

// Density 255 with radius 0 is the neutral setting that needs no support.
bool has_mask_effects(const MaskMetadata& item) { return item.density < 255 || item.feather_radius_px > 0; }

bool holds_kind(std::span<const Node> nodes, NodeKindTag tag) {
  return std::any_of(nodes.begin(), nodes.end(), [&](const Node& node) { return node.kind.tag() == tag; });
}

// A mix node settles the answer before the tree is looked at. Any adjustment in the tree counts,
// whatever its kind, and the tree is dereferenced after the test that it exists.
bool needs_mixing(std::span<const Node> nodes, const std::optional<GroupTree>& tree) {
  if (holds_kind(nodes, NodeKindTag::mix)) return true;
  if (!tree) return false;
  return !tree->adjustments.empty() || std::any_of(tree->groups.begin(), tree->groups.end(), [](const Group& g) {
           return g.compositing == GroupCompositing::kPassThrough;
         });
}

// The effect families in the order the passes check them.
enum class Family { kQuantization, kHsl, kCurves, kLevels, kChannelLevels };

bool family_supported(const NativeBackend* backend, Family family) {
  if (backend == nullptr) return false;
  switch (family) {
    case Family::kQuantization: return backend->has_quantization();
    case Family::kHsl: return backend->has_hsl();
    case Family::kCurves: return backend->has_curves();
    case Family::kLevels: return backend->has_levels();
    case Family::kChannelLevels: return backend->has_channel_levels();
  }
  // Reached for a value outside the enumerators; the switch has no default case.
  return false;
}

// Levels with channel ranges of their own count as users of both kLevels and kChannelLevels, so
// the backend must declare both. Levels whose channels are identity need kLevels alone.
bool uses_family(const std::optional<Levels>& levels, bool curves, bool hsl, bool quantization, Family family) {
  switch (family) {
    case Family::kQuantization: return quantization;
    case Family::kHsl: return hsl;
    case Family::kCurves: return curves;
    case Family::kLevels: return levels.has_value();
    case Family::kChannelLevels: return levels && !levels_channels_are_identity(*levels);
  }
  return false;
}

// The position in this array also selects the message, so both kMessages arrays must keep this
// order.
constexpr Family kFamilies[] = {Family::kQuantization, Family::kHsl, Family::kCurves, Family::kLevels,
                                Family::kChannelLevels};

// Five passes; each ends at the first user of its family.
template <typename Uses>
Result<void, std::string> check_families(const NativeBackend* backend, Uses&& uses,
                                         const char* const (&messages)[5]) {
  // The family order decides the message, not the order of the nodes: if Curves comes before Hsl
  // and the backend lacks both, the HSL message is returned. A family that nothing uses is skipped
  // even if the backend lacks it.
  for (size_t k = 0; k < 5; ++k) {
    if (uses(kFamilies[k]) && !family_supported(backend, kFamilies[k])) return refuse(messages[k]);
  }
  return {};
}

}  // namespace

Result<void, std::string> check_blend_mode_supported(const NativeBackend* backend, uint32_t mode) {
  // Mode 5 passes even with a null backend. Mode 8 fails without one, and an id at or above
  // blend_mode_count that gets this far fails with any backend.
  if (mode >= kFirstQueriedBlendMode && !supports_blend_mode(backend, mode)) {
    return refuse("The compositor does not support this blend mode");
  }
  return {};
}

Result<void, std::string> require_blend_mode_support(const NativeBackend* backend, std::span<const Node> nodes,
                                                     const std::optional<GroupTree>& tree,
                                                     std::span<const uint32_t> layer_blend_modes) {
  const auto check = [&](uint32_t mode) { return check_blend_mode_supported(backend, mode); };
  for (uint32_t mode : layer_blend_modes) TAVELU_TRY(check(mode));
  for (const Node& node : nodes) {
    // A node's mode has to be turned into its id first; layers and groups already hold ids.
    if (const auto* blend = node.kind.get_if<NodeKind::Blend>()) TAVELU_TRY(check(blend_mode_id(blend->mode)));
  }
  if (tree) {
    for (const Group& group : tree->groups) TAVELU_TRY(check(group.blend_mode));
  }
  return {};
}

Result<void, std::string> check_backdrop_mixing_supported(const NativeBackend* backend, std::span<const Node> nodes,
                                                          const std::optional<GroupTree>& tree) {
  if (needs_mixing(nodes, tree) && !supports_mixing(backend)) {
    return refuse("The compositor does not support backdrop mixing");
  }
  return {};
}

// Does not look at whether groups are in use, so call it when they are needed. The mask coverage
// check below works the same way.
Result<void, std::string> check_group_compositing_supported(const NativeBackend* backend) {
  if (!supports_transparent(backend)) return refuse(kGroupsNeedTransparentSourcesMessage);
  return {};
}

Result<void, std::string> check_mask_coverage_supported(const NativeBackend* backend) {
  if (backend == nullptr || !backend->has_mask_coverage()) {
    return refuse(kMasksNeedCoverageMessage);
  }
  return {};
}

Result<void, std::string> check_mask_effects_supported(const NativeBackend* backend,
                                                       std::span<const MaskMetadata> items) {
  // An empty list, or one with neutral masks alone, needs nothing and passes without a backend.
  const bool needed = std::any_of(items.begin(), items.end(), has_mask_effects);
  if (needed && (backend == nullptr || !backend->has_mask_effects())) {
    return refuse("Raster mask density and feather require compositor mask effects support");
  }
  return {};
}

Result<void, std::string> check_tree_adjustment_support(const NativeBackend* backend,
                                                        const std::optional<GroupTree>& tree, bool check) {
  // Also guards the lambda below, which dereferences the tree without testing it again.
  if (!check || !tree) return {};
  static constexpr const char* kMessages[5] = {
      "The compositor does not support quantization adjustments", "The compositor does not support HSL adjustments",
      "The compositor does not support Curves adjustments", "The compositor does not support Levels adjustments",
      "The compositor does not support channel Levels adjustments"};
  return check_families(
      backend,
      [&](Family family) {
        // Asked once per family, so the adjustments may be scanned up to five times; the scan
        // stops at the first that uses the family.
        return std::any_of(tree->adjustments.begin(), tree->adjustments.end(), [&](const Adjustment& adjustment) {
          const AdjustmentBody& body = adjustment.body;
          return uses_family(body.levels, body.curves.has_value(), body.hsl.has_value(),
                             body.quantization.has_value(), family);
        });
      },
      kMessages);
}

Result<void, std::string> check_graph_adjustment_support(const NativeBackend* backend, std::span<const Node> nodes,
                                                         bool check) {
  // Without the flag even a null backend passes, so a caller that goes on to use the backend has
  // to test it separately.
  if (!check) return {};
  static constexpr const char* kMessages[5] = {
      "The compositor does not support quantization rendering", "The compositor does not support HSL rendering",
      "The compositor does not support Curves rendering", "The compositor does not support Levels rendering",
      "The compositor does not support channel Levels rendering"};
  return check_families(
      backend,
      [&](Family family) {
        return std::any_of(nodes.begin(), nodes.end(), [&](const Node& node) {
          const auto* levels = node.kind.get_if<NodeKind::Levels>();
          // A node that is not Levels passes an empty optional, which matches neither Levels
          // family.
          return uses_family(levels ? std::optional<Levels>(levels->parameters) : std::nullopt,
                             node.kind.is<NodeKind::Curves>(), node.kind.is<NodeKind::Hsl>(),
                             node.kind.is<NodeKind::Quantization>(), family);
        });
      },
      kMessages);
}

// The checks run in a fixed order and the first failure is returned. A document with several gaps
// therefore reports a blend mode before mixing, and mixing before transparent sources.
Result<void, std::string> check_render_capabilities(const Document& document,
                                                    std::span<const uint32_t> raster_blend_modes) {
  // May be null; the checks below accept that and treat every feature as missing.
  const NativeBackend* backend = document.compositing.backend.get();
  const std::vector<Node>& nodes = document.compositing.graph.nodes;
  const std::optional<GroupTree>& tree = document.layers.groups;
  TAVELU_TRY(require_blend_mode_support(backend, nodes, tree, raster_blend_modes));
  TAVELU_TRY(check_backdrop_mixing_supported(backend, nodes, tree));
  const bool tree_composites = tree_composites_items(tree);
  // Without a composing tree, only a transparent node needs them.
  if ((tree_composites || holds_kind(nodes, NodeKindTag::transparent)) && !supports_transparent(backend)) {
    return refuse(kGroupsNeedTransparentSourcesMessage);
  }
  // Comes last, so a missing backend is reported through a more specific message when one of the
  // checks above already fails. It catches documents whose compositing features passed all of
  // those, such as one whose blend modes are all below 8.
  if (document_has_compositing_features(document) && backend == nullptr) return refuse(kCompositorNotLoadedMessage);
  return {};
}

}  // namespace tavelu::engine
