/*
 * Rehearses a batch deletion or duplication on copies of the layer records, then carries the links
 * over and relinks the compositing graph to the new list. Deletion validates the resulting graph;
 * duplication goes further and derives the whole composition state. The first step that fails
 * supplies the message. The transparency test is separate: it compares each pixel with the one
 * that would replace it, without building a transformed plane.
 */
#include "engine/edits/batch_checks.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/composition/derivation.h"
#include "engine/document/document.h"
#include "engine/document/document_limits.h"
#include "engine/document/layer_links.h"
#include "engine/edits/candidate_layers.h"
#include "engine/edits/edit_refusals.h"
#include "engine/graph/validation.h"
#include "engine/groups/tree_edits.h"

namespace tavelu::engine {
namespace {

bool listed(std::span<const uint64_t> ids, uint64_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

Result<void, std::string> check_raster_only(const Document& document) {
  if (has_adjustment_items(document)) return fail(std::string(kAdjustmentsUnsupportedMessage));
  if (has_raster_masks(document)) return fail(std::string(kMasksUnsupportedMessage));
  return {};
}

// The offset clamped so that x - dx cannot overflow; anything beyond the
// canvas samples outside it all the same.
int64_t clamp_offset(int64_t offset, uint64_t side) {
  // One more than the side is enough to push every pixel out. With a side of 100, an offset of
  // 5000 becomes 101, and x - 101 runs from -101 to -2.
  const auto bound = static_cast<int64_t>(side) + 1;
  return std::clamp(offset, -bound, bound);
}

}  // namespace

Result<void, std::string> check_batch_delete(const Document& document, std::span<const uint64_t> targets) {
  TAVELU_TRY(check_raster_only(document));
  // Compares counts alone, so each target should be listed once: a document of three layers
  // refuses three targets but takes two.
  if (targets.size() >= document.layers.rasters.size()) return fail(std::string("The final layer cannot be deleted"));
  std::vector<LayerRecord> records;
  for (const LayerRecord& record : document.layers.records) {
    if (!listed(targets, record.id)) records.push_back(record);
  }
  TAVELU_TRY(carry_layer_links(document.layers.records, records));
  auto graph = relink_graph_for_layers(document, records, std::nullopt);
  if (!graph.ok()) return fail(std::move(graph).error());
  auto compiled = validate_compositing_graph(graph.value(), records.size(), {});
  if (!compiled.ok()) return fail(std::move(compiled).error());
  return {};
}

Result<void, std::string> check_batch_duplicate(const Document& document, std::span<const uint64_t> targets) {
  TAVELU_TRY(check_raster_only(document));
  const uint64_t count = document.layers.rasters.size() + targets.size();
  // The limits are tested for the whole batch at once. With 4 layers of 1000000 pixels and 2
  // targets, 6 layers and 6000000 pixels are counted; from next id 10 the copies use 10 and 11,
  // and 12 must not exceed the identity limit.
  if (count > kMaxRasterLayers || count * document.pixel_count() > kPixelBudget ||
      document.layers.next_layer_id + targets.size() > kLayerIdLimit) {
    return fail(std::string("Layer count, document pixel or identity limit reached"));
  }
  std::vector<LayerRecord> records = document.layers.records;
  std::optional<GroupTree> tree = document.layers.groups;
  std::vector<LinkedFilterSource> copies;
  for (uint64_t k = 0; k < targets.size(); ++k) {
    // Searches the growing list, since earlier copies have shifted the positions of later targets.
    const auto at = std::find_if(records.begin(), records.end(),
                                 [&](const LayerRecord& record) { return record.id == targets[k]; });
    if (at == records.end()) return fail(std::string(kLayerDoesNotExistMessage));
    LayerRecord copy = *at;
    copy.id = document.layers.next_layer_id + k;
    copies.push_back({targets[k], copy.id});
    if (tree) TAVELU_TRY(insert_layer_beside(*tree, targets[k], copy.id, InsertSide::kAfter));
    // Insertion can move the records in memory, so the iterator is not used after this. Records
    // [1, 2] with next id 3 and targets 1 and 2 become [1, 3, 2, 4].
    records.insert(at + 1, std::move(copy));
  }
  TAVELU_TRY(carry_layer_links(document.layers.records, records));
  auto graph = relink_graph_for_copies(document, records, copies);
  if (!graph.ok()) return fail(std::move(graph).error());
  std::vector<uint32_t> modes;
  std::vector<uint8_t> opacities;
  for (const LayerRecord& record : records) {
    // A copy has no raster in the document yet, so its blend mode and opacity are read from its
    // source. Both lists get one entry for each record, in record order.
    uint64_t id = record.id;
    for (const LinkedFilterSource& copy : copies) {
      if (copy.target_layer_id == record.id) id = copy.source_layer_id;
    }
    const std::optional<uint64_t> index = layer_index_of(document, id);
    if (!index) return fail(std::string("Invalid layer reference"));
    modes.push_back(document.layers.rasters[*index].blend_mode);
    opacities.push_back(document.layers.rasters[*index].opacity);
  }
  auto state = derive_composition_state(document, {graph.value(), tree, records, modes, opacities,
                                                   document.layers.next_group_id, document.masks.state, true});
  if (!state.ok()) return fail(std::move(state).error());
  return {};
}

bool transform_changes_transparency(const Document& document, uint64_t index, BatchTransform transform, int64_t dx,
                                    int64_t dy) {
  const std::vector<uint32_t>& plane = document.layers.rasters.at(index).pixels;
  const uint64_t width = document.width;
  const uint64_t height = document.height;
  dx = clamp_offset(dx, width);
  dy = clamp_offset(dy, height);
  for (uint64_t y = 0; y < height; ++y) {
    for (uint64_t x = 0; x < width; ++x) {
      int64_t sx = static_cast<int64_t>(x);
      int64_t sy = static_cast<int64_t>(y);
      // Works backwards from the destination: sx and sy say where the pixel now at x, y would come
      // from. A translation by 3 makes x = 5 read x = 2, and a horizontal flip of width 10 makes x
      // = 0 read x = 9.
      switch (transform) {
        case BatchTransform::translate:
          sx -= dx;
          sy -= dy;
          break;
        case BatchTransform::rotate_180:
          sx = static_cast<int64_t>(width - 1 - x);
          sy = static_cast<int64_t>(height - 1 - y);
          break;
        case BatchTransform::flip_vertical:
          sy = static_cast<int64_t>(height - 1 - y);
          break;
        case BatchTransform::flip_horizontal:
          sx = static_cast<int64_t>(width - 1 - x);
          break;
      }
      // Tested while the coordinates are signed, because a negative one would become a huge index
      // once cast. A source outside the canvas counts as 0, fully transparent.
      const bool inside = sx >= 0 && sy >= 0 && sx < static_cast<int64_t>(width) && sy < static_cast<int64_t>(height);
      const uint32_t incoming = inside ? plane[static_cast<uint64_t>(sy) * width + static_cast<uint64_t>(sx)] : 0u;
      const uint32_t current = plane[y * width + x];
      // Alpha is the top byte. Replacing 0x80FF0000 with 0x800000FF passes because the alpha stays
      // 0x80, but replacing 0x00000000 with 0x00FF0000 counts as a change although both are
      // invisible.
      if ((incoming >> 24) != (current >> 24) || ((current >> 24) == 0 && incoming != current)) return true;
    }
  }
  return false;
}

}  // namespace tavelu::engine
