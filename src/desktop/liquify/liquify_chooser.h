#pragma once
// The rules of the Liquify layer chooser without its drawing: which layers
// may be checked (and why not) and whether a checked list differs from the
// draft's. The groups and link sets that add layers to the checked list are
// `layer_set_shortcuts.h`'s.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tavelu::engine {
struct Document;
}

namespace tavelu::desktop {

// Why the layer at `position` cannot be liquified, English: hidden (itself
// or through a group above it), its pixels locked, its position locked; null
// when it can.
const char* liquify_ineligible_reason(const engine::Document& document, std::uint64_t position);

// The layer is listed and may be checked.
bool liquify_layer_eligible(const engine::Document& document, std::uint64_t layer_id);

// Same count and every checked id among the targets.
bool same_layer_set(std::span<const std::uint64_t> checked, std::span<const std::uint64_t> targets);

}  // namespace tavelu::desktop
