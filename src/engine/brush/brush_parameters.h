#pragma once
// Everything that shapes a brush stroke: size, opacity, hardness, colours,
// stabilisation, pressure response, tip, texture, variation and symmetry.
// A preset keeps the same settings without the two colours.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tavelu::engine {

enum class OpacityMode : std::uint8_t { dab, stroke };
enum class TipShape : std::uint8_t { round, square };
enum class BrushTexture : std::uint8_t { none, paper, canvas, dots };
enum class Symmetry : std::uint8_t { off, vertical, horizontal, both };

// The pressure curve's outputs at 25, 50 and 75 % input pressure, whole
// percentages with p25 <= p50 <= p75.
struct PressurePoints {
  std::uint8_t p25 = 0;
  std::uint8_t p50 = 0;
  std::uint8_t p75 = 0;
  bool operator==(const PressurePoints&) const = default;
};

// Per-dab variation amounts; all zero means none.
struct BrushVariation {
  float size = 0.0f;
  float opacity = 0.0f;
  float angle = 0.0f;
  float scatter = 0.0f;
  float color = 0.0f;
  std::uint32_t seed = 0;
  // Floats compare numerically: -0 is 0, a NaN equals nothing.
  bool operator==(const BrushVariation&) const = default;
};

inline bool brush_variation_is_default(const BrushVariation& variation) { return variation == BrushVariation{}; }

// A 64 x 64 tip of one coverage byte per pixel, with the canonical Base64
// text it was read from. Immutable once built, shared by every copy.
struct TipBitmap {
  std::string encoded;
  std::array<std::uint8_t, 4096> alpha{};
};

// A shared tip, or none; equal when both are none, share one bitmap, or
// hold equal coverage bytes.
class SharedTipBitmap {
 public:
  SharedTipBitmap() = default;
  explicit SharedTipBitmap(std::shared_ptr<const TipBitmap> tip) : tip_(std::move(tip)) {}
  explicit operator bool() const { return tip_ != nullptr; }
  const TipBitmap& operator*() const { return *tip_; }
  const TipBitmap* operator->() const { return tip_.get(); }
  const TipBitmap* get() const { return tip_.get(); }
  bool operator==(const SharedTipBitmap& other) const {
    if (!tip_ || !other.tip_) return tip_ == other.tip_;
    return tip_ == other.tip_ || tip_->alpha == other.tip_->alpha;
  }

 private:
  std::shared_ptr<const TipBitmap> tip_;
};

// The settings of a stored preset. The member initialisers are the built-in
// defaults; the fields a record reader must find are marked.
struct PresetParameters {
  float radius = 6.0f;            // required
  float opacity = 1.0f;           // required
  float hardness = 0.85f;         // required
  float stabilizer = 0.35f;       // required
  bool pressure_size = true;      // required
  bool pressure_opacity = false;  // required
  float pressure_gamma = 1.0f;    // required
  std::optional<PressurePoints> pressure_curve;
  float minimum_radius = 0.08f;  // required
  float spacing = 0.11f;
  float minimum_opacity = 0.0f;
  float flow = 1.0f;
  OpacityMode opacity_mode = OpacityMode::dab;
  TipShape tip_shape = TipShape::round;
  float tip_roundness = 1.0f;
  float tip_angle = 0.0f;
  SharedTipBitmap tip_bitmap;
  BrushTexture texture = BrushTexture::none;
  std::uint32_t texture_scale = 1;  // 1..8
  float texture_depth = 1.0f;
  BrushVariation variation;
  bool adaptive_stabilizer = false;
  Symmetry symmetry = Symmetry::off;
  float symmetry_x = 0.5f;
  float symmetry_y = 0.5f;

  bool operator==(const PresetParameters&) const = default;
};

// A document's brush: the preset settings and the two colours (texts kept as
// given, "#RRGGBB" by default).
struct Parameters : PresetParameters {
  std::string color = "#333743";             // required
  std::string background_color = "#FFFFFF";  // required

  bool operator==(const Parameters&) const = default;
};

inline Parameters default_brush_parameters() { return Parameters{}; }

}  // namespace tavelu::engine
