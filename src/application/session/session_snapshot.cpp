/*
 * Captures the session's state and puts it back when an operation has to be undone. An atomic
 * snapshot copies the document whole; the committed and contact snapshots copy it without its
 * planes, which are moved aside for the copy and then returned. On restore, the planes come from
 * the journal's committed tiles, from the live document or from the snapshot's own copy, depending
 * on which capture was used. Session fields are restored in each case, while the document and its
 * revision go back only when the snapshot holds a document.
 */
#include "application/session/session_snapshot.h"

#include <utility>
#include <vector>

#include "application/session/painting_session.h"
#include "engine/detail/invariant.h"
#include "engine/replay/replay_state.h"

namespace tavelu::application {

namespace {

namespace replay = engine::replay;

// The document's planes and the journal's change sets (which grow with
// every tile touched), moved out for the time of a copy or a restore.
struct Planes {
  std::vector<std::vector<std::uint32_t>> rasters;
  std::vector<engine::MaskPlane::Samples> masks;
  std::vector<std::uint32_t> composite;
  engine::ChangedTileSet layer_tiles;
  engine::ChangedTileSet mask_tiles;
};

Planes take_planes(engine::Document& document) {
  Planes planes;
  for (engine::Raster& raster : document.layers.rasters) planes.rasters.push_back(std::move(raster.pixels));
  // Masks are left as a plain Uniform value, so the document copied meanwhile holds a small,
  // well-formed mask in each plane.
  for (engine::MaskPlane& plane : document.masks.planes)
    planes.masks.push_back(std::exchange(plane.samples, engine::MaskPlane::Uniform{}));
  planes.composite = std::move(document.display.composite);
  planes.layer_tiles = std::move(document.replay.layer_tiles);
  planes.mask_tiles = std::move(document.replay.mask_tiles);
  return planes;
}

void put_planes(engine::Document& document, Planes planes) {
  // Planes go back by position, so the counts have to match: with a layer inserted in between,
  // pixels would land in the wrong raster.
  engine::detail::require(planes.rasters.size() == document.layers.rasters.size() &&
                              planes.masks.size() == document.masks.planes.size(),
                          "a contact changed the layer or mask list");
  for (std::size_t i = 0; i < planes.rasters.size(); ++i)
    document.layers.rasters[i].pixels = std::move(planes.rasters[i]);
  for (std::size_t i = 0; i < planes.masks.size(); ++i) document.masks.planes[i].samples = std::move(planes.masks[i]);
  document.display.composite = std::move(planes.composite);
  document.replay.layer_tiles = std::move(planes.layer_tiles);
  document.replay.mask_tiles = std::move(planes.mask_tiles);
}

// The document as it is, its planes left out of the copy, copied into `out`.
void planeless_copy(engine::Document& document, std::optional<engine::Document>& out) {
  // Between these two calls the live document has no pixels, so nothing else may read it. At 4000
  // by 3000, one raster of 32-bit pixels is 48 MB that the copy avoids.
  Planes planes = take_planes(document);
  out.emplace(document);
  put_planes(document, std::move(planes));
}

// Each tile's values at its rectangle of a width-wide plane.
template <typename Sample>
void write_tiles(const replay::PlaneOf<Sample>& plane, std::uint64_t width, std::uint64_t height,
                 std::vector<Sample>& out) {
  // The whole plane starts at zero, which is what the area of an unknown tile keeps.
  out.assign(width * height, Sample{0});
  for (std::uint64_t t = 0; t < plane.size(); ++t) {
    const replay::TileOf<Sample> tile = plane.tile(t);
    if (!tile.known()) continue;
    const replay::TileRect rect = replay::tile_rect(width, height, t);
    // k walks the tile row by row. In a plane 100 wide, a rectangle at x 64, y 2 and 36 wide puts
    // k 0 at index 264 and k 36 at 364.
    std::uint64_t k = 0;
    for (std::uint64_t y = rect.y; y < rect.y + rect.height; ++y)
      for (std::uint64_t x = rect.x; x < rect.x + rect.width; ++x) out[y * width + x] = tile.at(k++);
  }
}

// A mask plane whose tiles all hold one and the same value is that value.
std::optional<std::uint8_t> uniform_value(const replay::MaskTilePlane& plane) {
  if (plane.size() == 0) return std::nullopt;
  const replay::MaskTile first = plane.tile(0);
  // A tile counts as uniform when it stores a single sample. One that spells out many equal
  // samples gives nothing, and the plane is then written out in full.
  if (first.size() != 1) return std::nullopt;
  for (std::size_t t = 1; t < plane.size(); ++t) {
    const replay::MaskTile tile = plane.tile(t);
    if (tile.size() != 1 || (*tile.data)[0] != (*first.data)[0]) return std::nullopt;
  }
  return (*first.data)[0];
}

// The planes of the committed state into the planeless document.
void fill_planes(engine::Document& document, const replay::ReplayState& committed) {
  const std::uint64_t width = document.width;
  const std::uint64_t height = document.height;
  // The layers are matched by index and the tiles laid out by width and height, so a mismatch
  // would scramble pixels or read past the committed list.
  engine::detail::require(committed.metadata.width == width && committed.metadata.height == height &&
                              committed.layers.size() == document.layers.rasters.size(),
                          "a restored snapshot differs from its committed state");
  for (std::size_t r = 0; r < document.layers.rasters.size(); ++r)
    write_tiles(*committed.layers[r], width, height, document.layers.rasters[r].pixels);
  write_tiles(*committed.composite, width, height, document.display.composite);
  for (engine::MaskPlane& plane : document.masks.planes) {
    // Masks are matched by id, so their order in the document does not matter.
    const auto found = committed.masks.find(plane.id);
    engine::detail::require(found != committed.masks.end(), "no entry found for key");
    // Keeps a single-valued mask in its compact form instead of allocating width times height
    // samples.
    if (const std::optional<std::uint8_t> value = uniform_value(*found->second)) {
      plane.samples = engine::MaskPlane::Uniform{*value};
    } else {
      engine::MaskPlane::Explicit samples;
      write_tiles(*found->second, width, height, samples);
      plane.samples = std::move(samples);
    }
  }
}

// Fields copied here are put back one by one in restore_committed_session_state, so a new field
// belongs in both places.
void copy_session_fields(const PaintingSession& session, SessionSnapshot& snapshot) {
  snapshot.revision = session.revision;
  snapshot.selected_tool = session.selected_tool;
  snapshot.tool_kind = session.tool_kind;
  snapshot.parameters = session.parameters;
  snapshot.view = session.view;
  snapshot.ui = session.ui;
  snapshot.presentation = session.presentation;
  snapshot.clipboard = session.clipboard;
  snapshot.state_entries = session.state_entries;
  snapshot.file_path = session.file_path;
  snapshot.source_file_path = session.source_file_path;
  snapshot.last_pointer = session.contact.last_pointer;
  snapshot.pen_seen = session.contact.pen_seen;
}

}  // namespace

SessionSnapshot capture_atomic_snapshot(const PaintingSession& session, bool with_document) {
  SessionSnapshot snapshot;
  copy_session_fields(session, snapshot);
  // The session is const, so its planes cannot be moved aside and are copied with the document.
  // Without a document, a restore leaves the document and revision untouched.
  if (with_document) snapshot.document = session.document;
  return snapshot;
}

void capture_committed_snapshot(std::optional<SessionSnapshot>& slot, PaintingSession& session,
                                replay::SharedReplayState committed) {
  slot.reset();
  SessionSnapshot& snapshot = slot.emplace();
  copy_session_fields(session, snapshot);
  planeless_copy(session.document, snapshot.document);
  // Having `committed` set makes a restore rebuild the planes from these tiles, whatever the live
  // planes hold by then.
  snapshot.committed = std::move(committed);
}

void capture_contact_snapshot(std::optional<SessionSnapshot>& slot, PaintingSession& session) {
  slot.reset();
  SessionSnapshot& snapshot = slot.emplace();
  copy_session_fields(session, snapshot);
  planeless_copy(session.document, snapshot.document);
  // This snapshot holds no pixels: a restore keeps the planes the session has at that moment.
  snapshot.planes_live = true;
}

void restore_committed_session_state(const SessionSnapshot& snapshot, PaintingSession& session) {
  PaintingContact& contact = session.contact;
  // The tool's contact ends before the document and tool selection it worked with are replaced.
  release_tool_contact(contact.slot);
  // The revision goes back only with the document it numbers.
  if (snapshot.document) {
    if (snapshot.committed) {
      // The snapshot is copied from, not moved, so it can be restored again. The copy comes first
      // because fill_planes needs its layer and mask lists to fill.
      session.document = *snapshot.document;
      fill_planes(session.document, *snapshot.committed);
    } else if (snapshot.planes_live) {
      // The planes are as the contact found them.
      Planes planes = take_planes(session.document);
      // Assigning would overwrite the live planes with the snapshot's empty ones, hence taking
      // them out first and returning them afterwards.
      session.document = *snapshot.document;
      put_planes(session.document, std::move(planes));
    } else {
      // An atomic snapshot's document already has its own planes and change sets.
      session.document = *snapshot.document;
    }
    if (snapshot.committed || snapshot.planes_live) {
      // What the planes showed since is redrawn and offered to the journal again.
      engine::mark_document_fully_damaged(session.document);
      // The committed path starts from a document copied without its change sets, so all layer
      // tiles are marked anew once the pixels are in place.
      engine::mark_all_layer_tiles_changed(session.document);
      engine::reset_mask_caches(session.document);
    }
    session.revision = snapshot.revision;
  }
  session.selected_tool = snapshot.selected_tool;
  session.tool_kind = snapshot.tool_kind;
  session.parameters = snapshot.parameters;
  session.view = snapshot.view;
  session.ui = snapshot.ui;
  session.presentation = snapshot.presentation;
  session.clipboard = snapshot.clipboard;
  session.state_entries = snapshot.state_entries;
  session.file_path = snapshot.file_path;
  session.source_file_path = snapshot.source_file_path;
  contact.last_pointer = snapshot.last_pointer;
  contact.pen_seen = snapshot.pen_seen;
  // Samples and released recordings gathered since the capture belong to the abandoned state and
  // are dropped. The current contact.recording is not touched here.
  contact.batch.clear();
  contact.recorded = false;
  contact.deferred_end = false;
  contact.released.clear();
}

}  // namespace tavelu::application
