#pragma once
// Sizes and texts of the Layers panel rows that take no frame: the row
// heights, the depth indent, the subtitle, and the badges with the link
// mark. The rows and the group rows draw from here.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "configuration/appearance.h"

namespace tavelu::engine {
struct LayerRecord;
}

namespace tavelu::desktop {

// max(2 × padding + control height, 2 × spacing + 1.5 × font + 1.5 × small
// font); the first term when the second is not a number.
float layer_row_height(const configuration::Appearance& look);
// Control height + padding (adjustment and group rows).
float item_row_height(const configuration::Appearance& look);

// The depth part of every row's indent: depth × (padding + spacing), never
// past the row width less four control heights, and 0 in a narrower row.
float row_depth_indent(std::uint64_t depth, float row_width, const configuration::Appearance& look);

// "<blend name> · <opacity as a whole percent>%"; `blend_name` comes
// translated.
std::string layer_subtitle(std::string_view blend_name, std::uint8_t opacity);

// One icon badge of a layer row.
struct RowBadge {
  char32_t glyph = 0;
  const char* tooltip = nullptr;  // English catalog key
  bool operator==(const RowBadge&) const = default;
};

struct RowBadges {
  // Reference, transparency lock, pixel lock, position lock: the shown
  // ones in that order.
  std::vector<RowBadge> badges;
  bool link_mark = false;
  std::size_t slots() const { return badges.size() + (link_mark ? 1 : 0); }
};

// `reference_layer` is the id the "painting.reference" state names, 0 for
// none.
RowBadges layer_row_badges(const engine::LayerRecord& record, std::uint64_t reference_layer);

// The left edge of badge slot `slot` of `count`: the area ends at
// `right` and never starts left of `text_left`; each slot is the small
// font plus the item spacing wide. The link mark takes the last slot.
float badge_slot_left(std::size_t slot, std::size_t count, float right, float text_left,
                      const configuration::Appearance& look);

// Colour mixing of the rows: a × w + b × (1 − w) + 0.5 per channel
// (alpha included), clamped and truncated. Colours are 0xAABBGGRR.
std::uint32_t mix_row_colour(std::uint32_t a, std::uint32_t b, float weight);

}  // namespace tavelu::desktop
