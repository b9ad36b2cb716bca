#pragma once
// The journal's snapshot of a document: its metadata and, cut into the 64x64
// tile grid, every layer plane, the composite of the visible layers and
// every raster-mask plane. Tile data is immutable once built and shared by
// reference (atomic counts) between states, planes and threads; copying a
// state copies references and digests, never pixels.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/document/state_metadata.h"
#include "engine/replay/journal_constants.h"

namespace tavelu::engine::replay {

// ---- The tile grid --------------------------------------------------------------

struct TileRect {
  std::uint64_t x = 0;
  std::uint64_t y = 0;
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  std::uint64_t pixels() const { return width * height; }
};

// Columns times rows of a width x height canvas.
std::uint64_t tile_count(std::uint64_t width, std::uint64_t height);
// Tile t of the grid (row-major, edge tiles clipped); t must be in the grid.
TileRect tile_rect(std::uint64_t width, std::uint64_t height, std::uint64_t tile);

// ---- Tiles ----------------------------------------------------------------------

// One value (a uniform tile) or one per pixel of the tile's rectangle. An
// unknown tile holds nothing and carries a digest of 32 zero bytes.
template <typename Sample>
struct TileOf {
  std::shared_ptr<const std::vector<Sample>> data;
  Digest digest{};

  bool known() const { return data != nullptr; }
  std::size_t size() const { return data != nullptr ? data->size() : 0; }
  Sample at(std::size_t k) const { return data->size() == 1 ? (*data)[0] : (*data)[k]; }
};
using ReplayTile = TileOf<std::uint32_t>;  // RGBA words A<<24 | R<<16 | G<<8 | B
using MaskTile = TileOf<std::uint8_t>;     // A8 samples

// SHA-256 of the stored bytes: each RGBA word little-endian (blue, green,
// red, alpha), one byte per A8 sample.
Digest tile_digest(std::span<const std::uint32_t> pixels);
Digest tile_digest(std::span<const std::uint8_t> samples);

// A tile of exactly these values, hashed.
ReplayTile make_tile(std::vector<std::uint32_t> pixels);
MaskTile make_tile(std::vector<std::uint8_t> samples);
// Whether there are several values and each equals the first: such a tile
// is stored, and hashed, as its one value.
bool is_uniform(std::span<const std::uint32_t> values);
bool is_uniform(std::span<const std::uint8_t> values);
// Cut to the one value when every value equals the first.
void cut_uniform(std::vector<std::uint32_t>& values);
void cut_uniform(std::vector<std::uint8_t>& values);

// ---- Planes ---------------------------------------------------------------------

// The tiles of one plane in tile order; the digests lie side by side so that
// a state hash feeds them in one piece.
template <typename Sample>
struct PlaneOf {
  std::vector<std::shared_ptr<const std::vector<Sample>>> data;
  std::vector<Digest> digests;

  std::size_t size() const { return digests.size(); }
  TileOf<Sample> tile(std::size_t index) const { return {data[index], digests[index]}; }
  void set(std::size_t index, TileOf<Sample> tile) {
    data[index] = std::move(tile.data);
    digests[index] = tile.digest;
  }
  // n cells all holding `tile`.
  static PlaneOf filled(std::size_t n, const TileOf<Sample>& tile) {
    return {std::vector<std::shared_ptr<const std::vector<Sample>>>(n, tile.data), std::vector<Digest>(n, tile.digest)};
  }
};
using TilePlane = PlaneOf<std::uint32_t>;
using MaskTilePlane = PlaneOf<std::uint8_t>;
template <typename Sample>
using SharedPlane = std::shared_ptr<const PlaneOf<Sample>>;
using SharedTilePlane = SharedPlane<std::uint32_t>;
using SharedMaskTilePlane = SharedPlane<std::uint8_t>;

// The plane behind the handle for changing: copied first unless the handle
// is its only owner.
template <typename Sample>
PlaneOf<Sample>& edit_plane(SharedPlane<Sample>& plane) {
  if (plane == nullptr) {
    plane = std::make_shared<PlaneOf<Sample>>();
  } else if (plane.use_count() != 1) {
    plane = std::make_shared<PlaneOf<Sample>>(*plane);
  }
  // Made by make_shared as a non-const plane and owned here alone.
  return const_cast<PlaneOf<Sample>&>(*plane);
}

// ---- States ---------------------------------------------------------------------

struct ReplayState {
  Metadata metadata;
  // One per layer, in layer order; then the composite (the layer whose index
  // equals the layer count).
  std::vector<SharedTilePlane> layers;
  SharedTilePlane composite = std::make_shared<TilePlane>();
  // One per raster-mask item, by ascending mask id.
  std::map<std::uint64_t, SharedMaskTilePlane> masks;
  // Its state hash, set by whoever built the state and computed it; a copy
  // starts without (the copy is about to change).
  std::optional<Digest> hash;
};
using SharedReplayState = std::shared_ptr<const ReplayState>;

// The number of layers the metadata's composition lists.
std::uint64_t layer_count_of(const Metadata& metadata);

// A copy of every member; the composition copied as clone_composition does.
Metadata clone_metadata(const Metadata& metadata);
// A copy sharing every plane; the metadata cloned, the hash left unset.
ReplayState clone_replay_state(const ReplayState& state);
// n planes sharing the plane's tiles (n - 1 copies, then the plane itself).
std::vector<SharedTilePlane> repeat_tile_plane(SharedTilePlane plane, std::uint64_t n);

// The transparent tile: the one pixel 0.
const ReplayTile& transparent_tile();
// The tile of the unknown: no values, digest of zero bytes.
template <typename Sample>
TileOf<Sample> unknown_tile() {
  return {};
}

// Whether the metadata's raster-mask state differs from the empty one
// (version 1, no items, allocator 0, painting on layer pixels).
bool masks_in_use(const Metadata& metadata);

// Replaces the state's mask planes: one per mask item of its metadata, by
// ascending id, carried over from `previous` when it has the same canvas
// size and a plane of that id, else n unknown tiles.
void rebuild_mask_planes(const ReplayState* previous, ReplayState& state);
// A plane per mask item and no other, each of n tiles that hold one value
// or one per pixel of their rectangle.
bool mask_planes_complete(const std::map<std::uint64_t, SharedMaskTilePlane>& planes, const Metadata& metadata);

}  // namespace tavelu::engine::replay
