#pragma once
// Canvas geometry edits change the width and height and replace every plane
// at once: layer planes, raster mask planes and both selection planes. The
// previous pixel storage becomes one shared history record, so undo and redo
// exchange handles only. Crop, canvas size and trim place the old canvas at
// an offset (`edit_canvas_geometry`); image size resamples every plane
// elsewhere and hands the results over (`apply_staged_canvas_geometry`).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/document/document_info.h"
#include "engine/masks/mask_plane.h"
#include "engine/selection/selection_wire.h"

namespace tavelu::engine {

struct Document;
struct Raster;

// The new samples of one raster mask, in metadata order.
struct StagedMaskPlane {
  uint64_t id = 0;
  MaskPlane::Samples samples;
};

// The new size against the limits, the masks against the document's and the
// staged planes, then the render prerequisites.
Result<void, std::string> check_canvas_geometry(const Document& document, uint64_t width, uint64_t height,
                                                std::span<const StagedMaskPlane> masks);

// The new pixel (x, y) is the old pixel (x - offset_x, y - offset_y), or
// transparent where that lies outside the old canvas. Mask planes come placed.
Result<void, std::string> edit_canvas_geometry(Document& document, uint64_t width, uint64_t height, int32_t offset_x,
                                               int32_t offset_y, std::vector<StagedMaskPlane> masks);

// Installs staged planes of the new size (one per raster, in storage order)
// with the selections and document info; nothing when all equal the
// document's.
Result<void, std::string> apply_staged_canvas_geometry(Document& document, uint64_t width, uint64_t height,
                                                       std::vector<std::vector<uint32_t>> layers,
                                                       std::vector<StagedMaskPlane> masks,
                                                       SharedSelectionWire selection_current,
                                                       SharedSelectionWire selection_previous, DocumentInfo info);

// A selection plane placed by the same offset mapping into a new frame.
Result<SharedSelectionWire, std::string> place_selection_plane(const SelectionWire& selection, uint64_t width,
                                                               uint64_t height, int32_t offset_x, int32_t offset_y);

// Both absent, the same plane, or planes equal in every field.
bool selections_equal(const SharedSelectionWire& current, const SharedSelectionWire& previous,
                      const SharedSelectionWire& staged_current, const SharedSelectionWire& staged_previous);
// Every staged plane holds the raster's pixels.
bool raster_planes_equal(std::span<const std::vector<uint32_t>> layers, std::span<const Raster> rasters);
// Same count and, position by position, the same id and samples; a uniform
// plane equals explicit samples that all hold its value.
bool mask_planes_equal(std::span<const MaskPlane> planes, std::span<const StagedMaskPlane> masks);

}  // namespace tavelu::engine
