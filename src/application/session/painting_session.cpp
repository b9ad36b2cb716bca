/*
 * Builds a session around a blank document and ties it to a compositor held in two places, the
 * plugin on the session and the backend inside the document. One lookup that changes nothing
 * yields both, and the bind step stores them. The remaining functions stamp events with the
 * current revision and test the document's contents.
 */
#include "application/session/painting_session.h"

#include <memory>
#include <utility>

#include "engine/document/spare_planes.h"
#include "platform/memory_pages.h"
#include "plugins/native_adjustment_backend.h"

namespace tavelu::application {

PaintingSession make_painting_session(std::uint64_t width, std::uint64_t height, std::string_view client_name,
                                      const SessionRegistry* registry) {
  // Whole planes are made at every paste, move and copy of a layer.
  engine::set_plane_page_populator(&platform::populate_for_writing);
  PaintingSession session;
  session.document = engine::create_blank_document(width, height);
  session.client_name = client_name;
  session.registry = registry;
  // Needs the registry and document already set: the lookup reads the first, and replacing the
  // second afterwards would drop the stored backend.
  bind_session_compositor(session);
  return session;
}

CompositorBinding find_session_compositor(const PaintingSession& session) {
  CompositorBinding binding;
  binding.plugin = session.registry != nullptr ? session.registry->find_compositing_plugin() : nullptr;
  std::shared_ptr<const plugins::PluginLibrary> library =
      binding.plugin != nullptr ? binding.plugin->bound_library() : nullptr;
  // A plugin with no bound library or compositor table is still returned, with a null backend.
  if (library != nullptr && library->tables().compositor)
    binding.backend = std::make_shared<plugins::NativeAdjustmentBackend>(std::move(library));
  return binding;
}

void bind_session_compositor(PaintingSession& session) {
  CompositorBinding binding = find_session_compositor(session);
  session.compositor = std::move(binding.plugin);
  // Assigned even when null, so rebinding clears an earlier backend.
  session.document.compositing.backend = std::move(binding.backend);
}

void record_session_event(PaintingSession& session, ActionEvent event) {
  session.events.record(std::move(event), session.revision);
}

void record_session_event(PaintingSession& session, const Pointer& sample) {
  session.events.record(sample, session.revision);
}

bool document_has_adjustment_items(const engine::Document& document) {
  // A null group tree counts as having no adjustments.
  return document.layers.groups && !document.layers.groups->adjustments.empty();
}

bool document_has_raster_masks(const engine::Document& document) { return !document.masks.state.items.empty(); }

}  // namespace tavelu::application
