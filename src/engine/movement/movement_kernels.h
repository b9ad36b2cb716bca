#pragma once
// The painting library's integer movement and exact geometry kernels as the
// host calls them: whole-plane and selected-pixel moves, moves of the
// selection outline, raster-mask reframes, and the quarter turns and flips
// of canvas geometry. Every destination is allocated here once, zero-filled
// and of the full size; a missing table or slot is reported before anything
// is allocated, and nothing here changes the document.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/selection/selection_wire.h"
#include "engine/transform/kernel_views.h"
#include "engine/transform/owner_movement.h"
#include "engine/transform/painting_kernels.h"
#include "tavelu/painting.h"

namespace tavelu::engine {

struct Document;

// Ok when the move table has the slots asked for; the value says whether
// selection moves are available.
Result<bool, std::string> check_painting_movement_support(const PaintingKernels& kernels, bool integer_movement,
                                                          bool selection_movement);
// Raw raster-mask geometry (the A8 sampler table) is loaded.
bool painting_plugin_capability_flag(const PaintingKernels& kernels);

// Mode 0 shifts the whole plane (uncovered pixels transparent); mode 1 lifts
// the selected pixels and places them at the offset.
Result<std::vector<uint32_t>, std::string> move_pixels_native(const PaintingKernels& kernels, const Document& document,
                                                              uint64_t raster, const MoveOptions& options);
// The mask shifted by (dx, dy), uncovered samples revealed (255); a result
// of equal samples is uniform.
Result<MaskContent, std::string> reframe_raster_mask_native(const PaintingKernels& kernels, const Document& document,
                                                            uint64_t mask_id, int32_t dx, int32_t dy);
// The current selection shifted (mode 1 or 2), packed as the new selection.
Result<SharedSelectionWire, std::string> move_selection_native(const PaintingKernels& kernels, const Document& document,
                                                               const MoveOptions& options);

// A plane of source_width x source_height turned, flipped or offset into a
// new plane of the destination size.
struct GeometrySize {
  uint64_t source_width = 0;
  uint64_t source_height = 0;
  uint64_t width = 0;
  uint64_t height = 0;
};
Result<std::vector<uint32_t>, std::string> run_painting_geometry(const PaintingKernels& kernels,
                                                                 const GeometryOptions& options,
                                                                 std::span<const uint32_t> source,
                                                                 const GeometrySize& size);
// Each plane in order; the first failure drops what was made.
Result<std::vector<std::vector<uint32_t>>, std::string> run_painting_geometry_batch(
    const PaintingKernels& kernels, const GeometryOptions& options, std::span<const std::span<const uint32_t>> planes,
    const GeometrySize& size);
// The selection under the same geometry at the new size; none (and no
// kernel call) without a selection.
Result<SharedSelectionWire, std::string> transform_selection_geometry_native(const PaintingKernels& kernels,
                                                                             const GeometryOptions& options,
                                                                             uint64_t width, uint64_t height,
                                                                             const SharedSelectionWire& selection);

}  // namespace tavelu::engine
