/*
 * Turns brush parameters into the options record a tool library reads, and refuses brushes the
 * library cannot honor. For a contact, prepare_tool_contact first checks the brush, then the mask
 * target, selection and alpha lock against the library's declared flags, builds the record and
 * sends it unless the same bytes are already installed. The builder relies on those checks, since
 * it sets flags for what is in use without asking whether the library declared them. The preview
 * record shares the brush fields but takes no document, so it carries no clip, alpha lock or mask
 * flag.
 */
#include "engine/contact/tool_options.h"

#include <cstring>

#include "common/arguments.h"
#include "engine/detail/invariant.h"
#include "engine/document/document.h"

namespace tavelu::engine {
namespace {

ActionError unsupported(const char* message) { return new_action_error("tool_options_unsupported", message); }

// A NaN counts as not 0.
bool nonzero(float value) { return !(value == 0.0f); }

// Full flow in the other opacity mode is the neutral state; a flow of 0.8 already needs library
// support.
bool flow_or_stroke_in_use(const Parameters& brush) {
  return brush.opacity_mode == OpacityMode::stroke || brush.flow != 1.0f;
}
// A moved center counts even while symmetry is off: symmetry_x of 0.4 makes this true.
bool symmetry_in_use(const Parameters& brush) {
  return brush.symmetry != Symmetry::off || brush.symmetry_x != 0.5f || brush.symmetry_y != 0.5f;
}
// Scale and depth count on their own, so a depth of 0.5 needs support even with texture none and
// no bitmap.
bool texture_in_use(const Parameters& brush) {
  return static_cast<bool>(brush.tip_bitmap) || brush.texture != BrushTexture::none || brush.texture_scale != 1 ||
         brush.texture_depth != 1.0f;
}
// The angle counts even for a fully round tip, where roundness is 1.
bool tip_geometry_in_use(const Parameters& brush) {
  return brush.tip_shape == TipShape::square || brush.tip_roundness != 1.0f || brush.tip_angle != 0.0f;
}

// A null table declares nothing, so a tool without one is refused as soon as a feature is needed.
bool declares(const ToolOptionsTableV1* table, uint64_t bit) {
  return table != nullptr && (table->supported_flags & bit) != 0;
}

// The active layer's alpha lock matters only when its pixels are the target; painting on a mask
// ignores it.
bool alpha_locked_layer_target(const Document& document, bool mask_target) {
  return !mask_target && document.layers.records.at(document.layers.active).alpha_locked;
}

// Every brush field of the record; the header size and flags decide which
// the library reads.
void fill_brush_fields(const Parameters& brush, ToolOptionsExtended& r) {
  r.base.header.version = 1;
  r.base.spacing = brush.spacing;
  r.base.minimum_opacity = brush.minimum_opacity;
  r.base.flow = brush.flow;
  r.tip_shape = brush.tip_shape == TipShape::square ? TAVELU_TIP_SQUARE : TAVELU_TIP_ROUND;
  r.tip_roundness = brush.tip_roundness;
  r.tip_angle = brush.tip_angle;
  r.symmetry = static_cast<uint32_t>(brush.symmetry);
  r.symmetry_x = brush.symmetry_x;
  r.symmetry_y = brush.symmetry_y;
  // The record borrows the bitmap's bytes and does not own them, so the bitmap has to outlive the
  // use of the record. Without a bitmap both fields keep their defaults.
  if (brush.tip_bitmap) {
    r.tip_bitmap = brush.tip_bitmap->alpha.data();
    r.tip_bitmap_length = brush.tip_bitmap->alpha.size();
  }
  r.texture = static_cast<uint32_t>(brush.texture);
  r.texture_scale = brush.texture_scale;
  r.texture_depth = brush.texture_depth;
  r.variation_size = brush.variation.size;
  r.variation_opacity = brush.variation.opacity;
  r.variation_angle = brush.variation.angle;
  r.variation_scatter = brush.variation.scatter;
  r.variation_color = brush.variation.color;
  r.variation_seed = brush.variation.seed;
  r.adaptive_stabilizer = brush.adaptive_stabilizer ? 1u : 0u;
  // Without a curve the three points keep their defaults, and the builders leave the pressure
  // curve flag unset.
  if (brush.pressure_curve) {
    r.pressure_curve[0] = brush.pressure_curve->p25;
    r.pressure_curve[1] = brush.pressure_curve->p50;
    r.pressure_curve[2] = brush.pressure_curve->p75;
  }
}

}  // namespace

StrokeSettings stroke_settings_of(const Parameters& brush, uint32_t color) {
  StrokeSettings settings{};
  settings.radius = brush.radius;
  settings.opacity = brush.opacity;
  settings.hardness = brush.hardness;
  settings.color = color;
  settings.stabilizer = brush.stabilizer;
  settings.pressure_gamma = brush.pressure_gamma;
  settings.minimum_radius = brush.minimum_radius;
  // The two bits are independent: both switches on gives both bits, both off gives 0.
  settings.pressure_flags =
      (brush.pressure_size ? TAVELU_PRESSURE_SIZE : 0u) | (brush.pressure_opacity ? TAVELU_PRESSURE_OPACITY : 0u);
  return settings;
}

// The seed counts by itself: seed 5 with every amount at 0 still needs the variation fields.
bool needs_extended_tool_options(const Parameters& brush) {
  const BrushVariation& variation = brush.variation;
  return brush.adaptive_stabilizer || nonzero(variation.size) || nonzero(variation.opacity) ||
         nonzero(variation.angle) || nonzero(variation.scatter) || nonzero(variation.color) || variation.seed != 0;
}

Result<void, ActionError> check_tool_dll_capabilities(const ToolOptionsTableV1* table, const Parameters& brush) {
  struct Feature {
    bool used;
    uint64_t bit;
    const char* message;
  };
  // The order decides the message when several features are unsupported: a brush with reduced flow
  // and symmetry reports flow first.
  const Feature features[] = {
      {flow_or_stroke_in_use(brush), kToolFlowAndStrokeOpacity, "Tool library does not support Flow or stroke opacity"},
      {symmetry_in_use(brush), kToolSymmetry, "Tool library does not support brush symmetry"},
      {brush.pressure_curve.has_value(), kToolPressureCurve, "Tool library does not support custom pressure curves"},
      {needs_extended_tool_options(brush), kToolVariation,
       "Tool library does not support brush variation or adaptive stabilization"},
      {texture_in_use(brush), kToolTipBitmapAndTexture, "Tool library does not support bitmap tips or brush textures"},
      {tip_geometry_in_use(brush), kToolTipGeometry, "Tool library does not support brush tip geometry"},
  };
  for (const Feature& feature : features) {
    if (feature.used && !declares(table, feature.bit)) return fail(unsupported(feature.message));
  }
  // Without a table no options record is sent, so a spacing other than 0.11 or a floor other than
  // 0 could not reach the tool. With a table, both travel in the base record and need no flag.
  if (table == nullptr && !tip_geometry_in_use(brush) && (brush.spacing != 0.11f || brush.minimum_opacity != 0.0f)) {
    return fail(unsupported("Tool library does not support custom spacing or pressure opacity floor"));
  }
  return {};
}

// Call it after the capability checks. It fails only when color variation is on and the background
// color does not parse.
Result<ToolOptionsRecord, ActionError> build_tool_options_record(const ToolOptionsTableV1& table,
                                                                 const Document& document, const Parameters& brush,
                                                                 bool mask_target) {
  ToolOptionsRecord record;
  ToolOptionsExtended& r = record.bytes;
  const uint64_t declared = table.supported_flags;
  const SelectionWire* selection = document.selection.current.get();
  uint32_t flags = 0;
  if (alpha_locked_layer_target(document, mask_target)) flags |= TAVELU_OPTION_ALPHA_LOCK;
  if (mask_target) flags |= TAVELU_OPTION_MASK_PAINTING;
  if (brush.opacity_mode == OpacityMode::stroke) flags |= TAVELU_OPTION_STROKE_OPACITY;
  if (selection != nullptr) flags |= TAVELU_OPTION_SELECTION_CLIP;

  fill_brush_fields(brush, r);
  // The clip view borrows the selection's coverage, so the selection must stay alive while the
  // record is in use; prepare_tool_contact keeps it in the preparation.
  if (selection != nullptr) {
    r.base.clip_mask = MaskView{selection->coverage.data(), selection->coverage.size(),
                                static_cast<uint32_t>(selection->width), static_cast<uint32_t>(selection->height),
                                static_cast<uint32_t>(selection->width), 0};
  }
  // A library that declares tip geometry gets the extended form even for a plain brush, with size
  // 80 and no extension flags. Otherwise a feature in use brings it about.
  const bool extended = (declared & kToolTipGeometry) != 0 || symmetry_in_use(brush) || texture_in_use(brush) ||
                        needs_extended_tool_options(brush) || brush.pressure_curve.has_value();
  uint32_t size = 16;
  if (!extended) {
    // Here the declared flags, not the brush, choose the size, with the largest tested first. A
    // library declaring both flow and selection clip gets 64, one declaring only alpha lock gets
    // 20, and one declaring none of these stays at 16.
    if ((declared & kToolFlowAndStrokeOpacity) != 0) {
      size = 64;
    } else if ((declared & TAVELU_OPTION_SELECTION_CLIP) != 0) {
      size = 56;
    } else if ((declared & (TAVELU_OPTION_ALPHA_LOCK | TAVELU_OPTION_MASK_PAINTING)) != 0) {
      size = 20;
    }
  } else {
    if (tip_geometry_in_use(brush)) flags |= TAVELU_OPTION_TIP_GEOMETRY;
    if (symmetry_in_use(brush)) flags |= TAVELU_OPTION_SYMMETRY;
    if (texture_in_use(brush)) flags |= TAVELU_OPTION_TIP_TEXTURE;
    if (needs_extended_tool_options(brush)) flags |= TAVELU_OPTION_VARIATION;
    if (brush.pressure_curve) flags |= TAVELU_OPTION_PRESSURE_CURVE;
    // Testing from the largest size down lets the most demanding feature win: symmetry with
    // variation gives 160, not 96, and adding a pressure curve gives 176.
    size = (flags & TAVELU_OPTION_PRESSURE_CURVE) != 0 ? 176
           : (flags & TAVELU_OPTION_VARIATION) != 0    ? 160
           : (flags & TAVELU_OPTION_TIP_TEXTURE) != 0  ? 128
           : (flags & TAVELU_OPTION_SYMMETRY) != 0     ? 96
                                                       : 80;
    // Color variation also makes the brush need extended options, so this branch is reached
    // whenever it is on. With it off the background color is not parsed, and a malformed one does
    // no harm.
    if (nonzero(brush.variation.color)) {
      auto secondary = parse_hex_rgb(brush.background_color);
      if (!secondary.ok()) return fail(std::move(secondary).error());
      r.color_jitter_target = secondary.value();
    }
  }
  r.base.flags = flags;
  r.base.header.size = size;
  return record;
}

// Cannot fail, because the background arrives as a number and needs no parsing. Symmetry values
// are copied but raise no flag and do not affect the size, so a bitmap tip without variation or
// curve gives 128.
ToolOptionsRecord build_preview_tool_options_record(const Parameters& brush, uint32_t background_rgb) {
  ToolOptionsRecord record;
  ToolOptionsExtended& r = record.bytes;
  fill_brush_fields(brush, r);
  uint32_t flags = 0;
  if (brush.opacity_mode == OpacityMode::stroke) flags |= TAVELU_OPTION_STROKE_OPACITY;
  if (tip_geometry_in_use(brush)) flags |= TAVELU_OPTION_TIP_GEOMETRY;
  if (texture_in_use(brush)) flags |= TAVELU_OPTION_TIP_TEXTURE;
  if (needs_extended_tool_options(brush)) flags |= TAVELU_OPTION_VARIATION;
  if (brush.pressure_curve) flags |= TAVELU_OPTION_PRESSURE_CURVE;
  r.base.flags = flags;
  r.base.header.size = (flags & TAVELU_OPTION_PRESSURE_CURVE) != 0 ? 176
                       : (flags & TAVELU_OPTION_VARIATION) != 0    ? 160
                       : (flags & TAVELU_OPTION_TIP_TEXTURE) != 0  ? 128
                                                                   : 80;
  if (nonzero(brush.variation.color)) r.color_jitter_target = background_rgb;
  return record;
}

Result<ContactPreparation, ActionError> prepare_tool_contact(const ToolOptionsBinding& binding,
                                                             const Document& document, const Parameters& brush,
                                                             bool takes_brush_options, bool mask_target) {
  ContactPreparation preparation;
  // A tool without brush options gets the default preparation, and neither its table nor the brush
  // is examined.
  if (!takes_brush_options) return preparation;
  TAVELU_TRY(check_tool_dll_capabilities(binding.table, brush));
  if (mask_target && !declares(binding.table, TAVELU_OPTION_MASK_PAINTING)) {
    return fail(unsupported("Tool library does not support raster-mask painting"));
  }
  if (document.selection.current && !declares(binding.table, TAVELU_OPTION_SELECTION_CLIP)) {
    return fail(unsupported("Tool library does not support selection-clipped painting"));
  }
  if (alpha_locked_layer_target(document, mask_target) && !declares(binding.table, TAVELU_OPTION_ALPHA_LOCK)) {
    return fail(unsupported("Tool library does not support alpha-locked painting"));
  }
  preparation.stroke = brush.opacity_mode == OpacityMode::stroke;
  // With no table there is nothing to install. `stroke` is false here, since the capability check
  // already refused stroke opacity.
  if (binding.table == nullptr) return preparation;
  detail::require(binding.state != nullptr && binding.table->normalize_options != nullptr,
                  "assertion failed: a bound tool-options table and its tool instance");
  auto record = build_tool_options_record(*binding.table, document, brush, mask_target);
  if (!record.ok()) return fail(std::move(record).error());
  // Set before the comparison, so the contact holds the selection even when the record is not sent
  // again.
  preparation.selection = document.selection.current;
  std::optional<InstalledToolOptions>* installed = binding.installed;
  // Equal bytes are equal options; any other difference only sends the record again.
  const ToolOptionsExtended& bytes = record.value().bytes;
  if (installed != nullptr && *installed && std::memcmp(&(*installed)->bytes, &bytes, sizeof bytes) == 0)
    return preparation;
  // Cleared before the call so that a rejection leaves nothing marked as installed; otherwise a
  // later contact could match the old bytes and skip sending, though the tool's state is no longer
  // known.
  if (installed != nullptr) installed->reset();
  if (binding.table->normalize_options(binding.state, &record.value().bytes.base) != 0) {
    return fail(new_action_error("tool_options", "Tool rejected stroke options"));
  }
  // Recorded only after the tool accepted the options. The tip bitmap is stored beside the bytes
  // because they contain a pointer into it.
  if (installed != nullptr) installed->emplace(InstalledToolOptions{bytes, brush.tip_bitmap});
  return preparation;
}

}  // namespace tavelu::engine
