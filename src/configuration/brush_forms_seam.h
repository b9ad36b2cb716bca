#pragma once
// FIXME: stands in for the brush parameter forms (the document-state forms),
// the input schema of the brush-parameter operation and the brush argument
// overlay until they land; then this file goes and its users call those. It
// holds only what the settings file needs of them: the colourless preset
// fields, their readers and writers, and the overlay onto the default brush.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/action_error.h"
#include "common/json/emitter.h"
#include "common/json/json.h"
#include "common/result.h"

namespace tavelu::configuration::brush {

enum class OpacityMode : std::uint8_t { dab, stroke };
enum class TipShape : std::uint8_t { round, square };
enum class BrushTexture : std::uint8_t { none, paper, canvas, dots };
enum class Symmetry : std::uint8_t { off, vertical, horizontal, both };

struct BrushVariation {
  float size = 0;
  float opacity = 0;
  float angle = 0;
  float scatter = 0;
  float color = 0;
  std::uint32_t seed = 0;

  bool operator==(const BrushVariation&) const = default;
};
// All five amounts equal to zero and no seed (a NaN amount is not zero).
bool brush_variation_is_default(const BrushVariation& variation);

// Outputs at 25 %, 50 % and 75 % pressure, nondecreasing, each 0..100.
using PressurePoints = std::array<std::uint8_t, 3>;

// A 64 x 64 one-byte coverage image with its canonical Base64 text; shared,
// never changed once built.
struct TipBitmap {
  std::string encoded;
  std::vector<std::uint8_t> alpha;
};
using SharedTipBitmap = std::shared_ptr<const TipBitmap>;

// Every brush parameter but the two colours.
struct PresetParameters {
  float radius = 6;
  float opacity = 1;
  float hardness = 0.85f;
  float stabilizer = 0.35f;
  bool pressure_size = true;
  bool pressure_opacity = false;
  float pressure_gamma = 1;
  std::optional<PressurePoints> pressure_curve;
  float minimum_radius = 0.08f;
  float spacing = 0.11f;
  float minimum_opacity = 0;
  float flow = 1;
  OpacityMode opacity_mode = OpacityMode::dab;
  TipShape tip_shape = TipShape::round;
  float tip_roundness = 1;
  float tip_angle = 0;
  SharedTipBitmap tip_bitmap;
  BrushTexture texture = BrushTexture::none;
  std::uint32_t texture_scale = 1;
  float texture_depth = 1;
  BrushVariation variation;
  bool adaptive_stabilizer = false;
  Symmetry symmetry = Symmetry::off;
  float symmetry_x = 0.5f;
  float symmetry_y = 0.5f;
};
// Field by field; tip bitmaps compare by their text.
bool preset_parameters_equal(const PresetParameters& a, const PresetParameters& b);

// Reads the value of one brush-parameter key into `out` by that field's rules;
// false with the reader's fault on failure. A key that names no colourless
// field is left alone (true).
bool read_brush_field(std::string_view key, const json::Value& value, PresetParameters& out, json::Error& error);

// The value-tree forms of single fields, as the brush writers insert them.
json::Value spacing_value(float spacing);  // the 32-bit float nearest 0.01 is written as 0.01
json::Value pressure_curve_value(const std::optional<PressurePoints>& points);  // [] for none
json::Value brush_variation_value(const BrushVariation& variation);  // all six keys
std::string_view opacity_mode_name(OpacityMode mode);
std::string_view tip_shape_name(TipShape shape);
std::string_view texture_name(BrushTexture texture);
std::string_view symmetry_name(Symmetry symmetry);

// Compact text of a preset's parameters: the twelve scalar and dynamics keys
// always (and the pressure curve when there is one), the rest only when they
// differ from their defaults.
// False when the emitter refuses a token.
bool write_brush_parameters_text(json::TextEmitter<json::StringSink>& emitter, const PresetParameters& parameters);

// The input schema of the brush-parameter operation.
const json::Value& brush_parameters_input_schema();

// Lays `arguments` over the built-in default brush with every check a brush
// change applies; the colourless fields of the result, or the refusal.
Result<PresetParameters, ActionError> apply_arguments_to_default_brush(const json::Value& arguments);

}  // namespace tavelu::configuration::brush
