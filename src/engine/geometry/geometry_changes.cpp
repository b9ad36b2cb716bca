/*
 * Carries out geometry changes on a document: moving it into a new frame, turning or flipping it,
 * resampling it, and turning the active layer alone. The two functions that stage the whole
 * document compute masks, both selections and layers for the new size first, and reach
 * apply_staged_canvas_geometry only when all of them succeeded. The frame change stages masks
 * alone and hands the rest to edit_canvas_geometry. The single layer turn keeps the canvas size
 * and respects the selection and the layer's alpha lock.
 */
#include "engine/geometry/geometry_changes.h"

#include <utility>
#include <vector>

#include "engine/document/document.h"
#include "engine/document/pixel_writes.h"
#include "engine/edits/canvas_geometry.h"

namespace tavelu::engine {

// The masks and the final edit must get the same size and offsets, or the masks would no longer
// line up with the layers. A positive offset moves old content right or down, a negative one left
// or up.
Result<void, std::string> reframe_document(const GeometryKernels& kernels, Document& document, uint64_t width,
                                           uint64_t height, int32_t offset_x, int32_t offset_y) {
  MaskChangeRequest request;
  request.kind = MaskChangeRequest::Kind::reframe;
  request.dx = offset_x;
  request.dy = offset_y;
  auto masks = reframe_raster_masks(kernels, document, width, height, request);
  if (!masks.ok()) return fail(std::move(masks).error());
  return edit_canvas_geometry(document, width, height, offset_x, offset_y, std::move(masks).value());
}

// Meant for a plan whose reorients flag is set, since kernel_operation stays at its default
// otherwise. The plan's sides are already swapped for a quarter turn, so they are passed on as the
// target size without another swap.
Result<void, std::string> reorient_document(const GeometryKernels& kernels, Document& document,
                                            const CanvasGeometryPlan& plan) {
  MaskChangeRequest request;
  request.kind = MaskChangeRequest::Kind::geometry;
  request.operation = plan.kernel_operation;
  auto masks = reframe_raster_masks(kernels, document, plan.width, plan.height, request);
  if (!masks.ok()) return fail(std::move(masks).error());
  // Zero offsets suffice because the target frame turns along with the content, unlike in
  // rotate_active_layer.
  const GeometryOptions options{plan.kernel_operation, 0, 0};
  auto current =
      transform_selection_geometry_native(kernels, options, plan.width, plan.height, document.selection.current);
  if (!current.ok()) return fail(std::move(current).error());
  // The previous selection is turned too, so that it matches the new frame just as the current one
  // does.
  auto previous =
      transform_selection_geometry_native(kernels, options, plan.width, plan.height, document.selection.previous);
  if (!previous.ok()) return fail(std::move(previous).error());
  auto layers = run_painting_geometry_batch(kernels, options, document, plan.width, plan.height);
  if (!layers.ok()) return fail(std::move(layers).error());
  return apply_staged_canvas_geometry(document, plan.width, plan.height, std::move(layers).value(),
                                      std::move(masks).value(), std::move(current).value(),
                                      std::move(previous).value(), plan.info);
}

// Takes the same staged route as reorient_document, with a resampling method in place of a kernel
// operation. That one method goes to masks, selections and layers alike, so their edges are
// treated the same way.
Result<void, std::string> resample_document(const GeometryKernels& kernels, Document& document,
                                            const ImageResizePlan& plan) {
  MaskChangeRequest request;
  request.kind = MaskChangeRequest::Kind::resample;
  request.method = plan.method;
  auto masks = reframe_raster_masks(kernels, document, plan.width, plan.height, request);
  if (!masks.ok()) return fail(std::move(masks).error());
  auto current = resample_selection_plane(kernels, plan.method, plan.width, plan.height, document.selection.current);
  if (!current.ok()) return fail(std::move(current).error());
  auto previous =
      resample_selection_plane(kernels, plan.method, plan.width, plan.height, document.selection.previous);
  if (!previous.ok()) return fail(std::move(previous).error());
  auto layers = resample_layer_planes(kernels, document, plan.method, plan.width, plan.height);
  if (!layers.ok()) return fail(std::move(layers).error());
  return apply_staged_canvas_geometry(document, plan.width, plan.height, std::move(layers).value(),
                                      std::move(masks).value(), std::move(current).value(),
                                      std::move(previous).value(), plan.info);
}

Result<void, std::string> rotate_active_layer(const GeometryKernels& kernels, Document& document, bool clockwise) {
  // Used as an index into both rasters and records, so it has to name an existing layer and the
  // two lists must run in step.
  const uint64_t active = document.layers.active;
  // On a 100 by 60 canvas the turned content is 60 by 100 and the offsets are 20 and -20, so it
  // covers columns 20 to 79 and its first and last 20 rows fall outside. At 101 by 60 they are 20
  // and -21. Signed sides are needed, as one of the differences is negative unless the canvas is
  // square.
  const int32_t width = static_cast<int32_t>(document.width);
  const int32_t height = static_cast<int32_t>(document.height);
  // The turned content stays centred: halves round toward minus infinity.
  const GeometryOptions options{clockwise ? TAVELU_GEOMETRY_ROTATE_CLOCKWISE : TAVELU_GEOMETRY_ROTATE_COUNTERCLOCKWISE,
                                (width - height) >> 1, (height - width) >> 1};
  auto turned = run_painting_geometry(kernels, options, document.layers.rasters[active].pixels, document.width,
                                      document.height, document.width, document.height);
  if (!turned.ok()) return fail(std::move(turned).error());
  std::vector<uint32_t> plane = std::move(turned).value();
  const PixelRegion canvas{0, 0, document.width, document.height};
  // Comes before the alpha test so that the test sees the plane that would be written, with the
  // selection already taken into account.
  TAVELU_TRY(mix_selection_region(document, canvas, plane, kernels.mix_masked));
  // The comparison runs just for a locked layer, and a refusal returns before replace_layer_region
  // is reached.
  if (document.layers.records[active].alpha_locked && alpha_differs_in_region(document, active, canvas, plane))
    return fail(std::string("Rotation would change locked layer transparency"));
  replace_layer_region(document, active, canvas, plane);
  return {};
}

}  // namespace tavelu::engine
