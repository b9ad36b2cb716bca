#include "engine/project/saved_replay_head.h"

#include <algorithm>
#include <vector>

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
  replay::cut_uniform(values);
  return replay::tile_digest(std::span<const Sample>(values));
}

bool mask_tiles_match(const Document& document, const replay::ReplayState& head) {
  for (const auto& entry : head.masks) {
    const std::uint64_t id = entry.first;
    const replay::SharedMaskTilePlane& recorded = entry.second;
    const auto plane = std::find_if(document.masks.planes.begin(), document.masks.planes.end(),
                                    [&](const MaskPlane& candidate) { return candidate.id == id; });
    if (plane == document.masks.planes.end() || recorded == nullptr) return false;
    const auto* uniform = std::get_if<MaskPlane::Uniform>(&plane->samples);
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

bool layer_tiles_match(const Document& document, const replay::ReplayState& head) {
  const std::uint64_t layers = std::min<std::uint64_t>(head.layers.size(), document.layers.rasters.size());
  for (std::uint64_t i = 0; i < layers; ++i) {
    if (head.layers[i] == nullptr) return false;
    const std::vector<Digest>& digests = head.layers[i]->digests;
    for (std::uint64_t t = 0; t < digests.size(); ++t) {
      if (plane_tile_digest(document.layers.rasters[i].pixels, document.width, document.height, t) != digests[t])
        return false;
    }
  }
  return true;
}

}  // namespace

bool document_matches_replay_head(const Document& document, const replay::ReplayState& head) {
  const Metadata& recorded = head.metadata;
  if (document.width != recorded.width || document.height != recorded.height ||
      document.layers.active != recorded.active)
    return false;
  Composition snapshot = snapshot_document_state(document);
  // A replay recorded without layer metadata still matches.
  if (recorded.composition.layer_metadata.empty()) snapshot.layer_metadata.clear();
  if (!replay::composition_equal(snapshot, recorded.composition)) return false;
  if (!check_mask_owners_and_budget(document, document.masks.state).ok() ||
      !check_mask_planes_match_metadata(document).ok())
    return false;
  if (head.masks.size() != recorded.composition.raster_masks.items.size()) return false;
  // A tile grid of another size would address other pixels.
  const std::uint64_t tiles = replay::tile_count(document.width, document.height);
  for (const auto& [id, plane] : head.masks)
    if (plane != nullptr && plane->digests.size() > tiles) return false;
  for (const replay::SharedTilePlane& plane : head.layers)
    if (plane != nullptr && plane->digests.size() > tiles) return false;
  return mask_tiles_match(document, head) && layer_tiles_match(document, head);
}

}  // namespace tavelu::engine
