/*
 * Builds the request for one journal entry from the session and its document. A metadata snapshot
 * goes into prepare_recording_request, which checks it against the document and the committed
 * state, renders the composite unless that is deferred, then takes the noted tiles out of
 * document.replay and copies their pixels. Layer copies come before composite copies, because the
 * composite step looks for blocks it can share. A first entry, or one after a change of size or
 * layer count, carries all tiles instead of the noted ones.
 */
#include "application/replay/recording_request.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <set>

#include "application/session/painting_session.h"
#include "common/parallel_work.h"
#include "engine/composition/state_validation.h"
#include "engine/document/composition.h"
#include "engine/render/display_render.h"
#include "engine/replay/state_equality.h"

namespace tavelu::application {

namespace replay = engine::replay;

namespace {

ActionError integrity(std::string message) { return make_action_error("replay_integrity", std::move(message)); }

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// The steady clock keeps a change of the system time out of the recording. A negative difference
// counts as 0, since the cast would turn it into a huge value.
std::uint64_t elapsed_ms(const ReplayRecorder& recorder) {
  const auto since = std::chrono::steady_clock::now() - recorder.started;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  return saturating_add(recorder.elapsed_base_ms, ms < 0 ? 0 : static_cast<std::uint64_t>(ms));
}

// Tiles copied per piece of parallel work.
constexpr std::size_t kTilesPerPiece = 64;

// The changes of (plane, tile) pairs whose pixels `pixels_of(plane)` holds,
// appended in the pairs' order; the copies are made on the shared workers.
template <typename Pixels>
void append_tile_copies(std::vector<replay::Change>& changes,
                        const std::vector<std::pair<std::uint64_t, std::uint64_t>>& cells, std::uint64_t width,
                        std::uint64_t height, Pixels&& pixels_of) {
  const std::size_t first = changes.size();
  // The slots exist before the work starts, so the workers fill separate elements of a vector that
  // no longer grows; growing it meanwhile would invalidate the elements they write to.
  changes.resize(first + cells.size());
  // Rounds up to whole pieces: 130 cells give (130 + 63) / 64 = 3 pieces, for cells 0 to 63, 64 to
  // 127 and 128 to 129. No cells give no pieces.
  run_in_parallel((cells.size() + kTilesPerPiece - 1) / kTilesPerPiece, [&](std::size_t piece) {
    const std::size_t end = std::min(cells.size(), (piece + 1) * kTilesPerPiece);
    for (std::size_t i = piece * kTilesPerPiece; i < end; ++i) {
      const auto [plane, tile] = cells[i];
      changes[first + i] = replay::Change{
          plane, tile,
          std::make_shared<const std::vector<std::uint32_t>>(copy_rgba_tile(pixels_of(plane), width, height, tile)),
          std::nullopt, false};
    }
  });
}

// Whether tile `tile` of two planes of the frame holds the same pixels.
bool same_tile(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, std::uint64_t width,
               std::uint64_t height, std::uint64_t tile) {
  const replay::TileRect rect = replay::tile_rect(width, height, tile);
  for (std::uint64_t y = rect.y; y < rect.y + rect.height; ++y) {
    // Planes are stored row by row at the full frame width, so a tile's rows lie apart. With width
    // 300 and a tile starting at x 256, row 2 begins at 2 * 300 + 256 = 856.
    const std::size_t at = static_cast<std::size_t>(y * width + rect.x);
    if (std::memcmp(a.data() + at, b.data() + at, rect.width * sizeof(std::uint32_t)) != 0) return false;
  }
  return true;
}

// The composite changes of `tiles` (plane `composite_plane`), appended in
// order. A tile of a one-layer document that shows that layer's pixels, when
// the layer's own change of that tile is among `changes`, shares its block
// instead of a copy: the same bytes, hashed once.
void append_composite_copies(std::vector<replay::Change>& changes, const std::vector<std::uint64_t>& tiles,
                             const engine::Document& document, std::uint64_t width, std::uint64_t height,
                             std::uint64_t composite_plane) {
  // Maps a tile to the index of the layer change that holds it. The starting value is the number
  // of changes so far, which is no valid index and means none: with 5 changes, 0 to 4 are real and
  // 5 is not. Unless there is exactly one layer the table is empty, and each tile gets its own
  // copy.
  std::vector<std::size_t> layer_change(document.layers.rasters.size() == 1 ? replay::tile_count(width, height) : 0,
                                        changes.size());
  for (std::size_t i = 0; i < changes.size(); ++i)
    if (changes[i].layer == 0 && changes[i].tile < layer_change.size()) layer_change[changes[i].tile] = i;
  const std::size_t first = changes.size();
  changes.resize(first + tiles.size());
  run_in_parallel((tiles.size() + kTilesPerPiece - 1) / kTilesPerPiece, [&](std::size_t piece) {
    const std::size_t end = std::min(tiles.size(), (piece + 1) * kTilesPerPiece);
    for (std::size_t i = piece * kTilesPerPiece; i < end; ++i) {
      const std::uint64_t tile = tiles[i];
      replay::Change& change = changes[first + i];
      change = replay::Change{composite_plane, tile, nullptr, std::nullopt, false};
      // The composite may show something other than the layer's own pixels, so a matching layer
      // change is not enough and the pixels are compared before the block is shared.
      if (tile < layer_change.size() && layer_change[tile] < first &&
          same_tile(document.display.composite, document.layers.rasters[0].pixels, width, height, tile)) {
        change.block = changes[layer_change[tile]].block;
      } else {
        change.block =
            std::make_shared<const std::vector<std::uint32_t>>(copy_rgba_tile(document.display.composite, width, height, tile));
      }
    }
  });
}

}  // namespace

// recording_snapshot_equals below compares the same members in place.
engine::Metadata capture_recording_snapshot(const PaintingSession& session) {
  // A member added here must also be added to recording_snapshot_equals, or a change in it would
  // go unnoticed there.
  const engine::Document& document = session.document;
  engine::Metadata snapshot;
  snapshot.width = document.width;
  snapshot.height = document.height;
  snapshot.active = document.layers.active;
  snapshot.composition = engine::snapshot_document_state(document);
  snapshot.selected_tool = session.selected_tool;
  snapshot.tool = session.tool_kind;
  snapshot.parameters = session.parameters;
  snapshot.view = session.view;
  snapshot.ui = session.ui;
  snapshot.revision = session.revision;
  snapshot.dirty = document.modified;
  snapshot.file = session.file_path;
  snapshot.source_file = session.source_file_path;
  snapshot.drawing = session.contact.drawing();
  snapshot.render_error = document.display.render_error;
  return snapshot;
}

bool recording_snapshot_equals(const PaintingSession& session, const engine::Metadata& recorded) {
  const engine::Document& document = session.document;
  // Counters and flags come first and the document state last, so a differing revision ends the
  // comparison before the larger parts are looked at.
  return session.revision == recorded.revision && document.modified == recorded.dirty &&
         session.contact.drawing() == recorded.drawing && document.width == recorded.width &&
         document.height == recorded.height && document.layers.active == recorded.active &&
         session.selected_tool == recorded.selected_tool && session.tool_kind == recorded.tool &&
         replay::parameters_equal(session.parameters, recorded.parameters) &&
         replay::view_equal(session.view, recorded.view) && session.file_path == recorded.file &&
         session.source_file_path == recorded.source_file && session.ui == recorded.ui &&
         document.display.render_error == recorded.render_error &&
         replay::document_state_equal(document, recorded.composition);
}

std::vector<std::uint32_t> copy_rgba_tile(const std::vector<std::uint32_t>& pixels, std::uint64_t width,
                                          std::uint64_t height, std::uint64_t tile) {
  const replay::TileRect rect = replay::tile_rect(width, height, tile);
  std::vector<std::uint32_t> out;
  out.reserve(rect.pixels());
  // Rows are appended without gaps, so pixel (x, y) within the tile lies at y * rect.width + x,
  // not at a multiple of the frame width.
  for (std::uint64_t y = rect.y; y < rect.y + rect.height; ++y) {
    const auto row = pixels.begin() + static_cast<std::ptrdiff_t>(y * width + rect.x);
    out.insert(out.end(), row, row + static_cast<std::ptrdiff_t>(rect.width));
  }
  return out;
}

std::vector<std::uint8_t> copy_a8_tile(const engine::MaskPlane& plane, std::uint64_t width, std::uint64_t height,
                                       std::uint64_t tile) {
  // A uniform plane gives a single byte whatever the tile's size, so the result's length must not
  // be taken to be rect.pixels().
  if (const auto* uniform = std::get_if<engine::MaskPlane::Uniform>(&plane.samples)) return {uniform->value};
  const auto& samples = std::get<engine::MaskPlane::Explicit>(plane.samples);
  const replay::TileRect rect = replay::tile_rect(width, height, tile);
  std::vector<std::uint8_t> out;
  out.reserve(rect.pixels());
  for (std::uint64_t y = rect.y; y < rect.y + rect.height; ++y) {
    const auto row = samples.begin() + static_cast<std::ptrdiff_t>(y * width + rect.x);
    out.insert(out.end(), row, row + static_cast<std::ptrdiff_t>(rect.width));
  }
  replay::cut_uniform(out);
  return out;
}

// The recorder is only read, but the document changes: its composite may be rendered and its noted
// tiles are taken. committed_state must be set even before the first event, because it is
// dereferenced at once.
Result<replay::EntryRequest> prepare_recording_request(const ReplayRecorder& recorder, PaintingSession& session,
                                                       engine::Metadata snapshot, replay::Source source, bool success,
                                                       std::optional<std::string> error, RecordingMode mode) {
  engine::Document& document = session.document;
  const replay::ReplayState& committed = *recorder.committed_state;
  const bool recorded = !recorder.events.empty();

  // 1-5. The snapshot describes the document and does not go back.
  TAVELU_TRY(replay::validate_replay_metadata(snapshot, replay_checks()));
  if (auto owners = engine::check_mask_owners_and_budget(document, document.masks.state); !owners.ok())
    return fail(integrity(std::move(owners).error()));
  if (auto planes = engine::check_mask_planes_match_metadata(document); !planes.ok())
    return fail(integrity(std::move(planes).error()));
  if (snapshot.width != document.width || snapshot.height != document.height ||
      !(snapshot.composition.raster_masks == document.masks.state))
    return fail(integrity("Recording metadata differs from the raw A8 document frame"));
  // An unchanged next_id passes and a smaller one does not: after 7 was committed, 6 is refused.
  // If an id came round again, the mask step below, which looks up committed masks by id, would
  // take a new mask for an old one.
  if (recorded && committed.metadata.composition.raster_masks.next_id > snapshot.composition.raster_masks.next_id)
    return fail(integrity("Mask allocator moved backwards"));

  // 6. The composite: the writer recomputes a plain stack itself.
  const bool deferred = mode == RecordingMode::background && !engine::document_has_compositing_features(document);
  if (!deferred) {
    // Must run before the composite tiles are copied, or they would hold pixels from before the
    // latest changes. A render failure returns here, before the layer and mask sets are moved out.
    engine::render_display_damage(document);
    if (document.display.render_error)
      return fail(make_action_error("render_error", "Document composition failed: " + *document.display.render_error));
  }
  // The snapshot may carry an error from an earlier render; the entry is recorded without one, in
  // the deferred case too.
  snapshot.render_error.reset();

  const std::uint64_t width = snapshot.width;
  const std::uint64_t height = snapshot.height;
  const std::uint64_t n = replay::tile_count(width, height);
  const std::uint64_t rasters = document.layers.rasters.size();

  // 7-9. Layer candidates.
  const bool replace = !recorded || committed.metadata.width != width || committed.metadata.height != height ||
                       committed.layers.size() != rasters;
  engine::ChangedTileSet layer_tiles = std::move(document.replay.layer_tiles);
  document.replay.layer_tiles.clear();
  // The noted pairs are dropped because the full list covers them: 2 layers of 12 tiles give 24
  // pairs. The loops run in ascending order, so the end is the right insertion hint.
  if (replace) {
    layer_tiles.clear();
    for (std::uint64_t r = 0; r < rasters; ++r)
      for (std::uint64_t t = 0; t < n; ++t) layer_tiles.emplace_hint(layer_tiles.end(), r, t);
  }
  replay::EntryRequest request;
  replay::Event& event = request.event;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> cells;
  cells.reserve(layer_tiles.size());
  // Pairs noted for a layer that is gone or a tile outside the frame are left out, as there are no
  // pixels to read for them.
  for (const auto& [r, t] : layer_tiles)
    if (r < rasters && t < n) cells.emplace_back(r, t);
  append_tile_copies(event.changes, cells, width, height,
                     [&](std::uint64_t r) -> const std::vector<std::uint32_t>& { return document.layers.rasters[r].pixels; });

  // 10-11. Composite tiles.
  std::vector<std::uint64_t> composite_tiles = engine::collect_damaged_tiles(document.replay.damage, width);
  if (replace) {
    composite_tiles.clear();
    for (std::uint64_t t = 0; t < n; ++t) composite_tiles.push_back(t);
  }
  if (deferred) {
    request.damaged_tiles = std::move(composite_tiles);
  } else {
    // The composite takes the plane number after the last layer: with 3 layers, planes 0 to 2 are
    // layers and 3 is the composite.
    append_composite_copies(event.changes, composite_tiles, document, width, height, rasters);
  }

  // 12-13. Mask candidates: every tile of a mask the committed state lacks.
  engine::ChangedTileSet mask_tiles = std::move(document.replay.mask_tiles);
  document.replay.mask_tiles.clear();
  const auto& items = snapshot.composition.raster_masks.items;
  const bool same_size = committed.metadata.width == width && committed.metadata.height == height;
  for (const engine::MaskMetadata& item : items) {
    // A mask already committed sends just its noted tiles. After a size change the same tile
    // number can cover another area, so all masks are then sent whole.
    if (!recorded || !same_size || !committed.masks.contains(item.id))
      for (std::uint64_t t = 0; t < n; ++t) mask_tiles.emplace(item.id, t);
  }
  for (const auto& pair : mask_tiles) {
    // Plain names: clang 14 cannot capture a structured binding in a lambda.
    const std::uint64_t m = pair.first;
    const std::uint64_t t = pair.second;
    // A tile may be noted for a mask deleted since, so a mask the snapshot does not list is
    // skipped. One that is listed but has no plane is an error.
    if (t >= n || std::none_of(items.begin(), items.end(), [&](const engine::MaskMetadata& i) { return i.id == m; }))
      continue;
    const auto plane = std::find_if(document.masks.planes.begin(), document.masks.planes.end(),
                                    [&](const engine::MaskPlane& p) { return p.id == m; });
    if (plane == document.masks.planes.end()) return fail(integrity("Raster mask does not exist"));
    event.mask_changes.push_back(replay::MaskChange{
        m, t, std::make_shared<const std::vector<std::uint8_t>>(copy_a8_tile(*plane, width, height, t)), std::nullopt,
        false});
  }

  // 14-16.
  if (!(snapshot.composition.raster_masks == engine::MaskState{}) ||
      !(committed.metadata.composition.raster_masks == engine::MaskState{}))
    event.mask_version = 1;
  event.elapsed_ms = elapsed_ms(recorder);
  // Numbers follow the stored events: with 12 stored, 0 to 11, this one is 12.
  event.sequence = recorder.events.size();
  event.source = std::move(source);
  event.success = success;
  event.error = std::move(error);
  // Must come after the mask steps, since items refers into the snapshot and the mask version is
  // chosen from it.
  event.metadata = std::move(snapshot);
  event.replace = replace;
  request.layer_count = rasters;
  return request;
}

}  // namespace tavelu::application
