#pragma once
// The plan of a whole-document frame change: the new size, where the old
// content lands (the offset of the old pixel (0, 0)), the painting kernel's
// operation for turns and flips, and the document info that results. The
// document limits are checked for the current frame and the new one.

#include <cstdint>
#include <string>

#include "common/result.h"
#include "engine/document/document_info.h"
#include "engine/geometry/canvas_geometry_parameters.h"

namespace tavelu::engine {

struct Document;

inline constexpr const char* kMaskBudgetMessage = "Raster masks exceed the logical byte-plane budget";

// Sides 1..4096, 1..16 layers, the layer pixel budget and at most 32 masks;
// then the mask sample budget.
Result<void, std::string> check_canvas_geometry_limits(uint64_t mask_count, uint64_t layer_count, uint64_t width,
                                                       uint64_t height);

struct CanvasGeometryPlan {
  CanvasGeometryOperation operation = CanvasGeometryOperation::resize;
  // Turns and flips reorient the planes through the kernel; resize and
  // crop place them in a new frame.
  bool reorients = false;
  uint32_t kernel_operation = 0;  // TAVELU_GEOMETRY_*, when it reorients
  DocumentInfo info;
  uint64_t source_width = 0;
  uint64_t source_height = 0;
  uint64_t width = 0;
  uint64_t height = 0;
  uint64_t layer_count = 0;
  uint64_t selection_count = 0;
  uint64_t raster_mask_count = 0;
  uint64_t effect_mask_count = 0;
  int32_t offset_x = 0;
  int32_t offset_y = 0;

  // Nothing moves: no turn or flip, no offset, the same size.
  bool identity() const {
    return !reorients && offset_x == 0 && offset_y == 0 && width == source_width && height == source_height;
  }
};

struct CanvasGeometryRefusal {
  std::string message;
  bool crop_outside = false;  // the crop rectangle leaves the canvas
};

// Reads the document only.
Result<CanvasGeometryPlan, CanvasGeometryRefusal> plan_canvas_geometry(const Document& document,
                                                                       const CanvasGeometryParameters& parameters);

// The document info after a quarter turn: a stored PNG density trades its
// axes and the resolution follows the new x axis; without one nothing
// changes.
DocumentInfo quarter_turned_document_info(const DocumentInfo& info);

}  // namespace tavelu::engine
