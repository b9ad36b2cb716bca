#pragma once
// What a graph node computes: a tagged union of 13 variants. The variant
// order is fixed; it is also the order of every list of kind names.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <variant>

#include "engine/graph/blend_mode.h"
#include "engine/graph/curves.h"
#include "engine/graph/filter_kind.h"
#include "engine/graph/hsl.h"
#include "engine/graph/levels.h"
#include "engine/graph/quantization.h"

namespace tavelu::engine {

enum class NodeKindTag : std::uint32_t {
  transparent = 0,
  layer = 1,
  filter = 2,
  levels = 3,
  curves = 4,
  hsl = 5,
  quantization = 6,
  blend = 7,
  mix = 8,
  mask_source = 9,
  apply_mask = 10,
  masked_mix = 11,
  output = 12,
};

inline constexpr std::uint32_t node_kind_count = 13;

struct NodeKind {
  // A fully transparent image.
  struct Transparent {
    bool operator==(const Transparent&) const = default;
  };
  // A raster layer by its position in the stack, 0 being the bottom.
  struct Layer {
    std::uint64_t index = 0;
    bool operator==(const Layer&) const = default;
  };
  struct Filter {
    FilterKind filter = FilterKind::invert;
    float amount = 0.0f;
    bool operator==(const Filter&) const = default;
  };
  struct Levels {
    ::tavelu::engine::Levels parameters;
    bool operator==(const Levels&) const = default;
  };
  struct Curves {
    ::tavelu::engine::Curves curves;
    bool operator==(const Curves&) const = default;
  };
  struct Hsl {
    ::tavelu::engine::Hsl hsl;
    bool operator==(const Hsl&) const = default;
  };
  struct Quantization {
    ::tavelu::engine::Quantization quantization;
    bool operator==(const Quantization&) const = default;
  };
  // Input 0 is the backdrop, input 1 the source laid onto it.
  struct Blend {
    BlendMode mode = BlendMode::normal;
    float opacity = 1.0f;
    bool operator==(const Blend&) const = default;
  };
  // Shown to users as a backdrop mix.
  struct Mix {
    float opacity = 1.0f;
    bool operator==(const Mix&) const = default;
  };
  // Coverage of a raster mask by its id.
  struct MaskSource {
    std::uint64_t mask_id = 0;
    bool operator==(const MaskSource&) const = default;
  };
  struct ApplyMask {
    float opacity = 1.0f;
    bool operator==(const ApplyMask&) const = default;
  };
  // Shown to users as a masked backdrop mix.
  struct MaskedMix {
    float opacity = 1.0f;
    bool operator==(const MaskedMix&) const = default;
  };
  // The canvas output, the graph's result.
  struct Output {
    bool operator==(const Output&) const = default;
  };

  // Alternatives in tag order.
  using Value = std::variant<Transparent, Layer, Filter, Levels, Curves, Hsl, Quantization, Blend,
                             Mix, MaskSource, ApplyMask, MaskedMix, Output>;

  Value value;

  NodeKind() = default;
  template <typename T>
    requires std::is_constructible_v<Value, T&&> && (!std::is_same_v<std::decay_t<T>, NodeKind>)
  NodeKind(T&& alternative) : value(std::forward<T>(alternative)) {}

  NodeKindTag tag() const { return static_cast<NodeKindTag>(value.index()); }

  template <typename T>
  bool is() const {
    return std::holds_alternative<T>(value);
  }
  template <typename T>
  const T* get_if() const {
    return std::get_if<T>(&value);
  }
  template <typename T>
  T* get_if() {
    return std::get_if<T>(&value);
  }

  // Same variant and equal payload; floats compare numerically (NaN never
  // equal, +0 equal to -0).
  bool operator==(const NodeKind&) const = default;
};

static_assert(std::variant_size_v<NodeKind::Value> == node_kind_count);

bool node_kind_eq(const NodeKind& a, const NodeKind& b);

// The JSON tag of a kind ("transparent", "layer", ..., "output").
std::string_view node_kind_tag_name(NodeKindTag tag);
// Every "kind" tag, by tag order.
std::span<const std::string_view> node_kind_tag_names();

// Filter-like kinds form the per-layer chains of a linked graph.
bool is_filter_like(NodeKindTag tag);
// The colour effects among them: levels, curves, hsl and quantization.
bool is_color_effect(NodeKindTag tag);

// Number of input ports (0 to 3) of a kind.
std::uint32_t node_kind_input_count(NodeKindTag tag);

}  // namespace tavelu::engine
