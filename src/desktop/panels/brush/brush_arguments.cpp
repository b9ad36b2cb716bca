/*
 * Builds the JSON arguments for brush changes and decides whether a control's copy differs from
 * the session's brush. Each comparison treats numbers the way the matching builder sends them, so
 * a change that would vanish in rounding is not reported. Floats pass through one conversion for
 * values that are not finite.
 */
#include "desktop/panels/brush/brush_arguments.h"

#include <cmath>

#include "common/json/emitter.h"
#include "engine/forms/brush_parameters.h"

namespace tavelu::desktop {

namespace {

// Exact on purpose: a NaN on either side counts as a difference, even against another NaN, while
// 0.0 and -0.0 count as equal.
bool float_differs(float a, float b) { return !(a == b); }

std::uint32_t rounded_scale(float scale) {
  // Written as a negation so that NaN lands here together with zero and negative scales. Above
  // that, halves round away from zero: 2.5 becomes 3.
  if (!(scale > 0)) return 0;
  if (scale >= 4294967295.0f) return 4294967295u;
  return static_cast<std::uint32_t>(std::lround(scale));
}

}  // namespace

json::Value finite_number(float value) { return json::f32_argument(value); }

std::string_view brush_texture_name(engine::BrushTexture texture) {
  switch (texture) {
    case engine::BrushTexture::paper: return "paper";
    case engine::BrushTexture::canvas: return "canvas";
    case engine::BrushTexture::dots: return "dots";
    case engine::BrushTexture::none: break;
  }
  // Placed after the switch, so a value outside the enum also reads as "none".
  return "none";
}

json::Value brush_texture_arguments(engine::BrushTexture texture, float grain_scale, float grain_depth) {
  json::Value args = json::Value::object();
  args["texture"] = std::string(brush_texture_name(texture));
  if (texture == engine::BrushTexture::none) {
    args["texture_scale"] = 1;
    args["texture_depth"] = 1.0;
  } else {
    args["texture_scale"] = rounded_scale(grain_scale);
    args["texture_depth"] = finite_number(grain_depth);
  }
  return args;
}

bool brush_texture_changed(const engine::PresetParameters& brush, engine::BrushTexture texture, float grain_scale,
                           float grain_depth) {
  // The scale is compared after rounding: with a stored scale of 3, a slider at 3.4 is no change
  // and one at 3.6 is. The depth is compared exactly.
  return texture != brush.texture || rounded_scale(grain_scale) != brush.texture_scale ||
         float_differs(grain_depth, brush.texture_depth);
}

json::Value dab_spacing_arguments(float spacing) {
  json::Value args = json::Value::object();
  // A NaN fails the comparison and so is passed on to finite_number instead of being raised to the
  // minimum.
  args["spacing"] = finite_number(spacing <= dab_spacing_minimum ? dab_spacing_minimum : spacing);
  return args;
}

std::uint32_t next_variation_seed(std::uint32_t seed) { return seed + 1u; }

bool brush_variation_changed(const engine::BrushVariation& copy, const engine::BrushVariation& session) {
  return float_differs(copy.size, session.size) || float_differs(copy.opacity, session.opacity) ||
         float_differs(copy.angle, session.angle) || float_differs(copy.scatter, session.scatter) ||
         float_differs(copy.color, session.color) || copy.seed != session.seed;
}

json::Value brush_variation_arguments(const engine::BrushVariation& copy) {
  json::Value args = json::Value::object();
  if (auto written = engine::write_value(copy); written.ok()) {
    args["variation"] = std::move(*written);
    return args;
  }
  // A number the form refuses (not finite) goes out as null.
  json::Value variation = json::Value::object();
  variation["size"] = finite_number(copy.size);
  variation["opacity"] = finite_number(copy.opacity);
  variation["angle"] = finite_number(copy.angle);
  variation["scatter"] = finite_number(copy.scatter);
  variation["color"] = finite_number(copy.color);
  variation["seed"] = copy.seed;
  args["variation"] = std::move(variation);
  return args;
}

json::Value symmetry_arguments(const SymmetryEdit& edit, const engine::PresetParameters& brush) {
  json::Value args = json::Value::object();
  if (edit.mode != brush.symmetry) {
    // A mode that cannot be written is left out, and the anchors are still sent.
    if (auto text = engine::write_value(edit.mode); text.ok()) args["symmetry"] = *text;
  }
  if (float_differs(edit.x, brush.symmetry_x)) args["symmetry_x"] = finite_number(edit.x);
  if (float_differs(edit.y, brush.symmetry_y)) args["symmetry_y"] = finite_number(edit.y);
  // Comes last so that it overrides the anchors above: x moved to 0.3 in the same frame as the
  // click still goes out as 0.5. Both anchors are sent even if they were centred already.
  if (edit.centre) {
    args["symmetry_x"] = 0.5;
    args["symmetry_y"] = 0.5;
  }
  return args;
}

}  // namespace tavelu::desktop
