/*
 * Wraps the painting library's raw kernels so that callers get finished planes or an error text.
 * The functions that build planes share one path: find the library, table and slot, wrap the
 * source and a fresh destination in views, call the kernel, and read a nonzero status as failure.
 * Masks go through the A8 sampler table and come back staged with their ids; pixels and selections
 * use the geometry or resample table. Trim returns a rectangle instead of a plane. Installing the
 * results is left to the caller.
 */
#include "engine/geometry/geometry_kernels.h"

#include <algorithm>
#include <utility>

#include "engine/document/document.h"
#include "engine/document/spare_planes.h"
#include "engine/geometry/canvas_geometry_plan.h"
#include "engine/transform/kernel_views.h"

namespace tavelu::engine {

namespace {

constexpr const char* kNoResampling = "Painting library does not support image resampling";

// One value everywhere is kept as that value, the plane released.
MaskPlane::Samples settle_samples(MaskPlane::Explicit samples) {
  // Reads front() unchecked, so the plane must hold at least one sample. Samples 255, 255, 255,
  // 255 become Uniform{255}; 255, 255, 254, 255 stay explicit.
  const uint8_t first = samples.front();
  if (std::all_of(samples.begin(), samples.end(), [&](uint8_t sample) { return sample == first; }))
    return MaskPlane::Uniform{first};
  return samples;
}

// The pointer refers into the document's own plane list, so it holds only while that list is
// unchanged. Null means no plane has the id.
const MaskPlane* plane_of(const Document& document, uint64_t mask_id) {
  for (const MaskPlane& plane : document.masks.planes)
    if (plane.id == mask_id) return &plane;
  return nullptr;
}

// What one request kind needs: whether the sampler has its slot, and the two error texts. The
// failed text ends in a colon and a space because the status number is appended to it.
struct MaskSlot {
  bool present = false;
  const char* missing = "";
  const char* failed = "";
};

// The resample kind breaks out to the return below the switch. A new kind needs a case here and in
// call_mask_slot, or both would treat it as a resample.
MaskSlot mask_slot(const A8SamplerTableV1& table, MaskChangeRequest::Kind kind) {
  switch (kind) {
    case MaskChangeRequest::Kind::reframe:
      return {table.a8_reframe != nullptr, "Painting library does not support A8 reframe sampling",
              "Native A8 reframe sampling failed: "};
    case MaskChangeRequest::Kind::geometry:
      return {table.a8_geometry != nullptr, "Painting library does not support A8 geometry sampling",
              "Native A8 geometry sampling failed: "};
    case MaskChangeRequest::Kind::resample:
      break;
  }
  return {table.a8_resample != nullptr, "Painting library does not support A8 resample sampling",
          "Native A8 resample sampling failed: "};
}

// Calls the slot without testing it for null, so mask_slot must have reported it present for the
// same kind. The sides passed are the old frame's; the new size travels only in the destination
// view.
uint32_t call_mask_slot(const A8SamplerTableV1& table, const MaskChangeRequest& request, const A8Source& source,
                        uint64_t source_width, uint64_t source_height, RasterView& destination) {
  const auto width = static_cast<uint32_t>(source_width);
  const auto height = static_cast<uint32_t>(source_height);
  switch (request.kind) {
    case MaskChangeRequest::Kind::reframe: {
      const ReframeOptions options{request.dx, request.dy, 255, 0};
      return table.a8_reframe(&options, &source, width, height, &destination);
    }
    case MaskChangeRequest::Kind::geometry: {
      const A8GeometryOptions options{request.operation, 0, 0, 255};
      return table.a8_geometry(&options, &source, width, height, &destination);
    }
    case MaskChangeRequest::Kind::resample:
      break;
  }
  // The enumerator's number crosses to the library unchanged, so ImageResampleMethod and
  // ResampleMethod must number the methods alike.
  const ResampleMethod method = static_cast<ResampleMethod>(request.method);
  return table.a8_resample(&method, &source, width, height, &destination);
}

}  // namespace

// Either every mask gets its new plane or the call fails: planes staged before a failure are
// dropped with the vector, so the caller never receives part of a set.
Result<std::vector<StagedMaskPlane>, std::string> reframe_raster_masks(const GeometryKernels& kernels,
                                                                       const Document& document, uint64_t width,
                                                                       uint64_t height,
                                                                       const MaskChangeRequest& request) {
  const auto& items = document.masks.state.items;
  // Comes before the empty return, so a frame over the limits is refused even when there are no
  // masks, and before any buffer of width * height is made.
  TAVELU_TRY(check_canvas_geometry_limits(items.size(), document.layers.rasters.size(), width, height));
  std::vector<StagedMaskPlane> staged;
  if (items.empty()) return staged;
  if (!kernels.loaded || kernels.a8_sampler == nullptr) return fail(std::string(kNoRawMaskGeometry));
  const MaskSlot slot = mask_slot(*kernels.a8_sampler, request.kind);
  staged.reserve(items.size());
  for (const MaskMetadata& item : items) {
    // The metadata list decides which masks are built: an item without a plane stops the whole
    // change, and this is reported ahead of a missing slot.
    const MaskPlane* plane = plane_of(document, item.id);
    if (plane == nullptr) return fail(std::string("Raster mask does not exist"));
    if (!slot.present) return fail(std::string(slot.missing));
    const A8Source source = mask_source(*plane, document.width);
    MaskPlane::Explicit samples(width * height, 0);
    // The view points into samples, so that vector must keep its buffer until the kernel has
    // returned; it is moved away only after the status check.
    RasterView destination = byte_view(samples.data(), width, height);
    const uint32_t status =
        call_mask_slot(*kernels.a8_sampler, request, source, document.width, document.height, destination);
    if (status != 0) return fail(slot.failed + std::to_string(status));
    staged.push_back(StagedMaskPlane{item.id, settle_samples(std::move(samples))});
  }
  return staged;
}

// The new size is not derived from the operation: for a quarter turn of a 300 by 200 plane the
// caller must pass 200 by 300. The source must hold source_width * source_height pixels, as its
// view is built from the pointer and those sides alone.
Result<std::vector<uint32_t>, std::string> run_painting_geometry(const GeometryKernels& kernels,
                                                                 const GeometryOptions& options,
                                                                 std::span<const uint32_t> source,
                                                                 uint64_t source_width, uint64_t source_height,
                                                                 uint64_t width, uint64_t height) {
  if (!kernels.loaded || kernels.geometry == nullptr || kernels.geometry->geometry_apply == nullptr)
    return fail(std::string(kNoExactGeometryMessage));
  const RasterView from = pixel_view(source.data(), source_width, source_height);
  std::vector<uint32_t> out = take_cleared_plane(width * height);
  RasterView to = pixel_view(out.data(), width, height);
  if (kernels.geometry->geometry_apply(&options, &from, &to) != 0)
    return fail(std::string("Native pixel geometry failed"));
  return out;
}

Result<std::vector<std::vector<uint32_t>>, std::string> run_painting_geometry_batch(const GeometryKernels& kernels,
                                                                                    const GeometryOptions& options,
                                                                                    const Document& document,
                                                                                    uint64_t width, uint64_t height) {
  std::vector<std::vector<uint32_t>> planes;
  planes.reserve(document.layers.rasters.size());
  // Plane i of the result belongs to raster i, so callers can match them by index. The first
  // failure ends the loop and drops the planes already made.
  for (const Raster& raster : document.layers.rasters) {
    auto plane = run_painting_geometry(kernels, options, raster.pixels, document.width, document.height, width, height);
    if (!plane.ok()) return fail(std::move(plane).error());
    planes.push_back(std::move(plane).value());
  }
  return planes;
}

Result<SharedSelectionWire, std::string> transform_selection_geometry_native(const GeometryKernels& kernels,
                                                                             const GeometryOptions& options,
                                                                             uint64_t width, uint64_t height,
                                                                             const SharedSelectionWire& selection) {
  // Must stay ahead of the library test, or a document without a selection would need the kernel
  // too.
  if (!selection) return SharedSelectionWire();
  if (!kernels.loaded || kernels.geometry == nullptr || kernels.geometry->geometry_apply_a8 == nullptr)
    return fail(std::string(kNoSelectionGeometryMessage));
  const MaskView source = selection_view(*selection);
  SelectionCoverage out(width * height, 0);
  // This slot takes its destination as a bare pointer with length and sides, not as a view like
  // the pixel kernels.
  if (kernels.geometry->geometry_apply_a8(&options, &source, out.data(), out.size(), static_cast<uint32_t>(width),
                                          static_cast<uint32_t>(height)) != 0)
    return fail(std::string("Native selection geometry failed"));
  return encode_selection_wire(width, height, std::move(out));
}

// Only the area method is tested against a capability bit; the others pass once the table exists.
// The slots are handed on untested, so each caller must check the one it calls for null.
Result<ResampleSlots, std::string> find_painting_resample_table(const GeometryKernels& kernels,
                                                                ImageResampleMethod method) {
  if (!kernels.loaded) return fail(std::string(kPaintingUnavailableMessage));
  if (kernels.resample == nullptr) return fail(std::string(kNoResampling));
  if (method == ImageResampleMethod::area && (kernels.resample->capabilities & TAVELU_RESAMPLE_CAPABILITY_AREA) == 0)
    return fail(std::string("Painting library does not support area resampling; rebuild matching plugins"));
  return ResampleSlots{kernels.resample->resample, kernels.resample->resample_a8};
}

Result<std::vector<uint32_t>, std::string> resample_pixels_native(const GeometryKernels& kernels,
                                                                  ImageResampleMethod method,
                                                                  std::span<const uint32_t> source,
                                                                  uint64_t source_width, uint64_t source_height,
                                                                  uint64_t width, uint64_t height) {
  auto slots = find_painting_resample_table(kernels, method);
  if (!slots.ok()) return fail(std::move(slots).error());
  if (slots->rgba == nullptr) return fail(std::string(kNoResampling));
  const ResampleMethod code = static_cast<ResampleMethod>(method);
  const RasterView from = pixel_view(source.data(), source_width, source_height);
  std::vector<uint32_t> out = take_cleared_plane(width * height);
  RasterView to = pixel_view(out.data(), width, height);
  if (slots->rgba(&code, &from, &to) != 0) return fail(std::string("Native pixel resample failed"));
  return out;
}

Result<SharedSelectionWire, std::string> resample_selection_plane(const GeometryKernels& kernels,
                                                                  ImageResampleMethod method, uint64_t width,
                                                                  uint64_t height,
                                                                  const SharedSelectionWire& selection) {
  if (!selection) return SharedSelectionWire();
  auto slots = find_painting_resample_table(kernels, method);
  if (!slots.ok()) return fail(std::move(slots).error());
  // The rgba and a8 slots are separate, so a library may resample layers and still be refused here
  // when a selection is present.
  if (slots->a8 == nullptr) return fail(std::string("Painting library does not support selection resample"));
  const ResampleMethod code = static_cast<ResampleMethod>(method);
  const MaskView source = selection_view(*selection);
  SelectionCoverage out(width * height, 0);
  if (slots->a8(&code, &source, out.data(), out.size(), static_cast<uint32_t>(width), static_cast<uint32_t>(height)) !=
      0)
    return fail(std::string("Native selection resample failed"));
  return encode_selection_wire(width, height, std::move(out));
}

Result<std::vector<std::vector<uint32_t>>, std::string> resample_layer_planes(const GeometryKernels& kernels,
                                                                              const Document& document,
                                                                              ImageResampleMethod method,
                                                                              uint64_t width, uint64_t height) {
  std::vector<std::vector<uint32_t>> planes;
  planes.reserve(document.layers.rasters.size());
  // The table and method are looked up again for each raster. With no rasters the result is an
  // empty list, even without a library.
  for (const Raster& raster : document.layers.rasters) {
    auto plane =
        resample_pixels_native(kernels, method, raster.pixels, document.width, document.height, width, height);
    if (!plane.ok()) return fail(std::move(plane).error());
    planes.push_back(std::move(plane).value());
  }
  return planes;
}

// Needs no composite, so it can be asked before one is built; trim_bounds_native repeats the test
// itself.
Result<void, std::string> require_trim_kernel(const GeometryKernels& kernels) {
  if (!kernels.loaded || kernels.trim == nullptr || kernels.trim->trim_bounds == nullptr)
    return fail(std::string("Painting library does not support automatic trim"));
  return {};
}

Result<std::optional<TrimRect>, std::string> trim_bounds_native(const GeometryKernels& kernels,
                                                                const TrimOptions& options,
                                                                std::span<const uint32_t> composite, uint64_t width,
                                                                uint64_t height) {
  TAVELU_TRY(require_trim_kernel(kernels));
  const RasterView view = pixel_view(composite.data(), width, height);
  TrimRect rect{};
  if (kernels.trim->trim_bounds(&options, &view, &rect) != 0) return fail(std::string("Native trim analysis failed"));
  // Four zeros are the kernel's answer for no content. This must come before the next check, which
  // would refuse the zero sides as invalid.
  if (rect.x == 0 && rect.y == 0 && rect.width == 0 && rect.height == 0) return std::optional<TrimRect>();
  // The sums are made in 64 bits so that they cannot wrap. On a composite 100 wide, x 80 with
  // width 20 reaches 100 and passes; x 90 with width 20 reaches 110 and is refused.
  if (rect.width == 0 || rect.height == 0 || uint64_t{rect.x} + rect.width > width ||
      uint64_t{rect.y} + rect.height > height)
    return fail(std::string("Native trim returned invalid bounds"));
  return std::optional<TrimRect>(rect);
}

}  // namespace tavelu::engine
