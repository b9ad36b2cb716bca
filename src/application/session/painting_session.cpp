#include "application/session/painting_session.h"

#include <utility>

namespace tavelu::application {

PaintingSession make_painting_session(std::uint64_t width, std::uint64_t height, std::string_view client_name,
                                      const SessionRegistry* registry) {
  PaintingSession session;
  session.document = engine::create_blank_document(width, height);
  session.client_name = client_name;
  session.registry = registry;
  if (registry != nullptr) session.compositor = registry->find_compositing_plugin();
  return session;
}

void record_session_event(PaintingSession& session, ActionEvent event) {
  session.events.record(std::move(event), session.revision);
}

void record_session_event(PaintingSession& session, const Pointer& sample) {
  session.events.record(sample, session.revision);
}

bool document_has_adjustment_items(const engine::Document& document) {
  return document.layers.groups && !document.layers.groups->adjustments.empty();
}

bool document_has_raster_masks(const engine::Document& document) { return !document.masks.state.items.empty(); }

}  // namespace tavelu::application
