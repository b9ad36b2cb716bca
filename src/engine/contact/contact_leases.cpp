/*
 * Lends rectangular windows of live pixels to a tool's callback during a contact: the active
 * layer's RGBA pixels or one mask's samples, with or without the matching pre-contact tiles. A
 * lease first checks the contact, then has the touched tiles captured for undo, and only then
 * calls the tool, which writes straight into the document. Layer leases check the result
 * afterwards. The contact carries the shared state: `busy` refuses a lease requested from within a
 * visit, and `failed` records that something was refused. The entry points answer 0 for success
 * and nonzero for failure.
 */
#include "engine/contact/contact_leases.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/contact/paint_admission.h"
#include "engine/document/document.h"
#include "engine/document/document_limits.h"
#include "engine/history/history.h"

namespace tavelu::engine {
namespace {

constexpr const char* kOneTile = "An origin region must lie inside one captured undo tile";
constexpr const char* kStaleRegionLease = "Invalid or stale raster mask region lease";

// Plugin values in 64 bits, so x + width cannot wrap past a bounds check.
PixelRegion region_of(const EditRegion& region) { return {region.x, region.y, region.width, region.height}; }

// Empty regions are refused, which also keeps the `- 1` in for_each_tile from wrapping. A region
// may end exactly at the edge: x 90 with width 10 fits a canvas of 100.
bool inside_canvas(const Document& document, const PixelRegion& region) {
  return region.w > 0 && region.h > 0 && region.x + region.w <= document.width &&
         region.y + region.h <= document.height;
}

// Tiles at the right and bottom edges are cut to the canvas: if the canvas is kTileSize + 10 wide,
// tile column 1 is 10 wide. A tile beyond the canvas would make the subtraction wrap.
uint64_t tile_width(const Document& document, uint64_t tx) { return std::min(kTileSize, document.width - tx * kTileSize); }
uint64_t tile_height(const Document& document, uint64_t ty) {
  return std::min(kTileSize, document.height - ty * kTileSize);
}

// The part of the region inside tile (tx, ty).
PixelRegion part_in_tile(const PixelRegion& region, uint64_t tx, uint64_t ty) {
  // The region must overlap the tile, or the differences below would wrap. A region starting at
  // kTileSize - 2 with width 5 gives 2 columns to tile 0 and 3 to tile 1.
  const uint64_t x0 = std::max(region.x, tx * kTileSize);
  const uint64_t y0 = std::max(region.y, ty * kTileSize);
  const uint64_t x1 = std::min(region.x + region.w, tx * kTileSize + kTileSize);
  const uint64_t y1 = std::min(region.y + region.h, ty * kTileSize + kTileSize);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Visits the overlapped tiles row by row. A visit that returns false ends both loops. The region
// must not be empty.
template <typename Visit>
void for_each_tile(const PixelRegion& region, Visit&& visit) {
  for (uint64_t ty = region.y / kTileSize; ty <= (region.y + region.h - 1) / kTileSize; ++ty) {
    for (uint64_t tx = region.x / kTileSize; tx <= (region.x + region.w - 1) / kTileSize; ++tx) {
      if (!visit(tx, ty)) return;
    }
  }
}

// A view of a region of a canvas plane of `Element`s.
template <typename Element>
RasterView plane_view(Element* plane, uint64_t width, const PixelRegion& region) {
  // The length ends with the last lent element, not with its full row. A 3 by 2 region in a plane
  // 10 wide spans 1 * 10 + 3 = 13 elements, so a view in the bottom right corner ends exactly at
  // the plane's end.
  return RasterView{plane + region.y * width + region.x,
                    (region.h - 1) * width + region.w,
                    static_cast<uint32_t>(region.w),
                    static_cast<uint32_t>(region.h),
                    static_cast<uint32_t>(width),
                    static_cast<uint32_t>(region.x),
                    static_cast<uint32_t>(region.y),
                    0};
}

// Leaves any error already stored on the contact in place.
uint32_t failure(LeaseContact& contact) {
  contact.failed = true;
  return 1;
}

uint32_t failure(LeaseContact& contact, ActionError error) {
  contact.error = std::move(error);
  return failure(contact);
}

// The preconditions every lease shares.
bool may_lease(const LeaseContact& contact, bool visit_given, bool needs_origins) {
  // A call made while a visit is running finds `busy` set and is refused. Only leases that lend
  // origins need `origins` as well.
  return !contact.busy && visit_given && contact.writable && !contact.read_only &&
         (!needs_origins || contact.origins);
}

// The flag is cleared whatever the tool answers, so a refused visit does not block the contact by
// itself.
template <typename Visit>
uint32_t visit_busy(LeaseContact& contact, Visit&& visit) {
  contact.busy = true;
  const uint32_t answer = visit();
  contact.busy = false;
  return answer;
}

// The first steps of both layer leases: nothing to lend (1), done without a
// visit (0), or go on (nullopt).
std::optional<uint32_t> admit_layer_lease(LeaseContact& contact, const PixelRegion& region) {
  Document& document = *contact.document;
  auto admitted = check_layer_edit_admission(EditKind::pixel_edit, document, document.layers.active);
  if (!admitted.ok()) return failure(contact, std::move(admitted).error());
  // This ends the lease as a success, without capturing tiles or calling the tool.
  if (locked_region_is_transparent(document, region)) return 0u;
  // The capture has to come before the visit, since the old pixels are gone once the tool has
  // written. It also refuses a region outside the canvas, which plane_view does not check.
  if (!capture_active_layer_tiles(document, region)) return failure(contact);
  return std::nullopt;
}

// After the tool wrote: the region is still captured and the alpha lock held.
uint32_t finish_layer_lease(LeaseContact& contact, const PixelRegion& region) {
  const Document& document = *contact.document;
  // The tool writes through a raw view, so a broken alpha lock can only be noticed now. The
  // contact then fails, but the pixels are not restored here.
  if (!region_tiles_captured(document, region) || !alpha_lock_kept_in_region(document, region)) {
    return failure(contact);
  }
  return 0;
}

// Step 1 of validating a mask lease without the region.
bool identity_matches(const Document& document, const MaskLeaseIdentity& identity) {
  const AdmittedContact& admitted = document.contact.admitted;
  // The token must match both the current contact and the admitted record, so an identity kept
  // from another contact is refused.
  if (identity.token != document.contact.token || identity.token != admitted.token) return false;
  // The stamp ties the identity to the mask storage seen at admission; a document with another
  // stamp makes it stale.
  if (identity.stamp != document.masks.storage_stamp || identity.stamp != admitted.mask_storage_stamp) return false;
  if (!admitted.admitted || identity.mask_id != admitted.mask_id || !document.history.pending) return false;
  const auto& planes = document.masks.planes;
  // The position is checked against the plane count before it is used as an index.
  if (identity.plane_position >= planes.size() || identity.plane_position != admitted.plane_index) return false;
  const MaskPlane& plane = planes[identity.plane_position];
  // Callers take the explicit samples with std::get, which throws on any other alternative, so a
  // uniform plane must be refused here.
  return plane.id == identity.mask_id && !plane.is_uniform();
}

// An unsigned sum that wrapped is smaller than either operand. The result then sticks at the
// maximum, which the caller clamps to the canvas.
uint64_t saturating_add(uint64_t a, uint64_t b) { return a + b < a ? UINT64_MAX : a + b; }

}  // namespace

bool capture_active_layer_tiles(Document& document, const PixelRegion& region) {
  const uint64_t active = document.layers.active;
  // Every refusal comes before the capture and damage calls, so a region is captured and marked as
  // a whole or not at all.
  if (document.layers.records[active].pixel_locked || region.w == 0 || region.h == 0) return false;
  if (!document.history.pending || document.history.pending->active_layer != active) return false;
  if (!inside_canvas(document, region) || !layer_effectively_visible(document, active)) return false;
  capture_undo_region(document, active, region);
  // The right and bottom bounds are exclusive: x 10 with width 5 gives 10 to 15.
  mark_region_damaged(document, DamageRect{region.x, region.y, region.x + region.w, region.y + region.h});
  return true;
}

bool region_tiles_captured(const Document& document, const PixelRegion& region) {
  const auto& pending = document.history.pending;
  // Checked again after a visit, because the pending entry or the active layer may have changed
  // while the tool ran.
  if (!pending || pending->active_layer != document.layers.active || !inside_canvas(document, region)) return false;
  return region_captured(document, region);
}

Result<RasterView, std::string> lease_raster_origin_tile(Document& document, const PixelRegion& region) {
  // inside_canvas goes first because the `- 1` in the tile tests would wrap for an empty region.
  if (!inside_canvas(document, region) || region.x / kTileSize != (region.x + region.w - 1) / kTileSize ||
      region.y / kTileSize != (region.y + region.h - 1) / kTileSize) {
    return fail(std::string(kOneTile));
  }
  const uint64_t tx = region.x / kTileSize;
  const uint64_t ty = region.y / kTileSize;
  // A captured tile is stored at its cut size, so an edge tile holds fewer pixels than a full one.
  const uint64_t stride = tile_width(document, tx);
  const uint64_t expected = stride * tile_height(document, ty);
  auto& pending = document.history.pending;
  if (!pending) return fail(std::string("No raster tool contact is active"));
  const uint64_t active = document.layers.active;
  // identity_matches demands the same `admitted` flag for mask leases, so a contact admitted for a
  // mask gets no raster origins.
  if (document.contact.admitted.admitted || pending->active_layer != active ||
      document.layers.records[active].pixel_locked || !layer_effectively_visible(document, active)) {
    return fail(std::string("Raster origin does not match the admitted tool contact"));
  }
  // Tiles are keyed row by row: with 5 tiles per row, tile column 2 in row 3 has key 3 * 5 + 2 =
  // 17.
  auto tile = pending->layer_tiles.find(ty * tiles_per_row(document.width) + tx);
  if (tile == pending->layer_tiles.end()) return fail(std::string("Raster origin tile was not captured"));
  if (tile->second->held_pixel_count() != expected) return fail(std::string("Raster origin tile has an invalid sample count"));
  // Positions become relative to the tile, so x = kTileSize + 7 becomes 7.
  const PixelRegion inside{region.x - tx * kTileSize, region.y - ty * kTileSize, region.w, region.h};
  // Only the part the contact's leases reached holds pre-contact pixels.
  if (!tile->second->covers(inside.x, inside.y, inside.x + inside.w, inside.y + inside.h)) {
    return fail(std::string("Raster origin tile was not captured"));
  }
  // at() already points to the region's first pixel, so the view starts at 0, 0 and steps by the
  // tile's own stride. The canvas position is filled in afterwards, so the tool sees the same
  // coordinates as in the target.
  RasterView view = plane_view(tile->second->at(inside.x, inside.y), tile->second->row_stride(),
                               PixelRegion{0, 0, inside.w, inside.h});
  view.x = static_cast<uint32_t>(region.x);
  view.y = static_cast<uint32_t>(region.y);
  return view;
}

uint32_t lease_layer_pixels(LeaseContact* contact, const EditRegion* region, ToolLeaseVisit visit, void* data) {
  // With no contact there is nowhere to record the failure.
  if (contact == nullptr) return 1;
  if (!may_lease(*contact, visit != nullptr, false) || region == nullptr) return failure(*contact);
  if (contact->target == ContactTarget::raster_mask) {
    return failure(*contact, new_action_error("tool_target", "An A8 mask contact cannot borrow mutable RGBA pixels"));
  }
  const PixelRegion area = region_of(*region);
  if (auto early = admit_layer_lease(*contact, area)) return *early;
  Document& document = *contact->document;
  const RasterView target =
      plane_view(document.layers.rasters[document.layers.active].pixels.data(), document.width, area);
  if (visit_busy(*contact, [&] { return visit(data, &target); }) != 0) return failure(*contact);
  return finish_layer_lease(*contact, area);
}

uint32_t lease_layer_origins(LeaseContact* contact, const EditRegion* region, ToolOriginLeaseVisit visit, void* data) {
  if (contact == nullptr) return 1;
  if (!may_lease(*contact, visit != nullptr, true) || region == nullptr) return failure(*contact);
  if (contact->target == ContactTarget::raster_mask) {
    return failure(*contact, new_action_error("tool_target", "An A8 contact cannot borrow RGBA origins"));
  }
  const PixelRegion area = region_of(*region);
  if (auto early = admit_layer_lease(*contact, area)) return *early;
  Document& document = *contact->document;
  uint32_t* plane = document.layers.rasters[document.layers.active].pixels.data();
  uint32_t answer = 0;
  // The whole area is captured by now. The tool gets one visit per tile, because each origin view
  // can cover only one captured tile, and the first failure stops the walk.
  for_each_tile(area, [&](uint64_t tx, uint64_t ty) {
    const PixelRegion part = part_in_tile(area, tx, ty);
    // Looked up afresh for each tile, since the previous visit ran tool code in between.
    auto origin = lease_raster_origin_tile(document, part);
    if (!origin.ok()) {
      answer = failure(*contact, new_action_error("tool_origin", origin.error()));
      return false;
    }
    const RasterView target = plane_view(plane, document.width, part);
    // A visit can answer 0 although the contact failed meanwhile, for example when a nested lease
    // was refused because of `busy`.
    if (visit_busy(*contact, [&] { return visit(data, &origin.value(), &target); }) != 0 || contact->failed) {
      answer = failure(*contact);
      return false;
    }
    return true;
  });
  if (answer != 0) return answer;
  return finish_layer_lease(*contact, area);
}

// More than a check: it captures the tiles for undo, raises the plane's revision and records
// damage before returning the writable view. Only the identity and canvas tests refuse, and they
// run before any change.
Result<RasterView, std::string> validate_mask_region_lease(Document& document, const MaskLeaseIdentity& identity,
                                                           const EditRegion& region) {
  const PixelRegion area = region_of(region);
  if (!identity_matches(document, identity) || !inside_canvas(document, area)) {
    return fail(std::string(kStaleRegionLease));
  }
  const uint64_t mask_id = identity.mask_id;
  MaskPlane& plane = document.masks.planes[identity.plane_position];
  auto& samples = std::get<MaskPlane::Explicit>(plane.samples);
  auto& captured = document.history.pending->mask_tiles;
  const uint64_t per_row = tiles_per_row(document.width);
  for_each_tile(area, [&](uint64_t tx, uint64_t ty) {
    const uint64_t tile = ty * per_row + tx;
    // Noted for replay even when the tile was captured by an earlier lease.
    document.replay.mask_tiles.insert({mask_id, tile});
    // The first copy must stay: a later one would hold samples the tool has already painted, and
    // undo would bring those back.
    if (captured.contains({mask_id, tile})) return true;
    const uint64_t columns = tile_width(document, tx);
    const uint64_t rows = tile_height(document, ty);
    auto copy = std::make_shared<CapturedMaskTile>();
    copy->samples.resize(columns * rows);
    for (uint64_t row = 0; row < rows; ++row) {
      // The tile's rows lie document.width apart in the plane but are packed `columns` apart in
      // the copy.
      std::memcpy(copy->samples.data() + row * columns,
                  samples.data() + (ty * kTileSize + row) * document.width + tx * kTileSize, columns);
    }
    captured.emplace(std::pair{mask_id, tile}, std::move(copy));
    return true;
  });
  // The revision rises before the tool runs, and so even if it then changes nothing.
  ++plane.revision;
  const MaskMetadata& mask = document.masks.state.items[identity.plane_position];
  const uint64_t radius = mask.feather_radius_px;
  // Feathering spreads a change beyond the region. With radius 4, x 10 and width 6, the damage
  // runs from 6 to 20; with x 3 the left side stops at 0.
  const DamageRect damage{area.x > radius ? area.x - radius : 0, area.y > radius ? area.y - radius : 0,
                          std::min(saturating_add(area.x + area.w, radius), document.width),
                          std::min(saturating_add(area.y + area.h, radius), document.height)};
  if (identity.plane_position < document.masks.render_entries.size()) {
    MaskRenderEntry& entry = document.masks.render_entries[identity.plane_position];
    // An entry not yet prepared gets no refresh rectangle.
    if (entry.prepared) add_display_damage_rect(entry.effect_refresh, damage);
  }
  // A disabled mask or one of density 0 causes no canvas damage, though its prepared entry above
  // is still due for a refresh.
  if (mask.enabled && mask.density != 0) mark_region_damaged(document, damage);
  return plane_view(samples.data(), document.width, area);
}

uint32_t lease_mask_region(LeaseContact* contact, const EditRegion* region, ToolLeaseVisit visit, void* data) {
  if (contact == nullptr) return 1;
  if (!may_lease(*contact, visit != nullptr, false) || region == nullptr) return failure(*contact);
  if (contact->target != ContactTarget::raster_mask) {
    return failure(*contact, new_action_error("tool_target", "An RGBA contact cannot borrow a mutable A8 mask"));
  }
  auto view = validate_mask_region_lease(*contact->document, contact->identity, *region);
  if (!view.ok()) return failure(*contact, new_action_error("mask_lease", view.error()));
  const uint32_t answer = visit_busy(*contact, [&] { return visit(data, &view.value()); });
  // The tool's own nonzero answer is passed on here, whereas the layer leases answer 1.
  if (answer != 0) contact->failed = true;
  return answer;
}

uint32_t lease_mask_origins(LeaseContact* contact, const EditRegion* region, ToolOriginLeaseVisit visit, void* data) {
  if (contact == nullptr) return 1;
  if (!may_lease(*contact, visit != nullptr, true) || region == nullptr) return failure(*contact);
  if (contact->target != ContactTarget::raster_mask) {
    return failure(*contact, new_action_error("tool_target", "An RGBA contact cannot borrow A8 origins"));
  }
  Document& document = *contact->document;
  // Captures every tile of the area before the first visit, so the lookups below find the samples
  // from before the contact.
  auto lease = validate_mask_region_lease(document, contact->identity, *region);
  if (!lease.ok()) return failure(*contact, new_action_error("mask_lease", lease.error()));
  const PixelRegion area = region_of(*region);
  const uint64_t mask_id = contact->identity.mask_id;
  const uint64_t per_row = tiles_per_row(document.width);
  // `busy` stays set across the whole loop here instead of per visit, so each early exit has to
  // clear it.
  const auto refuse = [&](const char* message) {
    contact->busy = false;
    return failure(*contact, new_action_error("mask_lease", message));
  };
  contact->busy = true;
  uint32_t answer = 0;
  for_each_tile(area, [&](uint64_t tx, uint64_t ty) {
    const PixelRegion part = part_in_tile(area, tx, ty);
    // Repeated for every tile, since a visit may have ended the contact or replaced the mask
    // storage that the views point into.
    if (!identity_matches(document, contact->identity)) {
      answer = refuse("Invalid or stale raster mask origin lease");
      return false;
    }
    if (!inside_canvas(document, part) || part.x / kTileSize != tx || (part.x + part.w - 1) / kTileSize != tx ||
        part.y / kTileSize != ty || (part.y + part.h - 1) / kTileSize != ty) {
      answer = refuse(kOneTile);
      return false;
    }
    const auto& tiles = document.history.pending->mask_tiles;
    auto tile = tiles.find({mask_id, ty * per_row + tx});
    if (tile == tiles.end()) {
      answer = refuse("Raster mask origin tile was not captured");
      return false;
    }
    const uint64_t stride = tile_width(document, tx);
    // The view steps by this stride, so a copy of another size could be read past its end.
    if (tile->second->samples.size() != stride * tile_height(document, ty)) {
      answer = refuse("Raster mask origin tile has an invalid sample count");
      return false;
    }
    RasterView origin = plane_view(tile->second->samples.data(), stride,
                                   {part.x - tx * kTileSize, part.y - ty * kTileSize, part.w, part.h});
    origin.x = static_cast<uint32_t>(part.x);
    origin.y = static_cast<uint32_t>(part.y);
    // Fetched again for each tile instead of keeping a reference across visits.
    auto& samples = std::get<MaskPlane::Explicit>(document.masks.planes[contact->identity.plane_position].samples);
    const RasterView target = plane_view(samples.data(), document.width, part);
    if (visit(data, &origin, &target) != 0 || contact->failed) {
      contact->busy = false;
      answer = failure(*contact);
      return false;
    }
    return true;
  });
  contact->busy = false;
  return answer;
}

}  // namespace tavelu::engine
