/*
 * Guards a pixel move at both ends, by finding the source box to read from and by judging a
 * finished plane before it replaces a raster. Both checks only read the document and report a
 * refusal as a message. The lock check needs the new plane in hand, so it can only run after
 * sampling and before the commit.
 */
#include "engine/transform/movement_checks.h"

#include "engine/document/document.h"
#include "engine/document/pixel_writes.h"
#include "engine/selection/selection_bounds.h"

namespace tavelu::engine {
namespace {

Result<SourceBounds, std::string> selected_box(const Document& document) {
  if (!document.selection.current) return fail(std::string("Selection movement requires a nonempty active selection"));
  auto box = require_nonempty_selection(document);
  if (!box.ok()) return fail(std::move(box).error());
  return SourceBounds{box->x0, box->y0, box->x1, box->y1};
}

}  // namespace

Result<SourceBounds, std::string> resolve_movement_source_region(const Document& document, MovementTarget target) {
  // The outline alone touches no pixels, so this case is settled before the visibility test and
  // works on a hidden layer.
  if (target == MovementTarget::selection_mask) return selected_box(document);
  if (!layer_effectively_visible(document, document.layers.active))
    return fail(std::string("Make the active layer visible before moving pixels"));
  const bool selection = target == MovementTarget::selection ||
                         (target == MovementTarget::auto_target && document.selection.current != nullptr);
  // An explicit selection target with no current selection fails inside selected_box, while auto
  // falls through to the whole canvas.
  if (selection) return selected_box(document);
  return SourceBounds{0, 0, document.width, document.height};
}

Result<void, std::string> check_rasters_unlocked_for_transform(const Document& document, uint64_t raster,
                                                               std::span<const uint32_t> plane, bool check_position) {
  // The raster index also picks the layer record, so this bound protects both lookups.
  if (raster >= document.layers.rasters.size()) return fail(std::string("Layer does not exist"));
  const LayerRecord& record = document.layers.records[raster];
  if (record.pixel_locked) return fail(std::string("Unlock layer pixels before transforming them"));
  if (check_position && record.position_locked)
    return fail(std::string("Unlock layer position before transforming pixels"));
  if (plane.size() != document.pixel_count()) return fail(std::string("Invalid movement pixel count"));
  if (record.alpha_locked) {
    const std::vector<uint32_t>& old = document.layers.rasters[raster].pixels;
    // The shorter length keeps the index inside both planes if the stored one has another size.
    const uint64_t common = std::min<uint64_t>(old.size(), plane.size());
    for (uint64_t i = 0; i < common; ++i)
      if (!alpha_lock_allows(old[i], plane[i]))
        return fail(std::string("Movement would change locked layer transparency"));
  }
  return {};
}

}  // namespace tavelu::engine
