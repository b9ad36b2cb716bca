/*
 * Creates documents and holds the shared operations on their layers, masks and damage records. A
 * new document gets its raster, a validated graph and its layer record first, and is then marked
 * as fully changed so that everything is rendered and recorded. Damage is tracked separately for
 * the replay journal, for rendering and for upload, and the marking functions differ in which of
 * these they touch. The list helpers at the end each change one list, so callers must keep
 * rasters, records and related lists in step.
 */
#include "engine/document/document.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <iterator>

#include "engine/detail/invariant.h"
#include "engine/document/document_limits.h"
#include "engine/graph/default_graph.h"
#include "engine/graph/validation.h"
#include "engine/groups/group_tree.h"

namespace tavelu::engine {
namespace {

// Requests name a document by a positive identity, so the first one is 1.
std::atomic<uint64_t> document_identity_counter{1};

}  // namespace

Result<void, std::string> check_canvas_geometry(uint64_t width, uint64_t height, uint64_t layer_count) {
  // The sides and the layer count are bounded before the product is formed, so the multiplication
  // never sees oversized values. Zero in any of the three is refused as well.
  if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide || layer_count < 1 ||
      layer_count > kMaxRasterLayers || width * height * layer_count > kPixelBudget) {
    return fail(std::string(kCanvasGeometryMessage));
  }
  return {};
}

Result<void, std::string> check_layer_capacity(uint64_t width, uint64_t height, uint64_t layer_count) {
  // The count is the number of layers before the addition, so the budget is tested with one more
  // layer.
  if (layer_count >= kMaxRasterLayers || (layer_count + 1) * width * height > kPixelBudget) {
    return fail(std::string(kLayerLimitMessage));
  }
  return {};
}

bool layer_lists_equal(const std::vector<LayerRecord>& a, const std::vector<LayerRecord>& b) {
  return a == b;
}

std::vector<LayerRecord> fresh_layer_records(uint64_t count) {
  std::vector<LayerRecord> records(count);
  // Ids start at 1 and follow list order: three records get 1, 2 and 3.
  for (uint64_t k = 0; k < count; ++k) records[k].id = k + 1;
  return records;
}

std::vector<uint64_t> layer_ids_of(const std::vector<LayerRecord>& records) {
  std::vector<uint64_t> ids;
  ids.reserve(records.size());
  for (const LayerRecord& record : records) ids.push_back(record.id);
  return ids;
}

Document create_blank_document(uint64_t width, uint64_t height) {
  detail::require(width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide,
                  "assertion failed: width > 0 && height > 0 && width <= MAX_SIDE && height <= MAX_SIDE");
  Document document;
  document.width = width;
  document.height = height;

  Raster first;
  first.pixels.assign(width * height, 0u);
  document.layers.rasters.push_back(std::move(first));

  const uint32_t blend_modes[] = {0};
  // The graph takes one blend mode per layer, here a single 0 for the one raster.
  document.compositing.graph = default_linked_graph(blend_modes);
  auto compiled = validate_compositing_graph(document.compositing.graph, 1, {});
  detail::require(compiled.ok(), "assertion failed: the default graph of one layer validates");
  // The compiled form is installed together with the graph it came from, so the document starts
  // with the two in agreement.
  document.compositing.installed.compiled_graph = std::move(compiled).value();

  LayerRecord record;
  record.id = 1;
  document.layers.records.push_back(std::move(record));
  document.identity = document_identity_counter.fetch_add(1);

  mark_all_tiles_damaged(document.replay.damage, width, height);
  const DamageRect whole{0, 0, width, height};
  add_display_damage_rect(document.display.pending_render, whole);
  add_display_damage_rect(document.display.upload, whole);
  document.display.pending_bounds = whole;

  // The composite starts as zeros like the only raster, and the whole canvas is already queued for
  // rendering.
  document.display.composite.assign(width * height, 0u);
  return document;
}

Result<Document, std::string> create_checked_blank_document(uint64_t width, uint64_t height) {
  // Bad sizes return an error here, before they could reach the check in create_blank_document
  // that stops the program.
  TAVELU_TRY(check_canvas_geometry(width, height, 1));
  return create_blank_document(width, height);
}

void apply_initial_background(Document& document, const DocumentInfo& info) {
  detail::require(!document.layers.rasters.empty(), "assertion failed: the document has a first raster");
  document.document_info = info;
  // Only the first raster is filled, and no damage is marked: a newly created blank document
  // already has its whole canvas marked.
  std::fill(document.layers.rasters[0].pixels.begin(), document.layers.rasters[0].pixels.end(),
            info.initial_background);
}

bool document_has_compositing_features(const Document& document) {
  if (!document.masks.state.items.empty()) return true;
  const std::optional<GroupTree>& tree = document.layers.groups;
  if (tree_composites_items(tree)) return true;
  if (document.compositing.graph.enabled) {
    // An enabled graph that is not linked counts as a feature whatever nodes it holds. A linked
    // one counts only when it contains a filter-like node, and a disabled graph is ignored.
    if (!document.compositing.graph.linked) return true;
    for (const Node& node : document.compositing.graph.nodes) {
      if (is_filter_like(node.kind.tag())) return true;
    }
  }
  return std::any_of(document.layers.rasters.begin(), document.layers.rasters.end(),
                     [](const Raster& raster) { return raster.blend_mode != 0; });
}

bool layer_effectively_visible(const Document& document, uint64_t raster) {
  const LayerFlags& visibility = document.compositing.installed.effective_visibility;
  // The raster's own flag and the installed visibility must both be set. An index past the end of
  // either list reads as not visible instead of failing.
  return raster < document.layers.rasters.size() && document.layers.rasters[raster].visible != 0 &&
         raster < visibility.size() && visibility[raster] != 0;
}

void normalize_selected_layer_ids(Document& document) {
  std::vector<uint64_t> kept;
  // Walking the records rather than the selection puts the ids in layer order and drops duplicates
  // and ids of layers that are gone. With layers 1, 2, 3, the second active and a selection of {3,
  // 9}, the result is {2, 3}.
  for (uint64_t index = 0; index < document.layers.records.size(); ++index) {
    const uint64_t id = document.layers.records[index].id;
    const bool listed = std::find(document.layers.selected_ids.begin(), document.layers.selected_ids.end(),
                                  id) != document.layers.selected_ids.end();
    if (index == document.layers.active || listed) kept.push_back(id);
  }
  // A selection of one is stored as an empty list, so a nonempty list holds at least two ids.
  if (kept.size() == 1) kept.clear();
  document.layers.selected_ids = std::move(kept);
}

void remove_mask_render_entry(Document& document, uint64_t mask_id) {
  auto& entries = document.masks.render_entries;
  auto found = std::find_if(entries.begin(), entries.end(),
                            [&](const MaskRenderEntry& entry) { return entry.mask_id == mask_id; });
  if (found != entries.end()) entries.erase(found);
}

void remove_changed_tiles_of_plane(ChangedTileSet& set, uint64_t plane) {
  // Pairs sort by plane first, so one plane's tiles form a single run from tile 0 up to the
  // largest possible tile number, and one range erase removes them.
  set.erase(set.lower_bound({plane, 0}), set.upper_bound({plane, UINT64_MAX}));
}

void mark_all_layer_tiles_changed(Document& document) {
  const uint64_t tiles = tiles_per_row(document.width) * tiles_per_column(document.height);
  // Pairs arrive in ascending order and each insertion starts after the last
  // one, so it is amortised constant, and a pair already there makes no node.
  ChangedTileSet& set = document.replay.layer_tiles;
  auto next = set.begin();
  for (uint64_t layer = 0; layer < document.layers.rasters.size(); ++layer) {
    for (uint64_t tile = 0; tile < tiles; ++tile) next = std::next(set.insert(next, {layer, tile}));
  }
}

void mark_document_for_rerecord(Document& document) {
  mark_document_fully_damaged(document);
  mark_all_layer_tiles_changed(document);
  const uint64_t tiles = tiles_per_row(document.width) * tiles_per_column(document.height);
  for (const MaskMetadata& item : document.masks.state.items) {
    // Tiles are keyed by mask id, not by position in the list. Pairs that are already present stay
    // as they are.
    for (uint64_t tile = 0; tile < tiles; ++tile) document.replay.mask_tiles.emplace(item.id, tile);
  }
}

void reset_mask_caches(Document& document) {
  // An admitted contact remembers a plane index and a storage stamp, so it is withdrawn when the
  // stamp is replaced.
  document.contact.admitted.admitted = false;
  document.masks.storage_stamp = take_mask_storage_stamp();
  const uint64_t tiles = tiles_per_row(document.width) * tiles_per_column(document.height);
  // Clearing first drops tiles of masks whose planes no longer exist; the loop below then lists
  // every tile of the planes that remain.
  document.replay.mask_tiles.clear();
  for (MaskRenderEntry& entry : document.masks.render_entries) {
    // The full-canvas refresh replaces any smaller one already queued. Entries that are not
    // prepared are skipped.
    if (entry.prepared) entry.effect_refresh = DisplayDamage::single({0, 0, document.width, document.height});
  }
  for (const MaskPlane& plane : document.masks.planes) {
    for (uint64_t tile = 0; tile < tiles; ++tile) document.replay.mask_tiles.emplace(plane.id, tile);
  }
}

void mark_region_damaged(Document& document, const DamageRect& rect) {
  if (!rect.empty()) mark_tiles_damaged(document.replay.damage, rect);
  // Rendering and the bounds grow here, but the upload list is left alone, unlike when the whole
  // document is marked.
  add_display_damage_rect(document.display.pending_render, rect);
  document.display.pending_bounds =
      document.display.pending_bounds ? union_of(*document.display.pending_bounds, rect) : rect;
}

void mark_document_fully_damaged(Document& document) {
  const DamageRect whole{0, 0, document.width, document.height};
  mark_all_tiles_damaged(document.replay.damage, document.width, document.height);
  document.display.pending_bounds = whole;
  // One rectangle covering the canvas makes earlier entries redundant, so the lists are replaced
  // rather than added to.
  document.display.pending_render = DisplayDamage::single(whole);
  document.display.upload = DisplayDamage::single(whole);
}

uint64_t estimate_replay_frame_bytes(const Document& document) {
  // Two mask tiles and three layer tiles give 8192 + 49152 = 57344 bytes before any display tiles
  // are counted.
  uint64_t bytes = 4096 * document.replay.mask_tiles.size() + 16384 * document.replay.layer_tiles.size();
  // A document that composites directly keeps its display composite out of frames.
  if (!document_has_compositing_features(document)) return bytes;
  // After a failed render with work still pending, every display tile is charged instead of just
  // the damaged ones.
  if (document.display.render_error && document.display.pending_bounds) {
    return bytes + 16384 * tiles_per_row(document.width) * tiles_per_column(document.height);
  }
  // The pending list and the tile words are copied, because coalescing and setting bits would
  // otherwise change the document during an estimate.
  DisplayDamage pending = document.display.pending_render;
  coalesce_display_damage(pending);
  uint64_t words[DamageTileBitmap::kRows];
  std::copy_n(document.replay.damage.tiles.get(), DamageTileBitmap::kRows, words);
  for (const DamageRect& rect : pending) {
    if (!rect.empty()) set_tile_bits(words, rect);
  }
  // Pending and already recorded damage share the same words, so a tile present in both is counted
  // once.
  for (uint64_t word : words) bytes += 16384 * static_cast<uint64_t>(std::popcount(word));
  return bytes;
}

void insert_layer_record_at(std::vector<LayerRecord>& records, uint64_t index, LayerRecord record) {
  // An index equal to the size is allowed and appends.
  detail::require(index <= records.size(), "assertion failed: insertion index within the layer list");
  records.insert(records.begin() + static_cast<ptrdiff_t>(index), std::move(record));
}

void insert_raster_at(std::vector<Raster>& rasters, uint64_t index, Raster raster) {
  detail::require(index <= rasters.size(), "assertion failed: insertion index within the raster list");
  rasters.insert(rasters.begin() + static_cast<ptrdiff_t>(index), std::move(raster));
}

Raster take_raster_at(std::vector<Raster>& rasters, uint64_t index) {
  detail::require(index < rasters.size(), "assertion failed: removal index within the raster list");
  Raster raster = std::move(rasters[index]);
  // Later rasters move down by one, so indices past this one that a caller still holds are out of
  // date.
  rasters.erase(rasters.begin() + static_cast<ptrdiff_t>(index));
  return raster;
}

MaskPlane take_mask_plane_at(std::vector<MaskPlane>& planes, uint64_t index) {
  detail::require(index < planes.size(), "assertion failed: removal index within the mask planes");
  MaskPlane plane = std::move(planes[index]);
  planes.erase(planes.begin() + static_cast<ptrdiff_t>(index));
  return plane;
}

void insert_zero_entry_at(std::vector<uint32_t>& list, uint64_t index) {
  detail::require(index <= list.size(), "assertion failed: insertion index within the list");
  list.insert(list.begin() + static_cast<ptrdiff_t>(index), 0u);
}

std::vector<uint64_t> invert_permutation(const std::vector<uint64_t>& permutation) {
  std::vector<uint64_t> inverse(permutation.size());
  for (uint64_t j = 0; j < permutation.size(); ++j) {
    detail::require(permutation[j] < permutation.size(), "assertion failed: a permutation of the layers");
    // The input {2, 0, 1} gives {1, 2, 0}: source 2 went to place 0, source 0 to place 1 and
    // source 1 to place 2.
    inverse[permutation[j]] = j;
  }
  return inverse;
}

void permute_layer_storage(Document& document, const std::vector<uint64_t>& permutation) {
  detail::require(permutation.size() == document.layers.rasters.size(),
                  "assertion failed: a permutation of the layers");
  std::vector<bool> taken(permutation.size(), false);
  std::vector<Raster> reordered;
  reordered.reserve(permutation.size());
  for (uint64_t source : permutation) {
    // A source taken twice would yield a raster whose contents had already been moved away. With
    // the equal sizes checked above, refusing repeats also proves that no layer is left out.
    detail::require(source < permutation.size() && !taken[source],
                    "assertion failed: each layer taken exactly once");
    taken[source] = true;
    // Entry j names the old position of the raster that ends up at j, so {2, 0, 1} turns A, B, C
    // into C, A, B. Layer records are not reordered here.
    reordered.push_back(std::move(document.layers.rasters[source]));
  }
  document.layers.rasters = std::move(reordered);
}

}  // namespace tavelu::engine
