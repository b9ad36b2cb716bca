/*
 * Prepares a tool to paint on the active layer and controls which of the layer's pixels it may
 * reach. prepare_tool_contact first checks what the document asks against the library's
 * capabilities, then hands the brush over as one options record. While a history entry is pending,
 * capture_active_layer_tiles saves the tiles under a region for undo, region_tiles_captured tests
 * that they were saved, and lease_raster_origin_tile gives a view into one saved copy. These three
 * share the pending entry's tile map, so a lease succeeds only after a capture.
 */
#include "application/session/contact_admission.h"

#include <algorithm>

#include "application/session/painting_session.h"
#include "application/session/tool_contact.h"
#include "common/arguments.h"
#include "engine/document/document_limits.h"

namespace tavelu::application {

namespace {

constexpr std::string_view mask_painting_unavailable = "Raster mask painting is not available yet";

// The layer's own flag decides first, then the installed effective visibility. A layer beyond the
// end of that list counts as visible, while an active index beyond the rasters counts as hidden.
bool active_layer_effectively_visible(const engine::Document& document) {
  const uint64_t active = document.layers.active;
  if (active >= document.layers.rasters.size() || document.layers.rasters[active].visible == 0) return false;
  const auto& visibility = document.compositing.installed.effective_visibility;
  return active >= visibility.size() || visibility[active] != 0;
}

// Refusing empty regions here also protects tiles_under, whose "- 1" needs a width and height of
// at least 1.
bool region_in_canvas(const engine::Document& document, const engine::PixelRegion& region) {
  return region.w != 0 && region.h != 0 && region.x + region.w <= document.width &&
         region.y + region.h <= document.height;
}

struct TileSpan {
  uint64_t tx0, ty0, tx1, ty1;
};

// Both ends are inclusive, so loops over a span use <=. With 64-pixel tiles, x = 60 and w = 10
// cover pixels 60 to 69, which gives columns 0 to 1.
TileSpan tiles_under(const engine::PixelRegion& region) {
  return {region.x / engine::kTileSize, region.y / engine::kTileSize, (region.x + region.w - 1) / engine::kTileSize,
          (region.y + region.h - 1) / engine::kTileSize};
}

// The library's options capabilities, each bit the option flag of the same value.
uint64_t capabilities(const ToolInstance& instance) {
  const auto& options = instance.library().tables().tool_options;
  // Without an options table there are no capabilities, so each capability test in
  // prepare_tool_contact fails for such a library.
  return options ? options->supported_flags : 0;
}

// A library that offers tip geometry gets the extended record for every brush, even a plain round
// one. For other libraries a single setting away from its neutral value is enough.
bool extended_options_needed(const engine::Parameters& brush, uint64_t capability) {
  return (capability & TAVELU_OPTION_TIP_GEOMETRY) != 0 || brush.symmetry != engine::Symmetry::off ||
         brush.symmetry_x != 0.5f || brush.symmetry_y != 0.5f || static_cast<bool>(brush.tip_bitmap) ||
         brush.texture != engine::BrushTexture::none || brush.texture_scale != 1 || brush.texture_depth != 1.0f ||
         needs_extended_tool_options(brush) || brush.pressure_curve.has_value();
}

// The size tells the tool how much of the record it may read, so it must match what the library
// knows. The first match wins: a library with both stroke opacity and alpha lock gets the full
// ToolOptions size.
uint32_t plain_record_size(uint64_t capability) {
  if ((capability & TAVELU_OPTION_STROKE_OPACITY) != 0) return sizeof(ToolOptions);
  if ((capability & TAVELU_OPTION_SELECTION_CLIP) != 0) return offsetof(ToolOptions, flow);
  if ((capability & (TAVELU_OPTION_ALPHA_LOCK | TAVELU_OPTION_MASK_PAINTING)) != 0)
    return offsetof(ToolOptions, unused);
  return offsetof(ToolOptions, flags);
}

// The tip, symmetry, texture, variation and pressure-curve blocks, up to the
// last one in use.
Status fill_extended_options(ToolOptionsExtended& record, const engine::Parameters& brush) {
  const bool tip_geometry =
      brush.tip_shape != engine::TipShape::round || brush.tip_roundness != 1.0f || brush.tip_angle != 0.0f;
  const bool symmetry = brush.symmetry != engine::Symmetry::off;
  const bool texture = static_cast<bool>(brush.tip_bitmap) || brush.texture != engine::BrushTexture::none ||
                       brush.texture_scale != 1 || brush.texture_depth != 1.0f;
  const bool variation = needs_extended_tool_options(brush);
  const bool curve = brush.pressure_curve.has_value();
  // Added to the flags the caller has already set, so those must be in place before this call.
  record.base.flags |= (tip_geometry ? TAVELU_OPTION_TIP_GEOMETRY : 0u) | (symmetry ? TAVELU_OPTION_SYMMETRY : 0u) |
                       (texture ? TAVELU_OPTION_TIP_TEXTURE : 0u) | (variation ? TAVELU_OPTION_VARIATION : 0u) |
                       (curve ? TAVELU_OPTION_PRESSURE_CURVE : 0u);
  // Later blocks override earlier ones, because the record can only be cut at its end. A brush
  // with a pressure curve but no symmetry still gets the full size; its symmetry block is then
  // inside the record, but its flag stays clear.
  uint32_t size = offsetof(ToolOptionsExtended, symmetry);
  if (symmetry) size = offsetof(ToolOptionsExtended, tip_bitmap);
  if (texture) size = offsetof(ToolOptionsExtended, variation_size);
  if (variation) size = offsetof(ToolOptionsExtended, pressure_curve);
  if (curve) size = sizeof(ToolOptionsExtended);
  record.base.header.size = size;

  // Fields are filled whether or not their block is in use, so a block that lies before the last
  // one in use holds the brush's real values rather than zeros.
  record.tip_shape = static_cast<uint32_t>(brush.tip_shape);
  record.tip_roundness = brush.tip_roundness;
  record.tip_angle = brush.tip_angle;
  record.symmetry = static_cast<uint32_t>(brush.symmetry);
  record.symmetry_x = brush.symmetry_x;
  record.symmetry_y = brush.symmetry_y;
  if (brush.tip_bitmap) {
    // Points into the brush's bitmap without copying it, so the bitmap must stay alive and
    // unchanged while the tool reads the record.
    record.tip_bitmap = brush.tip_bitmap->alpha.data();
    record.tip_bitmap_length = brush.tip_bitmap->alpha.size();
  }
  record.texture = static_cast<uint32_t>(brush.texture);
  record.texture_scale = brush.texture_scale;
  record.texture_depth = brush.texture_depth;
  const engine::BrushVariation& jitter = brush.variation;
  record.variation_size = jitter.size;
  record.variation_opacity = jitter.opacity;
  record.variation_angle = jitter.angle;
  record.variation_scatter = jitter.scatter;
  record.variation_color = jitter.color;
  record.variation_seed = jitter.seed;
  record.adaptive_stabilizer = brush.adaptive_stabilizer ? 1u : 0u;
  // The background colour is parsed only when colour jitter is on, so a malformed colour does not
  // stop a brush that never uses it. Written as a negation, the test also counts NaN as on.
  if (!(jitter.color == 0.0f)) {
    auto secondary = parse_hex_rgb(brush.background_color);
    if (!secondary.ok()) return fail(std::move(secondary).error());
    record.color_jitter_target = *secondary;
  }
  if (brush.pressure_curve) {
    record.pressure_curve[0] = brush.pressure_curve->p25;
    record.pressure_curve[1] = brush.pressure_curve->p50;
    record.pressure_curve[2] = brush.pressure_curve->p75;
  }
  return {};
}

ActionError unsupported(std::string_view message) { return new_action_error("tool_options_unsupported", message); }

}  // namespace

// The refusals come before the instance is touched, so a contact the library cannot paint leaves
// its selection and origin flag as they were.
Status prepare_tool_contact(ToolInstance& instance, const PaintingSession& session, bool paints, bool mask_target) {
  const engine::Parameters& brush = session.parameters;
  const bool stroke_mode = brush.opacity_mode == engine::OpacityMode::stroke;
  // A contact that does not paint sends no options; it only clears the flag an earlier contact may
  // have left on this reused instance.
  if (!paints) {
    instance.origin_flag = 0;
    return {};
  }
  const engine::Document& document = session.document;
  const bool has_table = instance.library().tables().tool_options.has_value();
  const uint64_t capability = capabilities(instance);
  const engine::SharedSelectionWire& selection = document.selection.current;
  // The alpha lock concerns the layer's pixels, so it is ignored when the target is a mask.
  const bool alpha_locked = !mask_target && document.layers.records[document.layers.active].alpha_locked;
  if (mask_target && (capability & TAVELU_OPTION_MASK_PAINTING) == 0)
    return fail(unsupported("Tool DLL does not support raster-mask painting"));
  if (selection && (capability & TAVELU_OPTION_SELECTION_CLIP) == 0)
    return fail(unsupported("Tool DLL does not support selection-clipped painting"));
  if (alpha_locked && (capability & TAVELU_OPTION_ALPHA_LOCK) == 0)
    return fail(unsupported("Tool DLL does not support alpha-locked painting"));
  // Only contacts without mask, selection or alpha lock get this far without a table, since the
  // checks above refuse the others. The origin flag is then all that tells of stroke opacity.
  if (!has_table) {
    instance.origin_flag = stroke_mode ? 1 : 0;
    return {};
  }
  const uint32_t flags = (alpha_locked ? TAVELU_OPTION_ALPHA_LOCK : 0u) |
                         (mask_target ? TAVELU_OPTION_MASK_PAINTING : 0u) |
                         (stroke_mode ? TAVELU_OPTION_STROKE_OPACITY : 0u) |
                         (selection ? TAVELU_OPTION_SELECTION_CLIP : 0u);
  ToolOptionsExtended record{};
  record.base.header = AbiHeader{TAVELU_ABI_VERSION, plain_record_size(capability)};
  record.base.spacing = brush.spacing;
  record.base.minimum_opacity = brush.minimum_opacity;
  record.base.flags = flags;
  // The view borrows the selection's coverage bytes. Rows are packed, so the stride equals the
  // width.
  if (selection) {
    record.base.clip_mask = MaskView{selection->coverage.data(), selection->coverage.size(),
                                     static_cast<uint32_t>(selection->width), static_cast<uint32_t>(selection->height),
                                     static_cast<uint32_t>(selection->width), 0};
  }
  record.base.flow = brush.flow;
  if (extended_options_needed(brush, capability)) TAVELU_TRY(fill_extended_options(record, brush));
  // Set before the call below, as the record's clip mask points into this selection. A null
  // selection replaces one kept from an earlier contact.
  instance.selection = selection;
  // Any answer other than 0 is a refusal, and the origin flag then keeps its old value.
  if (instance.library().tables().tool_options->normalize_options(instance.state(), &record.base) != 0)
    return fail(new_action_error("tool_options", "Tool rejected stroke options"));
  instance.origin_flag = stroke_mode ? 1 : 0;
  return {};
}

// Must run before the tool writes to the region, or undo would save pixels that are already
// changed. All checks come before the first capture, so a refusal leaves no tile half handled.
bool capture_active_layer_tiles(engine::Document& document, const engine::PixelRegion& region) {
  const uint64_t active = document.layers.active;
  if (document.layers.records[active].pixel_locked || !document.history.pending || !region_in_canvas(document, region))
    return false;
  if (!active_layer_effectively_visible(document)) return false;
  const TileSpan span = tiles_under(region);
  for (uint64_t ty = span.ty0; ty <= span.ty1; ++ty)
    for (uint64_t tx = span.tx0; tx <= span.tx1; ++tx) engine::capture_undo_tile(document, active, tx, ty);
  // The rectangle takes corners, not sizes: x = 10, y = 20, w = 5, h = 5 becomes 10, 20, 15, 25.
  engine::mark_region_damaged(document, engine::DamageRect{region.x, region.y, region.x + region.w, region.y + region.h});
  return true;
}

bool region_tiles_captured(const engine::Document& document, const engine::PixelRegion& region) {
  if (!document.history.pending || !region_in_canvas(document, region)) return false;
  // Tile keys carry no layer, so tiles captured for another layer would otherwise pass as this
  // one's.
  if (document.history.pending->active_layer != document.layers.active) return false;
  const auto& tiles = document.history.pending->layer_tiles;
  // Keys count tiles row by row: with 4 tiles per row, column 1 of row 2 has key 2 * 4 + 1 = 9.
  const uint64_t per_row = engine::tiles_per_row(document.width);
  const TileSpan span = tiles_under(region);
  for (uint64_t ty = span.ty0; ty <= span.ty1; ++ty)
    for (uint64_t tx = span.tx0; tx <= span.tx1; ++tx)
      if (!tiles.contains(ty * per_row + tx)) return false;
  return true;
}

Result<RasterView, std::string> lease_raster_origin_tile(engine::Document& document,
                                                         const engine::PixelRegion& region) {
  const uint64_t tx = region.x / engine::kTileSize;
  const uint64_t ty = region.y / engine::kTileSize;
  // The canvas test stands first because it rules out empty regions before the "- 1" in the next
  // two.
  if (!region_in_canvas(document, region) || (region.x + region.w - 1) / engine::kTileSize != tx ||
      (region.y + region.h - 1) / engine::kTileSize != ty)
    return fail(std::string("An origin region must lie inside one captured undo tile"));
  if (!document.history.pending) return fail(std::string("No raster tool contact is active"));
  const uint64_t active = document.layers.active;
  if (document.contact.admitted.admitted || document.history.pending->active_layer != active ||
      document.layers.records[active].pixel_locked || !active_layer_effectively_visible(document))
    return fail(std::string("Raster origin does not match the admitted tool contact"));
  const auto& tiles = document.history.pending->layer_tiles;
  const auto found = tiles.find(ty * engine::tiles_per_row(document.width) + tx);
  if (found == tiles.end()) return fail(std::string("Raster origin tile was not captured"));
  // Tiles at the right and bottom edges are cut to the canvas, and their copies are packed at that
  // smaller width. On a canvas 200 wide, column 3 is min(64, 200 - 192) = 8 pixels wide.
  const uint64_t tile_width = std::min(engine::kTileSize, document.width - tx * engine::kTileSize);
  const uint64_t tile_height = std::min(engine::kTileSize, document.height - ty * engine::kTileSize);
  engine::CapturedTile& tile = *found->second;
  // The offset and length below rely on this exact count to stay inside the copy.
  if (tile.pixels.size() != tile_width * tile_height)
    return fail(std::string("Raster origin tile has an invalid sample count"));
  RasterView view{};
  // The offset is counted within the tile: x = 70, y = 10 in a tile 64 wide lies at 10 * 64 + 6 =
  // 646. The view owns nothing and depends on the pending entry keeping the tile.
  view.data = tile.pixels.data() + (region.y - ty * engine::kTileSize) * tile_width + (region.x - tx * engine::kTileSize);
  // The last row counts only its own pixels, not a full stride: w = 10, h = 3 in a tile 64 wide
  // gives 10 + 64 * 2 = 138.
  view.len = region.w + tile_width * (region.h - 1);
  view.width = static_cast<uint32_t>(region.w);
  view.height = static_cast<uint32_t>(region.h);
  view.stride = static_cast<uint32_t>(tile_width);
  view.x = static_cast<uint32_t>(region.x);
  view.y = static_cast<uint32_t>(region.y);
  return view;
}

Result<MaskPaintTarget, std::string> select_mask_paint_target(engine::Document&, std::uint64_t) {
  return fail(std::string(mask_painting_unavailable));
}

// Succeeds only while the document holds no masks, as there is then nothing to prepare.
Result<void, std::string> prepare_mask_render_storage(engine::Document& document) {
  if (document.masks.state.items.empty()) return {};
  return fail(std::string("Raster mask rendering is not available yet"));
}

Result<RasterView, std::string> lease_mask_region(engine::Document&, const MaskLeaseIdentity&,
                                                  const engine::PixelRegion&) {
  return fail(std::string(mask_painting_unavailable));
}

Result<RasterView, std::string> lease_mask_origin_tile(engine::Document&, const MaskLeaseIdentity&,
                                                       const engine::PixelRegion&) {
  return fail(std::string(mask_painting_unavailable));
}

}  // namespace tavelu::application
