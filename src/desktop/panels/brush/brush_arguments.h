#pragma once
// The brush panel's requests as plain values: what each control sends with
// brush.set when its copy differs from the session's brush. Numbers that
// are not finite go out as null.

#include <array>
#include <cstdint>
#include <string_view>

#include "common/json/json.h"
#include "engine/brush/brush_parameters.h"
#include "i18n/tr.h"

namespace tavelu::desktop {

// A brush control's value as its argument (json::f32_argument).
json::Value finite_number(float value);

// The texture chooser's labels in value order (none, paper, canvas, dots).
inline constexpr std::array<const char*, 4> brush_texture_labels{tr_key("Smooth"), tr_key("Paper"), tr_key("Weave"),
                                                                     tr_key("Dots")};
std::string_view brush_texture_name(engine::BrushTexture texture);

// {"texture", "texture_scale", "texture_depth"}; without a texture the
// scale is 1 and the depth 1.0, else round(scale) and the depth.
json::Value brush_texture_arguments(engine::BrushTexture texture, float grain_scale, float grain_depth);
// Whether the chooser's texture, round(scale) or the depth differs from the brush's.
bool brush_texture_changed(const engine::PresetParameters& brush, engine::BrushTexture texture, float grain_scale,
                           float grain_depth);

// The range minimum goes out as exactly 0.01.
inline constexpr float dab_spacing_minimum = 0.01f;
inline constexpr float dab_spacing_maximum = 2.0f;
json::Value dab_spacing_arguments(float spacing);

// "Next Pattern": one on, 4294967295 wraps to 0.
std::uint32_t next_variation_seed(std::uint32_t seed);
// Field by field; floats exactly, a NaN always differs.
bool brush_variation_changed(const engine::BrushVariation& copy, const engine::BrushVariation& session);
// {"variation": all six members}.
json::Value brush_variation_arguments(const engine::BrushVariation& copy);

// The symmetry section's copies after its controls.
struct SymmetryEdit {
  engine::Symmetry mode = engine::Symmetry::off;
  float x = 0.5f;
  float y = 0.5f;
  bool centre = false;  // "Center Symmetry Axes" clicked
};
// The pending members: "symmetry" when the mode changed, each anchor that
// differs from the brush's, both anchors at 0.5 when centred. Empty when
// nothing changed.
json::Value symmetry_arguments(const SymmetryEdit& edit, const engine::PresetParameters& brush);

}  // namespace tavelu::desktop
