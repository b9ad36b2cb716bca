/*
 * Gives the geometry handlers the session's kernels and tells them whether a pen contact is in the
 * way.
 */
#include "application/geometry/geometry_session.h"

#include <string>

#include "application/session/painting_session.h"
#include "application/transform/transform_request.h"
#include "engine/transform/owner_movement.h"

namespace tavelu::application {

GeometryKernelsHold geometry_kernels(const PaintingSession& session) {
  GeometryKernelsHold hold;
  hold.library = painting_kernels(session).library;
  // Without a library the hold returns before any kernel is set, and a8_sampler_available then
  // answers from that bare hold.
  if (hold.library == nullptr) return hold;
  const plugins::PluginTables& tables = hold.library->tables();
  hold.kernels.loaded = true;
  // These pointers refer to the library's own tables, which is why the library travels in the same
  // hold. A table the library lacks leaves its member unset.
  if (tables.geometry) hold.kernels.geometry = &*tables.geometry;
  if (tables.a8_sampler) hold.kernels.a8_sampler = &*tables.a8_sampler;
  if (tables.resample) hold.kernels.resample = &*tables.resample;
  if (tables.trim) hold.kernels.trim = &*tables.trim;
  if (tables.selection) hold.kernels.mix_masked = tables.selection->mix_masked;
  return hold;
}

bool a8_sampler_available(const PaintingSession& session) {
  const GeometryKernelsHold hold = geometry_kernels(session);
  return hold.kernels.a8_sampler != nullptr;
}

// Wider than contact_active_flag: a capture still pending in the document counts too, so a change
// can be refused while a plan reports no active contact.
bool pen_contact_active(const PaintingSession& session) {
  return !session.contact.idle() || engine::has_pending_contact_capture(session.document);
}

Status refuse_during_contact(const PaintingSession& session, std::string_view what) {
  if (!pen_contact_active(session)) return {};
  return fail(make_action_error("stroke_active", "Finish the current contact before " + std::string(what)));
}

bool contact_active_flag(const PaintingSession& session) { return !session.contact.idle(); }

}  // namespace tavelu::application
