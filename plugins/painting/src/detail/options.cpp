/*
 * Turns a versioned option record of variable size into checked OptionValues. The header is read
 * first, the covered bytes are copied into a zeroed local record, and the groups are then checked
 * against the size and their flags. Results gather in a local value that moves to the output after
 * the last check and the pattern build have succeeded. Groups the record does not carry take the
 * defaults of OptionValues, not the current values, which serve only to reuse an equal tip or
 * texture.
 */
#include "detail/options.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tavelu/painting.h"
#include "tavelu/repeatable_math.h"
#include "tavelu/support/checks.h"

namespace tavelu::painting::detail {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

bool within(float value, float low, float high) {
  return value >= low && value <= high;  // NaN fails
}

// Both bounds are finite at every call, so infinities fail the range test as well.
bool finite_within(float value, float low, float high) {
  return std::isfinite(value) && within(value, low, high);
}

}  // namespace

void angle_cosine_sine(float degrees, float& cosine, float& sine) {
  // The quarter turns are set by hand because the f32 radian factor is rounded: 90 degrees would
  // otherwise give a tiny non-zero cosine.
  if (degrees == 0.0f) {
    cosine = 1.0f;
    sine = 0.0f;
  } else if (degrees == 90.0f) {
    cosine = 0.0f;
    sine = 1.0f;
  } else if (degrees == -90.0f) {
    cosine = 0.0f;
    sine = -1.0f;
  } else if (degrees == 180.0f || degrees == -180.0f) {
    cosine = -1.0f;
    sine = 0.0f;
  } else {
    const float radians = degrees * kDegreesToRadians;
    double c = 0, s = 0;
    tavelu_sincos(static_cast<double>(radians), &s, &c);
    cosine = static_cast<float>(c);
    sine = static_cast<float>(s);
  }
}

bool normalize_option_record(const void* record, const OptionValues& current, bool idle,
                             OptionValues& out) {
  if (record == nullptr) return false;
  AbiHeader header;
  // Copied rather than cast, so the record needs no alignment. Only the header may be read until
  // its size is known.
  std::memcpy(&header, record, sizeof header);
  if (header.version != TAVELU_ABI_VERSION || header.size < kOptionsFlagsStart) return false;
  const uint32_t size = header.size;

  // Everything beyond the size stays zero and is never read as a value.
  ToolOptionsExtended o;
  std::memset(&o, 0, sizeof o);
  // A record longer than the known layout is cut here; its extra bytes are ignored rather than
  // refused.
  std::memcpy(&o, record, std::min<size_t>(size, sizeof o));

  OptionValues v;
  v.spacing = o.base.spacing;
  v.minimum_opacity = o.base.minimum_opacity;

  // Flags.
  if (size > kOptionsFlagsStart && size < kOptionsFlagsEnd) return false;
  const uint32_t flags = size >= kOptionsFlagsEnd ? o.base.flags : 0;
  if (flags > TAVELU_OPTION_ALL) return false;
  if ((flags & TAVELU_OPTION_ALPHA_LOCK) && (flags & TAVELU_OPTION_MASK_PAINTING)) return false;

  // Symmetry.
  if ((flags & TAVELU_OPTION_SYMMETRY) || size > kOptionsTipGeometryEnd) {
    if (size < kOptionsSymmetryEnd) return false;
    if (o.symmetry >= 4) return false;
    if (!finite_within(o.symmetry_x, 0.0f, 1.0f) || !finite_within(o.symmetry_y, 0.0f, 1.0f))
      return false;
    if (o.reserved_symmetry != 0) return false;
    // With the flag clear the fields must hold their neutral values, so a host that sets a value
    // but forgets the flag is refused instead of ignored. Tip geometry, pressure, variation and
    // texture follow the same rule.
    if (!(flags & TAVELU_OPTION_SYMMETRY) &&
        (o.symmetry != 0 || o.symmetry_x != 0.5f || o.symmetry_y != 0.5f))
      return false;
    v.symmetry = o.symmetry;
    v.symmetry_x = o.symmetry_x;
    v.symmetry_y = o.symmetry_y;
  }

  // Refuses a size that ends inside the tip geometry. The size checks in the else branches below
  // do the same for the later groups.
  if (size > kOptionsFlowEnd && size < kOptionsTipGeometryEnd) return false;
  if ((flags & TAVELU_OPTION_TIP_GEOMETRY) && size < kOptionsTipGeometryEnd) return false;

  // Flow: read whenever the size covers it; bit 3 only selects stroke mode.
  if ((flags & TAVELU_OPTION_STROKE_OPACITY) || size > kOptionsClipEnd) {
    if (size < kOptionsFlowEnd) return false;
    if (!finite_within(o.base.flow, 0.0f, 1.0f)) return false;
    if (o.base.reserved_flow != 0) return false;
    v.flow = o.base.flow;
  }

  // Tip geometry.
  if (size >= kOptionsTipGeometryEnd) {
    if (o.reserved_tip != 0) return false;
    if (!(flags & TAVELU_OPTION_TIP_GEOMETRY) &&
        (o.tip_shape != 0 || o.tip_roundness != 1.0f || o.tip_angle != 0.0f))
      return false;
    if (o.tip_shape >= 2) return false;
    if (!finite_within(o.tip_roundness, 0.25f, 1.0f)) return false;
    if (!std::isfinite(o.tip_angle) || std::fabs(o.tip_angle) > 180.0f) return false;
    v.tip_shape = o.tip_shape;
    v.roundness = o.tip_roundness;
    // Only the cosine and sine are kept; -180 and 180 degrees give the same pair.
    angle_cosine_sine(o.tip_angle, v.cosine, v.sine);
  }

  // Clip mask: borrowed; the host keeps the plane alive until the next call.
  if (flags & TAVELU_OPTION_SELECTION_CLIP) {
    if (size < kOptionsClipEnd) return false;
    if (!support::view_valid(o.base.clip_mask)) return false;
    v.has_clip_mask = true;
    v.clip_mask = o.base.clip_mask;
  }

  // Pressure curve.
  if (size >= kOptionsPressureEnd) {
    if (o.reserved_pressure != 0) return false;
    if (flags & TAVELU_OPTION_PRESSURE_CURVE) {
      v.curve = build_pressure_curve(o.pressure_curve[0], o.pressure_curve[1], o.pressure_curve[2]);
      if (!v.curve.valid) return false;
    } else if (o.pressure_curve[0] != 0 || o.pressure_curve[1] != 0 || o.pressure_curve[2] != 0) {
      return false;
    }
  } else {
    if (flags & TAVELU_OPTION_PRESSURE_CURVE) return false;
    // Longer than the variation group but too short for the curve: the record ends inside the
    // curve group.
    if (size > kOptionsVariationEnd) return false;
  }

  // Variation and the adaptive stabilizer.
  if (size >= kOptionsVariationEnd) {
    if (!within(o.variation_size, 0.0f, 1.0f) || !within(o.variation_opacity, 0.0f, 1.0f) ||
        !within(o.variation_color, 0.0f, 1.0f) || !within(o.variation_angle, 0.0f, 180.0f) ||
        !within(o.variation_scatter, 0.0f, 2.0f))
      return false;
    // The target must fit in 24 bits, so nothing may be set in the top byte.
    if (o.color_jitter_target >= 0x1000000u) return false;
    if (o.adaptive_stabilizer > 1) return false;
    if (!(flags & TAVELU_OPTION_VARIATION) &&
        (o.variation_size != 0.0f || o.variation_opacity != 0.0f || o.variation_angle != 0.0f ||
         o.variation_scatter != 0.0f || o.variation_color != 0.0f || o.color_jitter_target != 0 ||
         o.variation_seed != 0 || o.adaptive_stabilizer != 0))
      return false;
    Variation& var = v.variation;
    var.size = o.variation_size;
    var.opacity = o.variation_opacity;
    var.angle = o.variation_angle * kDegreesToRadians;
    var.scatter = o.variation_scatter;
    var.color = o.variation_color;
    var.color_target = o.color_jitter_target;
    var.seed = o.variation_seed;
    // Follows the amounts, not the flag: a flagged record with five zero amounts leaves variation
    // off, whatever its seed and colour target.
    var.enabled = !(o.variation_size == 0.0f && o.variation_opacity == 0.0f &&
                    o.variation_angle == 0.0f && o.variation_scatter == 0.0f &&
                    o.variation_color == 0.0f);
    // Independent of var.enabled, so the stabilizer can be on with all amounts zero, but the
    // variation flag must still be set.
    v.adaptive_stabilizer = o.adaptive_stabilizer == 1;
  } else {
    if (flags & TAVELU_OPTION_VARIATION) return false;
    if (size > kOptionsTextureEnd) return false;
  }

  // Tip bitmap and texture.
  if (size >= kOptionsTextureEnd) {
    if (o.reserved_texture != 0) return false;
    if (!(flags & TAVELU_OPTION_TIP_TEXTURE) &&
        (o.tip_bitmap != nullptr || o.tip_bitmap_length != 0 || o.texture != 0 ||
         o.texture_scale != 1 || o.texture_depth != 1.0f))
      return false;
  } else {
    if (flags & TAVELU_OPTION_TIP_TEXTURE) return false;
    if (size > kOptionsSymmetryEnd) return false;
  }

  if (!finite_within(v.spacing, 0.01f, 2.0f)) return false;
  if (!finite_within(v.minimum_opacity, 0.0f, 1.0f)) return false;

  // Tested after the record's own fields and before the patterns, so an active contact costs no
  // chain or tile build.
  if (!idle) return false;

  // A shorter record leaves tip and texture empty, which drops the current ones. So does a full
  // record with a null bitmap and texture kind 0.
  if (size >= kOptionsTextureEnd) {
    PatternInputs inputs;
    inputs.bitmap = o.tip_bitmap;
    inputs.bitmap_length = o.tip_bitmap_length;
    inputs.texture_kind = o.texture;
    inputs.texture_scale = o.texture_scale;
    inputs.texture_depth = o.texture_depth;
    Patterns patterns;
    if (!build_patterns(inputs, current.tip, current.texture, patterns)) return false;
    v.tip = std::move(patterns.tip);
    v.texture = std::move(patterns.texture);
  }

  v.alpha_lock = (flags & TAVELU_OPTION_ALPHA_LOCK) != 0;
  v.mask_painting = (flags & TAVELU_OPTION_MASK_PAINTING) != 0;
  v.stroke_opacity = (flags & TAVELU_OPTION_STROKE_OPACITY) != 0;
  // The first write to out; every failure above returns before it.
  out = std::move(v);
  return true;
}

}  // namespace tavelu::painting::detail
