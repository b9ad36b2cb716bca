/*
 * Answers small questions about graph kinds and their parameters: names for ids, blend mode
 * decoding, port counts, identity tests and equality. Names come from constant tables indexed by
 * an enum's numeric value, so table order and enum order must agree. An id out of range is handled
 * in two ways: name lookups fall back to entry 0, while blend_mode_from_id returns nullopt, which
 * required_blend_mode treats as a broken invariant.
 */
#include <array>

#include "common/blend_mode_names.h"

#include "engine/detail/invariant.h"
#include "engine/graph/blend_mode.h"
#include "engine/graph/curves.h"
#include "engine/graph/filter_kind.h"
#include "engine/graph/graph.h"
#include "engine/graph/levels.h"
#include "engine/graph/node_kind.h"

namespace tavelu::engine {
namespace {

// These compare counts, not order: adding a mode or filter on one side stops the build, but
// swapping two names still compiles and mislabels both.
static_assert(blend_mode_name_count == blend_mode_count);
static_assert(layer_filter_name_count == filter_kind_count);

// Indexed by NodeKindTag, so blend (7) must stay the eighth name. node_type_for_kind also builds
// node types from these strings, so renaming one changes both. A list that is too short still
// compiles, with empty names at its end.
constexpr std::array<std::string_view, node_kind_count> kNodeKindTagNames = {
    "transparent", "layer", "filter",      "levels",     "curves",     "hsl",   "quantization",
    "blend",       "mix",   "mask_source", "apply_mask", "masked_mix", "output"};

// Names are written for raw ids that no reader checked (layer rows carry a
// plain u32), so an unknown id takes the name of id 0 instead of failing.
std::string_view name_or_first(std::span<const std::string_view> names, std::uint32_t id) {
  // The table needs at least one name, because the fallback reads entry 0 unchecked.
  return id < names.size() ? names[id] : names[0];
}

}  // namespace

std::span<const std::string_view> blend_mode_names() { return blend_mode_json_names(); }
std::span<const std::string_view> filter_kind_names() { return layer_filter_json_names(); }
std::span<const std::string_view> node_kind_tag_names() { return kNodeKindTagNames; }

std::optional<BlendMode> blend_mode_from_id(std::uint32_t id) {
  if (id >= blend_mode_count) return std::nullopt;
  return static_cast<BlendMode>(id);
}

std::string_view blend_mode_name(std::uint32_t id) { return name_or_first(blend_mode_json_names(), id); }
std::string_view blend_mode_name(BlendMode mode) { return blend_mode_name(blend_mode_id(mode)); }

// The dereference relies on require not returning for an id out of range.
BlendMode required_blend_mode(std::uint32_t id) {
  const std::optional<BlendMode> mode = blend_mode_from_id(id);
  detail::require(mode.has_value(), "assertion failed: layer blend mode id within 0..25");
  return *mode;
}

std::string_view blend_mode_display_name(BlendMode mode) {
  return name_or_first(blend_mode_display_names(), blend_mode_id(mode));
}

std::string_view filter_kind_name(FilterKind kind) {
  return name_or_first(layer_filter_json_names(), filter_kind_id(kind));
}

std::string_view filter_kind_display_name(FilterKind kind) {
  return name_or_first(layer_filter_display_names(), filter_kind_id(kind));
}

std::string_view node_kind_tag_name(NodeKindTag tag) {
  return name_or_first(kNodeKindTagNames, static_cast<std::uint32_t>(tag));
}

// These kinds all have exactly one input, which lets them form a chain.
bool is_filter_like(NodeKindTag tag) { return tag == NodeKindTag::filter || is_color_effect(tag); }

bool is_color_effect(NodeKindTag tag) {
  return tag == NodeKindTag::levels || tag == NodeKindTag::curves || tag == NodeKindTag::hsl ||
         tag == NodeKindTag::quantization;
}

// Edge checks refuse ports at or above this count, and the walk from the output wants each port
// below it connected. A kind with more than 3 inputs would overrun the slots of InputTable in
// validation.cpp.
std::uint32_t node_kind_input_count(NodeKindTag tag) {
  switch (tag) {
    case NodeKindTag::transparent:
    case NodeKindTag::layer:
    case NodeKindTag::mask_source:
      return 0;
    case NodeKindTag::filter:
    case NodeKindTag::levels:
    case NodeKindTag::curves:
    case NodeKindTag::hsl:
    case NodeKindTag::quantization:
    case NodeKindTag::output:
      return 1;
    case NodeKindTag::blend:
    case NodeKindTag::mix:
    case NodeKindTag::apply_mask:
      return 2;
    case NodeKindTag::masked_mix:
      return 3;
  }
  // Reached only by a value outside the enum. With no default label above, a compiler can warn
  // about a kind left out.
  return 0;
}

bool levels_range_is_identity(const LevelsRange& range) {
  return range.input_black == 0 && range.input_white == 255 && range.gamma == 1.0 &&
         range.output_black == 0 && range.output_white == 255;
}

// Looks at the three channel ranges only, not the master range. The answer decides between one
// table and three, both when tables are counted and when steps are compiled.
bool levels_channels_are_identity(const Levels& levels) {
  return levels_range_is_identity(levels.channels.red) && levels_range_is_identity(levels.channels.green) &&
         levels_range_is_identity(levels.channels.blue);
}

bool levels_equal(const Levels& a, const Levels& b) { return a == b; }

Curves default_curves() { return Curves{}; }

bool curves_equal(const Curves& a, const Curves& b) { return a == b; }

bool node_kind_eq(const NodeKind& a, const NodeKind& b) { return a == b; }

// The members own all their storage, so a member-wise copy is already deep.
Graph clone_graph(const Graph& graph) { return graph; }

bool compositing_graph_eq(const Graph& a, const Graph& b) { return a == b; }

}  // namespace tavelu::engine
