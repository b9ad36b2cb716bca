#pragma once
// What the geometry handlers take from the session: the painting library's
// geometry kernels, the contact test of frame changes and the contact flag
// the plans report.

#include <memory>

#include "common/result.h"
#include "engine/geometry/geometry_kernels.h"
#include "plugins/plugin_library.h"

namespace tavelu::application {

struct PaintingSession;

// The loaded painting library's tables, held for as long as this lives.
struct GeometryKernelsHold {
  std::shared_ptr<const plugins::PluginLibrary> library;
  engine::GeometryKernels kernels;
};
GeometryKernelsHold geometry_kernels(const PaintingSession& session);

// Raw raster-mask geometry is available: the painting library has its A8
// sampler table.
bool a8_sampler_available(const PaintingSession& session);

// A contact is open in the session, or the document holds one unfinished.
bool pen_contact_active(const PaintingSession& session);

// "stroke_active" with "Finish the current contact before " and `what`.
Status refuse_during_contact(const PaintingSession& session, std::string_view what);

// The contact flag of plans: the session is not contact idle.
bool contact_active_flag(const PaintingSession& session);

}  // namespace tavelu::application
