#pragma once
// Raw mask samples and the per-mask render entries. Planes, render entries and
// metadata items always run in the same order.

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "engine/damage/display_damage.h"

namespace tavelu::engine {

// One value for every pixel of the canvas.
struct UniformMaskSamples {
  uint8_t value = 0;
  bool operator==(const UniformMaskSamples&) const = default;
};

struct MaskPlane {
  using Uniform = UniformMaskSamples;
  using Explicit = std::vector<uint8_t>;  // width * height, row-major

  using Samples = std::variant<Uniform, Explicit>;

  Samples samples;
  uint64_t id = 0;
  uint64_t revision = 0;

  bool is_uniform() const { return std::holds_alternative<Uniform>(samples); }
  // One byte when uniform, else its sample count (history size estimates).
  uint64_t size_bytes() const;
  // Turns a uniform plane into width * height explicit samples of its value.
  void make_explicit(uint64_t pixel_count);

  bool operator==(const MaskPlane&) const = default;
};

using SharedMaskPlane = std::shared_ptr<MaskPlane>;

// Prepared density and feather state; defined by the renderer.
struct PreparedMaskEffects;

struct MaskRenderEntry {
  uint64_t mask_id = 0;
  std::shared_ptr<PreparedMaskEffects> prepared;  // absent until prepared
  DisplayDamage effect_refresh;                   // coverage still to recompute
};

// When the mask's entry is prepared, its whole coverage must be recomputed.
void invalidate_mask_effects(std::vector<MaskRenderEntry>& entries, uint64_t mask_id,
                             uint64_t width, uint64_t height);

}  // namespace tavelu::engine
