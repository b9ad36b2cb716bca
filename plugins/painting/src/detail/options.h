// The option part of a tool state and the validation that installs it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "detail/pattern.h"
#include "tavelu/abi.h"
#include "tavelu/painting.h"
#include "tavelu/pressure.h"

namespace tavelu::painting::detail {

// Where the groups of a ToolOptions record end; a record's size says which
// groups it carries.
inline constexpr uint32_t kOptionsFlagsStart = offsetof(ToolOptions, flags);
inline constexpr uint32_t kOptionsFlagsEnd = offsetof(ToolOptions, unused);
inline constexpr uint32_t kOptionsClipEnd = offsetof(ToolOptions, flow);
inline constexpr uint32_t kOptionsFlowEnd = sizeof(ToolOptions);
inline constexpr uint32_t kOptionsTipGeometryEnd = offsetof(ToolOptionsExtended, symmetry);
inline constexpr uint32_t kOptionsSymmetryEnd = offsetof(ToolOptionsExtended, tip_bitmap);
inline constexpr uint32_t kOptionsTextureEnd = offsetof(ToolOptionsExtended, variation_size);
inline constexpr uint32_t kOptionsVariationEnd = offsetof(ToolOptionsExtended, pressure_curve);
inline constexpr uint32_t kOptionsPressureEnd = sizeof(ToolOptionsExtended);

struct Variation {
  float size = 0.0f;
  float opacity = 0.0f;
  float angle = 0.0f;  // radians
  float scatter = 0.0f;
  float color = 0.0f;
  uint32_t color_target = 0;
  uint32_t seed = 0;
  bool enabled = false;
};

struct OptionValues {
  float spacing = 0.11f;
  float minimum_opacity = 0.0f;
  bool alpha_lock = false;
  bool mask_painting = false;
  bool stroke_opacity = false;
  bool has_clip_mask = false;
  MaskView clip_mask{};
  float flow = 1.0f;
  uint32_t tip_shape = 0;
  float roundness = 1.0f;
  float cosine = 1.0f;
  float sine = 0.0f;
  uint32_t symmetry = 0;
  float symmetry_x = 0.5f;
  float symmetry_y = 0.5f;
  TipMipChainRef tip;
  TextureTileRef texture;
  Variation variation;
  bool adaptive_stabilizer = false;
  PressureCurve curve{};
};

// Validates a ToolOptions record of record->size bytes against the current
// values. On success `out` holds the new values (tip and texture built or
// reused); on failure it is untouched. The caller checks for an active
// contact at the right moment through `idle`.
bool normalize_option_record(const void* record, const OptionValues& current, bool idle,
                             OptionValues& out);

// Cosine and sine of an angle in degrees, exact on the quarter turns.
void angle_cosine_sine(float degrees, float& cosine, float& sine);

}  // namespace tavelu::painting::detail
