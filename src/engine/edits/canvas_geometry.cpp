/*
 * Moves the document to a new canvas size by building every replacement plane beside the old ones
 * and swapping them in with one commit. edit_canvas_geometry copies the overlapping block of each
 * raster and selection to its new place and passes the results to apply_staged_canvas_geometry,
 * which checks them, ends early if nothing would change, and hands the old rasters and mask planes
 * to history. Refusals are returned before the commit, so a refused edit leaves the document as it
 * was. Mask samples are not repositioned here; the caller supplies them at the new size.
 */
#include "engine/edits/canvas_geometry.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "engine/composition/state_validation.h"
#include "engine/document/document.h"
#include "engine/document/document_limits.h"
#include "engine/document/spare_planes.h"
#include "engine/document/record_checks.h"
#include "engine/edits/structural_edit.h"
#include "engine/masks/mask_invariants.h"

namespace tavelu::engine {
namespace {

// The overlap of the old canvas, placed at the offset, with the new one.
struct Block {
  // The destination corner lies in the new canvas and the source corner in the old one. Width and
  // height serve both, as the block is copied without scaling.
  uint64_t destination_left = 0;
  uint64_t destination_top = 0;
  uint64_t source_left = 0;
  uint64_t source_top = 0;
  uint64_t width = 0;
  uint64_t height = 0;
};

// A positive offset moves the block into the new canvas, a negative one skips old pixels. From
// width 100 to 80 with dx 30, the destination starts at 30, the source at 0, and the block is
// min(100, 50) = 50 wide. With dx -30 the destination starts at 0, the source at 30, and the width
// is min(70, 80) = 70.
Block offset_block(uint64_t old_width, uint64_t old_height, uint64_t width, uint64_t height, int32_t dx, int32_t dy) {
  // Keeps a start between 0 and the side of its frame, so the unsigned subtractions below cannot
  // wrap. An offset beyond the frame gives a start at its far edge and a block with no width or
  // height.
  const auto clamp = [](int64_t value, uint64_t limit) {
    return std::min<uint64_t>(static_cast<uint64_t>(std::max<int64_t>(value, 0)), limit);
  };
  Block block;
  block.destination_left = clamp(dx, width);
  // Widened before the sign changes, because the negative of the lowest int32_t does not fit in 32
  // bits.
  block.source_left = clamp(-static_cast<int64_t>(dx), old_width);
  block.width = std::min(old_width - block.source_left, width - block.destination_left);
  block.destination_top = clamp(dy, height);
  block.source_top = clamp(-static_cast<int64_t>(dy), old_height);
  block.height = std::min(old_height - block.source_top, height - block.destination_top);
  return block;
}

// A zero-filled plane of the new size holding the block of the old one.
template <typename Sample, typename Plane = std::vector<Sample>>
Plane place_plane(const Sample* source, uint64_t old_width, const Block& block, uint64_t width, uint64_t height) {
  Plane placed(width * height, Sample{0});
  // Copied row by row because the planes can differ in row length: a row starts at a multiple of
  // old_width in the source and of width in the new plane.
  for (uint64_t row = 0; row < block.height; ++row) {
    const Sample* from = source + (block.source_top + row) * old_width + block.source_left;
    std::memcpy(placed.data() + (block.destination_top + row) * width + block.destination_left, from,
                block.width * sizeof(Sample));
  }
  return placed;
}

// Two uniform planes compare their values, a uniform one against explicit samples scans until one
// differs, and two explicit planes use their own equality. Sample counts are not compared in the
// mixed case.
bool samples_equal(const MaskPlane::Samples& a, const MaskPlane::Samples& b) {
  const auto all_equal = [](const MaskPlane::Explicit& samples, uint8_t value) {
    return std::all_of(samples.begin(), samples.end(), [&](uint8_t sample) { return sample == value; });
  };
  const auto* a_uniform = std::get_if<MaskPlane::Uniform>(&a);
  const auto* b_uniform = std::get_if<MaskPlane::Uniform>(&b);
  if (a_uniform && b_uniform) return a_uniform->value == b_uniform->value;
  if (a_uniform) return all_equal(std::get<MaskPlane::Explicit>(b), a_uniform->value);
  if (b_uniform) return all_equal(std::get<MaskPlane::Explicit>(a), b_uniform->value);
  return std::get<MaskPlane::Explicit>(a) == std::get<MaskPlane::Explicit>(b);
}

bool plane_equal(const SharedSelectionWire& a, const SharedSelectionWire& b) {
  if (!a || !b) return !a && !b;
  // Comparing the handles first spares the look at the contents when both sides share one plane.
  return a == b || *a == *b;
}

bool selection_fits(const SharedSelectionWire& plane, uint64_t width, uint64_t height) {
  // An absent selection fits every size.
  return !plane || (plane->width == width && plane->height == height);
}

}  // namespace

Result<void, std::string> check_canvas_geometry(const Document& document, uint64_t width, uint64_t height,
                                                std::span<const StagedMaskPlane> masks) {
  const uint64_t mask_count = document.masks.state.items.size();
  // The size is checked first, so the width * height further down works on sides that have already
  // passed the limits.
  TAVELU_TRY(check_canvas_geometry(width, height, document.layers.rasters.size()));
  if (mask_count > kMaxRasterMasks) return fail(std::string(kCanvasGeometryMessage));
  TAVELU_TRY(check_mask_budget(width, height, mask_count));
  // An unfinished contact refuses the edit only when the document has masks.
  if (mask_count > 0 && document.history.pending) {
    return fail(std::string("Finish the current contact before changing masked canvas geometry"));
  }
  TAVELU_TRY(check_mask_owners_and_budget(document, document.masks.state));
  TAVELU_TRY(check_mask_planes_match_metadata(document));
  const auto& items = document.masks.state.items;
  // Masks are matched by position and not searched by id, so the right ids in another order are
  // refused. apply_staged_canvas_geometry depends on this when it pairs masks[i] with the
  // document's plane i.
  const bool in_order = masks.size() == items.size() &&
                        std::equal(masks.begin(), masks.end(), items.begin(), [](const auto& staged, const auto& item) {
                          return staged.id == item.id;
                        });
  if (!in_order) return fail(std::string("Canvas geometry requires every raw mask in metadata order"));
  for (const StagedMaskPlane& mask : masks) {
    // A uniform plane has no sample count and passes at every size.
    const auto* samples = std::get_if<MaskPlane::Explicit>(&mask.samples);
    if (samples && samples->size() != width * height) return fail(std::string("Invalid raster mask sample count"));
  }
  return check_render_prerequisites(document);
}

Result<SharedSelectionWire, std::string> place_selection_plane(const SelectionWire& selection, uint64_t width,
                                                               uint64_t height, int32_t offset_x, int32_t offset_y) {
  if (width < 1 || width > kSelectionMaxSide || height < 1 || height > kSelectionMaxSide) {
    return fail(std::string("Invalid selection frame"));
  }
  // The overlap is measured from the selection's own frame, not from the document's size.
  const Block block = offset_block(selection.width, selection.height, width, height, offset_x, offset_y);
  return encode_selection_wire(width, height,
                               place_plane<uint8_t, SelectionCoverage>(selection.coverage.data(), selection.width, block, width,
                                                                      height));
}

Result<void, std::string> edit_canvas_geometry(Document& document, uint64_t width, uint64_t height, int32_t offset_x,
                                               int32_t offset_y, std::vector<StagedMaskPlane> masks) {
  TAVELU_TRY(check_canvas_geometry(document, width, height, masks));
  // Ends before any plane is copied. A zero offset with a new size goes on, since it still cuts or
  // extends the canvas at the right and bottom edges.
  if (offset_x == 0 && offset_y == 0 && width == document.width && height == document.height &&
      mask_planes_equal(document.masks.planes, masks)) {
    return {};
  }
  SharedSelectionWire placed[2];
  const SharedSelectionWire* selections[2] = {&document.selection.current, &document.selection.previous};
  for (int k = 0; k < 2; ++k) {
    // An absent selection stays absent: its slot in `placed` is left at its default.
    if (!*selections[k]) continue;
    auto plane = place_selection_plane(**selections[k], width, height, offset_x, offset_y);
    if (!plane.ok()) return fail(std::move(plane).error());
    placed[k] = std::move(plane).value();
  }
  // One block serves all rasters, as each is read with the document's width.
  const Block block = offset_block(document.width, document.height, width, height, offset_x, offset_y);
  std::vector<std::vector<uint32_t>> layers;
  layers.reserve(document.layers.rasters.size());
  for (const Raster& raster : document.layers.rasters) {
    layers.push_back(place_plane(raster.pixels.data(), document.width, block, width, height));
  }
  // The geometry check runs once more inside this call, because callers with planes of their own
  // reach it directly.
  return apply_staged_canvas_geometry(document, width, height, std::move(layers), std::move(masks),
                                      std::move(placed[0]), std::move(placed[1]), document.document_info);
}

Result<void, std::string> apply_staged_canvas_geometry(Document& document, uint64_t width, uint64_t height,
                                                       std::vector<std::vector<uint32_t>> layers,
                                                       std::vector<StagedMaskPlane> masks,
                                                       SharedSelectionWire selection_current,
                                                       SharedSelectionWire selection_previous, DocumentInfo info) {
  TAVELU_TRY(check_canvas_geometry(document, width, height, masks));
  TAVELU_TRY(validate_document_info(info));
  // Planes and rasters are paired by index below, so both the count and each plane's length have
  // to be right before that.
  const bool sized = layers.size() == document.layers.rasters.size() &&
                     std::all_of(layers.begin(), layers.end(),
                                 [&](const std::vector<uint32_t>& plane) { return plane.size() == width * height; });
  if (!sized) return fail(std::string("Invalid staged geometry pixel dimensions"));
  if (!selection_fits(selection_current, width, height) || !selection_fits(selection_previous, width, height)) {
    return fail(std::string("Selection dimensions differ from the document"));
  }
  // The cheap comparisons stand first; the pixels are compared only if size, selections and info
  // are equal, and the masks only if the pixels are too. An equal edit succeeds without a commit.
  if (width == document.width && height == document.height &&
      selections_equal(document.selection.current, document.selection.previous, selection_current,
                       selection_previous) &&
      info == document.document_info && raster_planes_equal(layers, document.layers.rasters) &&
      mask_planes_equal(document.masks.planes, masks)) {
    return {};
  }
  std::vector<Raster> rasters;
  rasters.reserve(layers.size());
  for (size_t i = 0; i < layers.size(); ++i) {
    const Raster& old = document.layers.rasters[i];
    // Only the pixels are new. Blend mode, visibility and opacity come from the raster at the same
    // index.
    rasters.push_back(Raster{std::move(layers[i]), old.blend_mode, old.visible, old.opacity});
  }
  std::vector<MaskPlane> planes;
  planes.reserve(masks.size());
  for (size_t i = 0; i < masks.size(); ++i) {
    // The revision of every mask plane goes up by one, even where the samples are the same as
    // before: a plane at 4 is installed at 5.
    planes.push_back(MaskPlane{std::move(masks[i].samples), masks[i].id, document.masks.planes[i].revision + 1});
  }
  // The composite is allocated ahead of the commit like the other planes, so inside it the large
  // planes are only exchanged.
  std::vector<uint32_t> composite = take_cleared_plane(width * height);

  // No new composition state is passed, as the edit leaves layer records, groups, graph and mask
  // metadata alone.
  commit_structural_edit(document, std::nullopt, [&](Document& d) {
    // The old planes go into one object together with the old width and height, without which
    // their rows could not be found again. The exchanges move the planes, so no pixel is copied.
    auto old = std::make_shared<RasterStorage>();
    old->rasters = std::exchange(d.layers.rasters, std::move(rasters));
    old->mask_planes = std::exchange(d.masks.planes, std::move(planes));
    old->width = std::exchange(d.width, width);
    old->height = std::exchange(d.height, height);
    // The last transform, the composite, the layer tiles and the mask caches belong to the old
    // planes and size, so they are dropped or replaced in the same step.
    d.last_transform.reset();
    d.document_info = info;
    d.selection = SelectionState{std::move(selection_current), std::move(selection_previous)};
    keep_spare_plane(std::exchange(d.display.composite, std::move(composite)));
    d.replay.layer_tiles.clear();
    reset_mask_caches(d);
    return StorageChange{StorageRasterPart{std::move(old)}, std::nullopt};
  });
  return {};
}

bool selections_equal(const SharedSelectionWire& current, const SharedSelectionWire& previous,
                      const SharedSelectionWire& staged_current, const SharedSelectionWire& staged_previous) {
  return plane_equal(current, staged_current) && plane_equal(previous, staged_previous);
}

bool raster_planes_equal(std::span<const std::vector<uint32_t>> layers, std::span<const Raster> rasters) {
  // The counts are compared first because this form of std::equal reads one raster per layer and
  // would run past a shorter list.
  return layers.size() == rasters.size() &&
         std::equal(layers.begin(), layers.end(), rasters.begin(),
                    [](const std::vector<uint32_t>& plane, const Raster& raster) { return plane == raster.pixels; });
}

bool mask_planes_equal(std::span<const MaskPlane> planes, std::span<const StagedMaskPlane> masks) {
  // The count guards std::equal as above. Revisions are left out, so a plane with equal samples
  // counts as unchanged whatever its revision.
  return planes.size() == masks.size() &&
         std::equal(planes.begin(), planes.end(), masks.begin(), [](const MaskPlane& plane, const StagedMaskPlane& mask) {
           return plane.id == mask.id && samples_equal(plane.samples, mask.samples);
         });
}

}  // namespace tavelu::engine
