/*
 * Compares a document with the end state of a recorded replay, leaving the pixels until last: size
 * and active layer, then composition, mask soundness and plane sizes, then the tiles. Mask tiles
 * are compared in a plain loop, layer tiles in parallel pieces that share one atomic flag. The
 * tile loops use recorded tile numbers to address the document's planes, so the size checks in
 * document_matches_replay_head must run before them.
 */
#include "engine/project/saved_replay_head.h"

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

#include "common/parallel_work.h"
#include "engine/composition/state_validation.h"
#include "engine/replay/state_equality.h"

namespace tavelu::engine {
namespace {

using replay::Digest;

// Tile t of a row-major plane, cut to one value when uniform, hashed as the
// journal hashes its tiles.
template <typename Sample>
Digest plane_tile_digest(const std::vector<Sample>& plane, std::uint64_t width, std::uint64_t height,
                         std::uint64_t tile) {
  const replay::TileRect rect = replay::tile_rect(width, height, tile);
  std::vector<Sample> values;
  values.reserve(rect.pixels());
  for (std::uint64_t y = rect.y; y < rect.y + rect.height; ++y) {
    const auto row = plane.begin() + static_cast<std::ptrdiff_t>(y * width + rect.x);
    values.insert(values.end(), row, row + static_cast<std::ptrdiff_t>(rect.width));
  }
  // Must come before the hash: a tile of one colour hashed over all its pixels would not match a
  // digest taken from the single value.
  replay::cut_uniform(values);
  return replay::tile_digest(std::span<const Sample>(values));
}

// Finds planes by id, so their order in the document does not matter. A recorded mask that the
// document lacks, or one with a null plane, counts as a difference.
bool mask_tiles_match(const Document& document, const replay::ReplayState& head) {
  for (const auto& entry : head.masks) {
    const std::uint64_t id = entry.first;
    const replay::SharedMaskTilePlane& recorded = entry.second;
    const auto plane = std::find_if(document.masks.planes.begin(), document.masks.planes.end(),
                                    [&](const MaskPlane& candidate) { return candidate.id == id; });
    if (plane == document.masks.planes.end() || recorded == nullptr) return false;
    const auto* uniform = std::get_if<MaskPlane::Uniform>(&plane->samples);
    // One digest serves all tiles of a uniform plane, because a uniform tile of any size is cut to
    // the same single value.
    const Digest fill = uniform != nullptr ? replay::tile_digest(std::span<const std::uint8_t>(&uniform->value, 1))
                                           : Digest{};
    for (std::uint64_t t = 0; t < recorded->digests.size(); ++t) {
      const Digest digest =
          uniform != nullptr
              ? fill
              : plane_tile_digest(std::get<MaskPlane::Explicit>(plane->samples), document.width, document.height, t);
      if (digest != recorded->digests[t]) return false;
    }
  }
  return true;
}

// Whether tile t of the plane has the recorded digest. The recorded tile's
// values are at hand, and equal values are equal digests, so they are
// compared instead of hashed: the document's tile, cut to one value when
// uniform, must be exactly those values.
bool layer_tile_matches(const std::vector<std::uint32_t>& plane, std::uint64_t width, std::uint64_t height,
                        std::uint64_t tile, const replay::ReplayTile& recorded) {
  // Without known values only the digest can decide. This test also guards the dereference of
  // recorded.data below.
  if (!recorded.known()) return plane_tile_digest(plane, width, height, tile) == recorded.digest;
  const replay::TileRect rect = replay::tile_rect(width, height, tile);
  const std::vector<std::uint32_t>& values = *recorded.data;
  // In a plane 100 wide, row 3 of a tile at x 10, y 20 starts at 23 * 100 + 10 = 2310.
  const auto row_at = [&](std::uint64_t y) { return plane.data() + (rect.y + y) * width + rect.x; };
  if (values.size() == 1) {
    for (std::uint64_t y = 0; y < rect.height; ++y) {
      const std::uint32_t* row = row_at(y);
      if (!std::all_of(row, row + rect.width, [&](std::uint32_t pixel) { return pixel == values[0]; })) return false;
    }
    return true;
  }
  // Also keeps the row comparison below from reading past the end of the recorded values.
  if (values.size() != rect.pixels()) return false;
  for (std::uint64_t y = 0; y < rect.height; ++y)
    if (!std::equal(row_at(y), row_at(y) + rect.width, values.begin() + static_cast<std::ptrdiff_t>(y * rect.width)))
      return false;
  // A uniform tile of the document is hashed as its one value.
  return !replay::is_uniform(values);
}

// Compares only as many layers as both sides have. Null planes in that range are refused first,
// since the code below dereferences them.
bool layer_tiles_match(const Document& document, const replay::ReplayState& head) {
  const std::uint64_t layers = std::min<std::uint64_t>(head.layers.size(), document.layers.rasters.size());
  for (std::uint64_t i = 0; i < layers; ++i)
    if (head.layers[i] == nullptr) return false;
  // Pieces of a fixed number of tiles, whatever the worker count.
  constexpr std::uint64_t kTilesPerPiece = 64;
  // Each piece is a layer and its first tile: 150 digests give pieces starting at 0, 64 and 128,
  // the last with 22 tiles.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> pieces;
  for (std::uint64_t i = 0; i < layers; ++i)
    for (std::uint64_t t = 0; t < head.layers[i]->digests.size(); t += kTilesPerPiece) pieces.emplace_back(i, t);
  // Workers read the flag before each tile, so one difference soon stops the others. It publishes
  // no other data, so relaxed order is enough inside the loop.
  std::atomic<bool> differs{false};
  run_in_parallel(pieces.size(), [&](std::size_t k) {
    const auto [i, first] = pieces[k];
    const replay::TilePlane& recorded = *head.layers[i];
    const std::uint64_t end = std::min<std::uint64_t>(recorded.digests.size(), first + kTilesPerPiece);
    for (std::uint64_t t = first; t < end && !differs.load(std::memory_order_relaxed); ++t)
      if (!layer_tile_matches(document.layers.rasters[i].pixels, document.width, document.height, t,
                              recorded.tile(t)))
        differs.store(true, std::memory_order_relaxed);
  });
  return !differs.load();
}

}  // namespace

bool document_matches_replay_head(const Document& document, const replay::ReplayState& head) {
  const Metadata& recorded = head.metadata;
  if (document.width != recorded.width || document.height != recorded.height ||
      document.layers.active != recorded.active)
    return false;
  // The metadata is cleared in this local snapshot only, for the comparison.
  Composition snapshot = snapshot_document_state(document);
  // A replay recorded without layer metadata still matches.
  if (recorded.composition.layer_metadata.empty()) snapshot.layer_metadata.clear();
  if (!replay::composition_equal(snapshot, recorded.composition)) return false;
  if (!check_mask_owners_and_budget(document, document.masks.state).ok() ||
      !check_mask_planes_match_metadata(document).ok())
    return false;
  // mask_tiles_match walks only the recorded planes, so a mask item without one would go unnoticed
  // but for this count.
  if (head.masks.size() != recorded.composition.raster_masks.items.size()) return false;
  // A tile grid of another size would address other pixels.
  const std::uint64_t tiles = replay::tile_count(document.width, document.height);
  // Null planes pass here and are left to the tile comparisons. A plane with fewer digests than
  // tiles passes too, and only its recorded tiles are compared.
  for (const auto& [id, plane] : head.masks)
    if (plane != nullptr && plane->digests.size() > tiles) return false;
  for (const replay::SharedTilePlane& plane : head.layers)
    if (plane != nullptr && plane->digests.size() > tiles) return false;
  return mask_tiles_match(document, head) && layer_tiles_match(document, head);
}

}  // namespace tavelu::engine
