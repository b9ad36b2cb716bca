#pragma once
// The painting library's geometry, A8 sampler, resample and trim kernels as
// whole-document changes call them. The host allocates every destination,
// zero-filled and of the full new size; a missing library, table or slot is
// reported before anything is allocated, and nothing here changes the
// document.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/document/host_pixel_edits.h"
#include "engine/edits/canvas_geometry.h"
#include "engine/geometry/length_units.h"
#include "engine/selection/selection_wire.h"
#include "tavelu/painting.h"

namespace tavelu::engine {

struct Document;

// The tables of the loaded painting library; null where it has none. The
// caller keeps the library loaded meanwhile.
struct GeometryKernels {
  bool loaded = false;
  const GeometryTableV1* geometry = nullptr;
  const A8SamplerTableV1* a8_sampler = nullptr;
  const ResampleTableV1* resample = nullptr;
  const TrimTableV1* trim = nullptr;
  SelectionMixFn mix_masked = nullptr;
};

// How raster masks follow a frame change: shifted into the new frame (the
// uncovered part reveals), turned or flipped, or resampled.
struct MaskChangeRequest {
  enum class Kind : uint8_t { reframe = 0, geometry = 1, resample = 2 };
  Kind kind = Kind::reframe;
  int32_t dx = 0;
  int32_t dy = 0;
  uint32_t operation = 0;  // TAVELU_GEOMETRY_*
  ImageResampleMethod method = ImageResampleMethod::nearest;
};

// New content of every raster mask in metadata order; a result that holds
// one value everywhere is uniform. No masks need no library.
Result<std::vector<StagedMaskPlane>, std::string> reframe_raster_masks(const GeometryKernels& kernels,
                                                                       const Document& document, uint64_t width,
                                                                       uint64_t height,
                                                                       const MaskChangeRequest& request);

// A plane of source_width x source_height through a quarter turn or flip,
// placed in a new plane of the destination size.
Result<std::vector<uint32_t>, std::string> run_painting_geometry(const GeometryKernels& kernels,
                                                                 const GeometryOptions& options,
                                                                 std::span<const uint32_t> source,
                                                                 uint64_t source_width, uint64_t source_height,
                                                                 uint64_t width, uint64_t height);
// Every raster of the document, in storage order.
Result<std::vector<std::vector<uint32_t>>, std::string> run_painting_geometry_batch(const GeometryKernels& kernels,
                                                                                    const GeometryOptions& options,
                                                                                    const Document& document,
                                                                                    uint64_t width, uint64_t height);
// None stays none without a kernel call.
Result<SharedSelectionWire, std::string> transform_selection_geometry_native(const GeometryKernels& kernels,
                                                                             const GeometryOptions& options,
                                                                             uint64_t width, uint64_t height,
                                                                             const SharedSelectionWire& selection);

// The resample slots (either may be null), once the library offers the method.
struct ResampleSlots {
  decltype(ResampleTableV1::resample) rgba = nullptr;
  decltype(ResampleTableV1::resample_a8) a8 = nullptr;
};
Result<ResampleSlots, std::string> find_painting_resample_table(const GeometryKernels& kernels,
                                                                ImageResampleMethod method);
Result<std::vector<uint32_t>, std::string> resample_pixels_native(const GeometryKernels& kernels,
                                                                  ImageResampleMethod method,
                                                                  std::span<const uint32_t> source,
                                                                  uint64_t source_width, uint64_t source_height,
                                                                  uint64_t width, uint64_t height);
Result<SharedSelectionWire, std::string> resample_selection_plane(const GeometryKernels& kernels,
                                                                  ImageResampleMethod method, uint64_t width,
                                                                  uint64_t height,
                                                                  const SharedSelectionWire& selection);
Result<std::vector<std::vector<uint32_t>>, std::string> resample_layer_planes(const GeometryKernels& kernels,
                                                                              const Document& document,
                                                                              ImageResampleMethod method,
                                                                              uint64_t width, uint64_t height);

// The library offers the trim kernel.
Result<void, std::string> require_trim_kernel(const GeometryKernels& kernels);
// The rectangle the trim kernel keeps on a composite; none when it found no
// content.
Result<std::optional<TrimRect>, std::string> trim_bounds_native(const GeometryKernels& kernels,
                                                                const TrimOptions& options,
                                                                std::span<const uint32_t> composite, uint64_t width,
                                                                uint64_t height);

}  // namespace tavelu::engine
