/*
 * Works out the frame that a resize, crop, turn or flip would give, without changing the document.
 * plan_canvas_geometry checks the current frame and info, fills the plan with that frame, lets one
 * case of the switch override what differs, and checks the new frame last. The parameters are
 * expected to have passed read_canvas_geometry_parameters, as the optional width, height, x and y
 * are dereferenced without a further test.
 */
#include "engine/geometry/canvas_geometry_plan.h"

#include <utility>

#include "engine/document/document.h"
#include "engine/document/document_limits.h"
#include "engine/document/record_checks.h"
#include "engine/geometry/image_size.h"
#include "engine/masks/mask_invariants.h"
#include "engine/project/png_density.h"
#include "tavelu/painting.h"

namespace tavelu::engine {

namespace {

using Op = CanvasGeometryOperation;

CanvasGeometryRefusal refusal(std::string message) { return CanvasGeometryRefusal{std::move(message), false}; }

// 0 for the first third of the anchors' row or column, 1 the middle, 2 the last.
int anchor_column(std::string_view anchor) {
  if (anchor == "top_left" || anchor == "left" || anchor == "bottom_left") return 0;
  if (anchor == "top_right" || anchor == "right" || anchor == "bottom_right") return 2;
  // "top", "center" and "bottom" share the middle column, and a name not listed falls there too.
  return 1;
}
int anchor_row(std::string_view anchor) {
  if (anchor == "top_left" || anchor == "top" || anchor == "top_right") return 0;
  if (anchor == "bottom_left" || anchor == "bottom" || anchor == "bottom_right") return 2;
  return 1;
}

// Where the old edge lands along one axis; the centre rounds an odd
// difference toward minus infinity (an arithmetic shift).
int32_t anchored_offset(int place, uint64_t source, uint64_t target) {
  // From 100 to 105 the difference is 5, so the centre offset is 2 and the far one 5; from 105 to
  // 100 it is -5, giving -3 and -5. The casts come first because an unsigned difference would wrap
  // when the canvas shrinks.
  const int32_t difference = static_cast<int32_t>(target) - static_cast<int32_t>(source);
  if (place == 0) return 0;
  if (place == 1) return difference >> 1;
  return difference;
}

}  // namespace

Result<void, std::string> check_canvas_geometry_limits(uint64_t mask_count, uint64_t layer_count, uint64_t width,
                                                       uint64_t height) {
  TAVELU_TRY(check_canvas_geometry(width, height, layer_count));
  if (mask_count > kMaxRasterMasks) return fail(std::string(kCanvasGeometryMessage));
  return check_mask_budget(width, height, mask_count);
}

DocumentInfo quarter_turned_document_info(const DocumentInfo& info) {
  if (!info.png_density) return info;
  StoredDensity turned = *info.png_density;
  // A density of 3000 by 5000 becomes 5000 by 3000.
  std::swap(turned.xppu, turned.yppu);
  DocumentInfo out = document_info_from_png_density(info, turned);
  // The info is rebuilt from the density, so the flag is copied back from the source: a turn does
  // not alter whether the resolution was explicit.
  out.resolution_explicit = info.resolution_explicit;
  return out;
}

Result<CanvasGeometryPlan, CanvasGeometryRefusal> plan_canvas_geometry(const Document& document,
                                                                       const CanvasGeometryParameters& parameters) {
  const uint64_t masks = document.masks.state.items.size();
  const uint64_t layers = document.layers.rasters.size();
  if (auto limits = check_canvas_geometry_limits(masks, layers, document.width, document.height); !limits.ok())
    return fail(refusal(std::move(limits).error()));
  if (auto valid = validate_document_info(document.document_info); !valid.ok())
    return fail(refusal(std::move(valid).error()));

  // Starts as a plan that moves nothing, so the half turn and the flips below need to set just the
  // kernel operation and the reorients flag.
  CanvasGeometryPlan plan;
  plan.operation = parameters.operation;
  plan.info = document.document_info;
  plan.source_width = document.width;
  plan.source_height = document.height;
  plan.width = document.width;
  plan.height = document.height;
  switch (parameters.operation) {
    case Op::resize: {
      const std::string_view anchor = parameters.anchor ? std::string_view(*parameters.anchor) : "center";
      plan.width = *parameters.width;
      plan.height = *parameters.height;
      plan.offset_x = anchored_offset(anchor_column(anchor), document.width, plan.width);
      plan.offset_y = anchored_offset(anchor_row(anchor), document.height, plan.height);
      break;
    }
    case Op::crop:
      // On a canvas 100 wide, x 60 with width 40 just fits and width 41 is refused. The reader's
      // bound on each number keeps the sums from overflowing.
      if (*parameters.x + *parameters.width > document.width || *parameters.y + *parameters.height > document.height)
        return fail(CanvasGeometryRefusal{"Crop rectangle must be inside the canvas", true});
      plan.width = *parameters.width;
      plan.height = *parameters.height;
      // Negative because the offset tells where the old origin lands: with x 60 it goes to -60,
      // and old column 60 becomes column 0.
      plan.offset_x = -static_cast<int32_t>(*parameters.x);
      plan.offset_y = -static_cast<int32_t>(*parameters.y);
      break;
    case Op::rotate_90_cw:
    case Op::rotate_90_ccw:
      plan.reorients = true;
      plan.kernel_operation =
          parameters.operation == Op::rotate_90_cw ? TAVELU_GEOMETRY_ROTATE_CLOCKWISE : TAVELU_GEOMETRY_ROTATE_COUNTERCLOCKWISE;
      // The sides trade places, so 100 by 50 becomes 50 by 100.
      plan.width = document.height;
      plan.height = document.width;
      plan.info = quarter_turned_document_info(document.document_info);
      break;
    case Op::rotate_180:
      plan.reorients = true;
      plan.kernel_operation = TAVELU_GEOMETRY_ROTATE_HALF;
      break;
    case Op::flip_horizontal:
      plan.reorients = true;
      plan.kernel_operation = TAVELU_GEOMETRY_FLIP_HORIZONTAL;
      break;
    case Op::flip_vertical:
      plan.reorients = true;
      plan.kernel_operation = TAVELU_GEOMETRY_FLIP_VERTICAL;
      break;
  }
  // The new frame needs its own check, since a resize can exceed the pixel or mask budget even
  // with each side in range.
  if (auto limits = check_canvas_geometry_limits(masks, layers, plan.width, plan.height); !limits.ok())
    return fail(refusal(std::move(limits).error()));
  plan.layer_count = layers;
  plan.selection_count = present_selection_count(document);
  plan.raster_mask_count = masks;
  plan.effect_mask_count = effect_mask_count(document);
  return plan;
}

}  // namespace tavelu::engine
