#pragma once
// The painting library's transform kernels as the transform road calls them:
// content bounds, affine and projective sampling of whole-canvas planes, A8
// mask sampling and pixel transfer. The host allocates every destination,
// zero-filled and canvas-sized; a missing library or slot is reported before
// anything is allocated.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/selection/selection_wire.h"
#include "engine/transform/owner_movement.h"
#include "engine/transform/transform_parameters.h"
#include "tavelu/painting.h"

namespace tavelu::engine {

struct Document;

// The tables of the loaded painting library; null where it has none (or
// the slot is not covered). The caller keeps the library loaded meanwhile.
struct PaintingKernels {
  bool loaded = false;
  const AffineTableV1* affine = nullptr;
  const ProjectiveTableV1* projective = nullptr;
  const A8AffineTableV1* a8_affine = nullptr;
  const SelectionTableV1* selection = nullptr;
};

// Owner transforms need the RGBA tables when the scope has rasters and the
// A8 table when it has masks.
Result<void, std::string> require_painting_affine_sampling(const PaintingKernels& kernels, bool rgba, bool a8);

// The box of pixels with alpha above 0; nothing when there are none.
Result<std::optional<SourceBounds>, std::string> native_affine_content_bounds(const PaintingKernels& kernels,
                                                                              const Document& document,
                                                                              std::span<const uint32_t> plane);
Result<std::optional<SourceBounds>, std::string> layer_content_bounds(const PaintingKernels& kernels,
                                                                      const Document& document, uint64_t layer_id);
// The box of a mask's raw samples that differ from 255.
Result<std::optional<SourceBounds>, std::string> raw_mask_content_bounds(const PaintingKernels& kernels,
                                                                         const Document& document, uint64_t mask_id);

// The mask under the matrix; positions outside the canvas reveal (the
// sampling's outside value). A result of equal samples is uniform.
Result<MaskContent, std::string> sample_mask_affine_native(const PaintingKernels& kernels, const Document& document,
                                                           uint64_t mask_id, const A8AffineSampling& sampling);

// Mode 0 samples the whole plane; mode 1 the selected pixels (the rest stays).
Result<std::vector<uint32_t>, std::string> sample_affine_pixels(const PaintingKernels& kernels,
                                                                const Document& document,
                                                                const AffineTransform& params,
                                                                std::span<const uint32_t> source);
// The affine kernel when the projective row is 0, 0, 1, else the projective one.
Result<std::vector<uint32_t>, std::string> sample_transform_pixels(const PaintingKernels& kernels,
                                                                   const Document& document,
                                                                   const AffineTransform& params,
                                                                   const std::array<double, 3>& row,
                                                                   std::span<const uint32_t> source);
// The current selection under the matrix, packed as the new selection.
Result<SharedSelectionWire, std::string> sample_selection_transform(const PaintingKernels& kernels,
                                                                    const Document& document,
                                                                    const AffineTransform& params,
                                                                    const std::array<double, 3>& row);

// A plane and its size; stride = width.
struct PixelPlane {
  uint32_t* pixels = nullptr;
  uint64_t width = 0;
  uint64_t height = 0;
};
struct ConstPixelPlane {
  const uint32_t* pixels = nullptr;
  uint64_t width = 0;
  uint64_t height = 0;
};

// Extracts a region of the source (mode 0, optionally masked by a plane of
// the source's size) or places the source at an offset (mode 1), writing
// the destination in place.
Result<void, std::string> transfer_pixels_native(const PaintingKernels& kernels, const TransferOptions& options,
                                                 ConstPixelPlane source, const uint8_t* selection,
                                                 PixelPlane destination);

}  // namespace tavelu::engine
