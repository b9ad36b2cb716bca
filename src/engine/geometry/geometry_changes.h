#pragma once
// Whole-document geometry changes: every layer plane, raster mask and
// selection plane of the new frame is built through the painting kernels
// first, then installed at once as one undoable step. A failure before the
// install leaves the document as it was.

#include <cstdint>
#include <string>

#include "common/result.h"
#include "engine/geometry/canvas_geometry_plan.h"
#include "engine/geometry/geometry_kernels.h"
#include "engine/geometry/image_size.h"

namespace tavelu::engine {

struct Document;

// Canvas size, crop and trim: the old canvas placed at (offset_x, offset_y)
// in a frame of width x height; uncovered layer pixels are transparent and
// uncovered mask samples reveal.
Result<void, std::string> reframe_document(const GeometryKernels& kernels, Document& document, uint64_t width,
                                           uint64_t height, int32_t offset_x, int32_t offset_y);

// Turns and flips of the whole document, with the plan's document info.
Result<void, std::string> reorient_document(const GeometryKernels& kernels, Document& document,
                                            const CanvasGeometryPlan& plan);

// Image size: masks, then the current and previous selection, then every
// layer resampled with the plan's method; the document info stays.
Result<void, std::string> resample_document(const GeometryKernels& kernels, Document& document,
                                            const ImageResizePlan& plan);

// The active layer turned a quarter about the canvas centre, within the
// unchanged canvas: with a selection only the selected part changes, and an
// alpha-locked layer must keep its transparency exactly. One history step
// when anything changed.
Result<void, std::string> rotate_active_layer(const GeometryKernels& kernels, Document& document, bool clockwise);

}  // namespace tavelu::engine
