#include "application/session/session_snapshot.h"

#include <utility>
#include <vector>

#include "application/session/painting_session.h"
#include "engine/detail/invariant.h"

namespace tavelu::application {

namespace {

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
  for (engine::MaskPlane& plane : document.masks.planes)
    planes.masks.push_back(std::exchange(plane.samples, engine::MaskPlane::Uniform{}));
  planes.composite = std::move(document.display.composite);
  planes.layer_tiles = std::move(document.replay.layer_tiles);
  planes.mask_tiles = std::move(document.replay.mask_tiles);
  return planes;
}

void put_planes(engine::Document& document, Planes planes) {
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

}  // namespace

}  // namespace tavelu::application

namespace tavelu::application {

SessionSnapshot capture_atomic_snapshot(const PaintingSession& session, bool with_document) {
  SessionSnapshot snapshot{std::nullopt,          session.revision,     session.selected_tool,
                           session.tool_kind,     session.parameters,   session.view,
                           session.presentation,  session.state_entries, session.file_path,
                           session.source_file_path, session.replay.journal_entries};
  if (with_document) snapshot.document = session.document;
  return snapshot;
}

SessionSnapshot capture_contact_snapshot(PaintingSession& session) {
  SessionSnapshot snapshot = capture_atomic_snapshot(session, false);
  Planes planes = take_planes(session.document);
  snapshot.document = session.document;
  put_planes(session.document, std::move(planes));
  snapshot.planes_live = true;
  return snapshot;
}

void restore_committed_session_state(const SessionSnapshot& snapshot, PaintingSession& session) {
  // The revision goes back only with the document it numbers.
  if (snapshot.document) {
    if (snapshot.planes_live) {
      // The planes are as the contact found them; what they showed since
      // is redrawn and offered to the journal again.
      Planes planes = take_planes(session.document);
      session.document = *snapshot.document;
      put_planes(session.document, std::move(planes));
      engine::mark_document_fully_damaged(session.document);
      engine::mark_all_layer_tiles_changed(session.document);
    } else {
      session.document = *snapshot.document;
    }
    session.revision = snapshot.revision;
  }
  session.selected_tool = snapshot.selected_tool;
  session.tool_kind = snapshot.tool_kind;
  session.parameters = snapshot.parameters;
  session.view = snapshot.view;
  session.presentation = snapshot.presentation;
  session.state_entries = snapshot.state_entries;
  session.file_path = snapshot.file_path;
  session.source_file_path = snapshot.source_file_path;
  session.replay.journal_entries = snapshot.journal_entries;
}

}  // namespace tavelu::application
