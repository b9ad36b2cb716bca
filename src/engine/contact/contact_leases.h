#pragma once
// The host side of the leases a tool borrows pixels through during a
// contact: regions of the active layer or of the admitted raster mask,
// captured for undo on first touch and damaged before the tool writes, and
// the pre-contact pixels of the captured tiles.
//
// Each lease answers 0 on success and non-zero on failure. A failure sets
// the contact's failed flag and, where the caller must see why, stores an
// ActionError in the contact; a refused lease never calls the visitor.

#include <cstdint>
#include <optional>
#include <string>

#include "common/action_error.h"
#include "common/result.h"
#include "engine/document/pixel_writes.h"
#include "tavelu/tool_host.h"

namespace tavelu::engine {

struct Document;

enum class ContactTarget : uint8_t { layer_pixels = 0, raster_mask = 1 };

// What a mask lease must still match: the admission it was issued under.
struct MaskLeaseIdentity {
  uint64_t token = 0;
  uint64_t mask_id = 0;
  uint64_t plane_position = 0;
  uint64_t stamp = 0;
};

// The part of a contact the lease callbacks read and write during one tool
// event.
struct LeaseContact {
  Document* document = nullptr;
  ContactTarget target = ContactTarget::layer_pixels;
  MaskLeaseIdentity identity;
  std::optional<ActionError> error;
  bool busy = false;      // a visitor is running
  bool failed = false;    // some lease failed
  bool writable = false;  // a brush or eraser contact
  bool origins = false;   // stroke opacity mode: origin leases are offered
  bool read_only = false; // a read-only query is running
};

// Before a tool writes the rectangle of the active layer: the write is
// admitted (not pixel-locked, inside the canvas, the layer visible, a pending
// before-state of that layer), its tiles are captured and it is damaged.
bool capture_active_layer_tiles(Document& document, const PixelRegion& region);

// Every tile under the region of the active layer is captured in the open edit.
bool region_tiles_captured(const Document& document, const PixelRegion& region);

// The pre-contact pixels of a region inside one captured tile of the
// active layer; the view's stride is that of the rows holding them.
Result<RasterView, std::string> lease_raster_origin_tile(Document& document, const PixelRegion& region);

// A mutable region of the active layer.
uint32_t lease_layer_pixels(LeaseContact* contact, const EditRegion* region, ToolLeaseVisit visit, void* data);
// The region with its pre-contact pixels, one visit per touched tile.
uint32_t lease_layer_origins(LeaseContact* contact, const EditRegion* region, ToolOriginLeaseVisit visit, void* data);

// Checks the identity and the region against the admitted mask contact,
// captures the touched mask tiles, counts a revision, damages the region
// grown by the feather and returns the view over the mask plane.
Result<RasterView, std::string> validate_mask_region_lease(Document& document, const MaskLeaseIdentity& identity,
                                                           const EditRegion& region);

// A mutable region of the admitted mask.
uint32_t lease_mask_region(LeaseContact* contact, const EditRegion* region, ToolLeaseVisit visit, void* data);
// The mask region with its pre-contact samples, one visit per touched tile.
uint32_t lease_mask_origins(LeaseContact* contact, const EditRegion* region, ToolOriginLeaseVisit visit, void* data);

}  // namespace tavelu::engine
