#pragma once
// What a tool contact needs of the document's paint admission: the tool
// options installed in the tool, the undo capture of the tiles a tool
// writes, the pre-contact pixels of a captured tile, and the raster-mask
// target with its leases.
//
// Stands in for the engine's paint admission and lease services until they
// land, and serves layer-pixel contacts only: a raster-mask target and raster
// masks in the document are refused.

#include <cstdint>
#include <string>

#include "application/session/tool_contact.h"
#include "common/result.h"
#include "engine/document/document.h"
#include "engine/document/pixel_writes.h"
#include "tavelu/abi.h"

namespace tavelu::application {

struct PaintingSession;

// Installs the brush's tool options in the instance and sets its origin
// flag; "tool_options_unsupported" when the library cannot paint what the
// document asks (a mask target, a selection, an alpha-locked layer),
// "tool_options" when it refuses the options.
Status prepare_tool_contact(ToolInstance& instance, const PaintingSession& session, bool paints, bool mask_target);

// Captures for undo every 64 x 64 tile of the active layer the region
// touches and marks the region damaged; false (nothing done) when the region
// may not be written.
bool capture_active_layer_tiles(engine::Document& document, const engine::PixelRegion& region);

// Every tile under the region of the active layer was captured in this contact.
bool region_tiles_captured(const engine::Document& document, const engine::PixelRegion& region);

// The view into the tile copy captured at the contact's first touch, for a
// region inside one tile.
Result<RasterView, std::string> lease_raster_origin_tile(engine::Document& document,
                                                         const engine::PixelRegion& region);

struct MaskPaintTarget {
  MaskLeaseIdentity identity{};
  bool cache_reused = false;
};

Result<MaskPaintTarget, std::string> select_mask_paint_target(engine::Document& document, std::uint64_t mask_id);
Result<void, std::string> prepare_mask_render_storage(engine::Document& document);
Result<RasterView, std::string> lease_mask_region(engine::Document& document, const MaskLeaseIdentity& identity,
                                                  const engine::PixelRegion& region);
// The origin view of a mask region inside one tile, after the three checks
// of a mask origin lease (message "Invalid or stale raster mask origin
// lease", "Raster mask origin tile was not captured", "Raster mask origin
// tile has an invalid sample count").
Result<RasterView, std::string> lease_mask_origin_tile(engine::Document& document, const MaskLeaseIdentity& identity,
                                                       const engine::PixelRegion& region);

}  // namespace tavelu::application
