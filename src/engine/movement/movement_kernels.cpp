/*
 * Wraps the painting library's kernels for moving pixels, masks and selections and for applying
 * canvas geometry. The wrappers share one pattern: check that the table and slot exist, check the
 * input, build views over the source and a new destination, call the kernel, and turn a nonzero
 * status into an error. The document is only read, and results are returned by value for the
 * caller to install. Mask results are reduced to a uniform value where possible, and selection
 * results are packed into the wire form.
 */
#include "engine/movement/movement_kernels.h"

#include <algorithm>

#include "engine/document/document.h"
#include "engine/document/spare_planes.h"
#include "engine/transform/kernel_views.h"
#include "engine/transform/owner_lookup.h"

namespace tavelu::engine {
namespace {

constexpr const char* kNoIntegerMovement = "Painting library does not support integer movement";
constexpr const char* kNoSelectionMovement = "Painting library does not support selection movement";

// The order matters: the table pointer is tested before its slot is read. The pixel and A8 slots
// are tested apart because a move table may fill only one of them.
bool has_rgba_move(const PaintingKernels& kernels) {
  return kernels.loaded && kernels.move != nullptr && kernels.move->move_pixels != nullptr;
}

bool has_a8_move(const PaintingKernels& kernels) {
  return kernels.loaded && kernels.move != nullptr && kernels.move->move_a8 != nullptr;
}

}  // namespace

Result<bool, std::string> check_painting_movement_support(const PaintingKernels& kernels, bool integer_movement,
                                                          bool selection_movement) {
  if (integer_movement && !has_rgba_move(kernels)) return fail(std::string(kNoIntegerMovement));
  if (selection_movement && !has_a8_move(kernels)) return fail(std::string(kNoSelectionMovement));
  // Reports the A8 slot even when selection movement was not asked for, so its absence is then a
  // false value and not an error.
  return has_a8_move(kernels);
}

// Tests for the table alone, not its slots; a caller has to check the slot it uses, as the mask
// reframe does.
bool painting_plugin_capability_flag(const PaintingKernels& kernels) {
  return kernels.loaded && kernels.a8_sampler != nullptr;
}

Result<std::vector<uint32_t>, std::string> move_pixels_native(const PaintingKernels& kernels, const Document& document,
                                                              uint64_t raster, const MoveOptions& options) {
  if (!has_rgba_move(kernels)) return fail(std::string(kNoIntegerMovement));
  if (raster >= document.layers.rasters.size()) return fail(std::string("Layer does not exist"));
  // Stays an empty view unless the mode is the selected one. The kernel is handed its address
  // either way.
  MaskView selection{};
  if (options.mode == TAVELU_MOVE_SELECTED) {
    if (!document.selection.current) return fail(std::string("Selected movement requires an active selection"));
    selection = selection_view(*document.selection.current);
  }
  const std::vector<uint32_t>& plane = document.layers.rasters[raster].pixels;
  // The view below promises the kernel a whole canvas.
  if (plane.size() != document.pixel_count()) return fail(std::string("Native pixel movement failed"));
  // The kernel clears what no source pixel lands on, so a kept plane needs no clearing first.
  std::vector<uint32_t> out = take_spare_plane(document.pixel_count());
  const RasterView source = pixel_view(plane.data(), document.width, document.height);
  RasterView destination = pixel_view(out.data(), document.width, document.height);
  // On failure the output plane is dropped with whatever the kernel wrote to it, and the layer
  // keeps its pixels.
  if (kernels.move->move_pixels(&options, &source, &selection, &destination) != 0)
    return fail(std::string("Native pixel movement failed"));
  return out;
}

Result<MaskContent, std::string> reframe_raster_mask_native(const PaintingKernels& kernels, const Document& document,
                                                            uint64_t mask_id, int32_t dx, int32_t dy) {
  // The capability test must come first, since it guards the read through the sampler table.
  if (!painting_plugin_capability_flag(kernels) || kernels.a8_sampler->a8_reframe == nullptr)
    return fail(std::string(kNoRawMaskGeometry));
  const MaskPlane* plane = find_mask_plane(document, mask_id);
  if (plane == nullptr) return fail(std::string("Raster mask does not exist"));
  // A uniform mask is passed as its value alone, with the other fields left at their defaults, so
  // it need not be expanded for the kernel.
  A8Source source{};
  if (const auto* uniform = std::get_if<MaskPlane::Uniform>(&plane->samples)) {
    source.value = uniform->value;
  } else {
    const auto& samples = std::get<MaskPlane::Explicit>(plane->samples);
    source = A8Source{samples.data(), samples.size(), static_cast<uint32_t>(document.width), 0};
  }
  MaskPlane::Explicit out(document.pixel_count(), 0);
  RasterView destination = byte_view(out.data(), document.width, document.height);
  // The 255 is the value given to samples the shifted mask no longer covers. A uniform 255 mask
  // therefore stays uniform, while a uniform 0 mask shifted by less than the canvas size becomes
  // explicit, with 255 along the uncovered edge.
  const ReframeOptions options{dx, dy, 255, 0};
  const uint32_t status = kernels.a8_sampler->a8_reframe(&options, &source, static_cast<uint32_t>(document.width),
                                                         static_cast<uint32_t>(document.height), &destination);
  if (status != 0) return fail("Native A8 reframe sampling failed: " + std::to_string(status));
  MaskContent content;
  // Reading the first sample relies on a canvas of at least one pixel. The comparison runs over
  // the result and not the source, because a shift can make a uniform mask explicit and also the
  // reverse, when the content leaves the canvas.
  const uint8_t first = out.front();
  if (std::all_of(out.begin(), out.end(), [&](uint8_t sample) { return sample == first; })) {
    content.emplace<MaskPlane::Uniform>(MaskPlane::Uniform{first});
  } else {
    content.emplace<MaskPlane::Explicit>(std::move(out));
  }
  return content;
}

// Reads the current selection and returns the moved one without installing it, so a pixel move
// made afterwards can still use the old outline.
Result<SharedSelectionWire, std::string> move_selection_native(const PaintingKernels& kernels, const Document& document,
                                                               const MoveOptions& options) {
  if (!has_a8_move(kernels)) return fail(std::string(kNoSelectionMovement));
  if (!document.selection.current) return fail(std::string("Selection movement requires an active selection"));
  const MaskView source = selection_view(*document.selection.current);
  SelectionCoverage out(document.pixel_count(), 0);
  // The A8 kernel takes a bare pointer and length where the pixel kernel takes a view. The buffer
  // has one byte per canvas pixel.
  if (kernels.move->move_a8(&options, &source, out.data(), out.size()) != 0)
    return fail(std::string("Native selection movement failed"));
  return encode_selection_wire(document.width, document.height, std::move(out));
}

Result<std::vector<uint32_t>, std::string> run_painting_geometry(const PaintingKernels& kernels,
                                                                 const GeometryOptions& options,
                                                                 std::span<const uint32_t> source,
                                                                 const GeometrySize& size) {
  if (!kernels.loaded || kernels.geometry == nullptr || kernels.geometry->geometry_apply == nullptr)
    return fail(std::string(kNoExactGeometryMessage));
  // The source view is built from these dimensions, so a shorter span would let the kernel read
  // past its end. A 4 x 3 source must hold exactly 12 pixels.
  if (source.size() != size.source_width * size.source_height) return fail(std::string("Native pixel geometry failed"));
  // Sized from the destination, which can differ from the source: a quarter turn takes 4 x 3 to 3
  // x 4.
  std::vector<uint32_t> out(size.width * size.height, 0u);
  const RasterView from = pixel_view(source.data(), size.source_width, size.source_height);
  RasterView to = pixel_view(out.data(), size.width, size.height);
  if (kernels.geometry->geometry_apply(&options, &from, &to) != 0)
    return fail(std::string("Native pixel geometry failed"));
  return out;
}

// Every plane is checked against the same size and runs with the same options. The planes made so
// far live only in the local vector, so an early return releases them and the caller never gets a
// partial batch.
Result<std::vector<std::vector<uint32_t>>, std::string> run_painting_geometry_batch(
    const PaintingKernels& kernels, const GeometryOptions& options, std::span<const std::span<const uint32_t>> planes,
    const GeometrySize& size) {
  std::vector<std::vector<uint32_t>> out;
  out.reserve(planes.size());
  for (const std::span<const uint32_t> plane : planes) {
    auto made = run_painting_geometry(kernels, options, plane, size);
    if (!made.ok()) return fail(std::move(made).error());
    out.push_back(std::move(made).value());
  }
  return out;
}

Result<SharedSelectionWire, std::string> transform_selection_geometry_native(const PaintingKernels& kernels,
                                                                             const GeometryOptions& options,
                                                                             uint64_t width, uint64_t height,
                                                                             const SharedSelectionWire& selection) {
  // Comes before the kernel check, so a document without a selection succeeds even when the
  // library has no A8 geometry.
  if (!selection) return SharedSelectionWire();
  if (!kernels.loaded || kernels.geometry == nullptr || kernels.geometry->geometry_apply_a8 == nullptr)
    return fail(std::string(kNoSelectionGeometryMessage));
  const MaskView source = selection_view(*selection);
  // Compares the coverage with the selection's own dimensions, since width and height here
  // describe the destination.
  if (selection->coverage.size() != selection->width * selection->height)
    return fail(std::string("Native selection geometry failed"));
  SelectionCoverage out(width * height, 0);
  if (kernels.geometry->geometry_apply_a8(&options, &source, out.data(), out.size(), static_cast<uint32_t>(width),
                                          static_cast<uint32_t>(height)) != 0)
    return fail(std::string("Native selection geometry failed"));
  return encode_selection_wire(width, height, std::move(out));
}

}  // namespace tavelu::engine
