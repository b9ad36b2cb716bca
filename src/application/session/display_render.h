#pragma once
// The display composite as the session's readers need it: current, or the
// reason it cannot be.
//
// Stands in for the engine's renderer of damaged rectangles until it lands:
// a display with damage still to render is reported as not current.

#include <string>

#include "common/result.h"
#include "engine/document/document.h"

namespace tavelu::application {

// Renders the pending display damage; fails with the render-error text.
Result<void, std::string> render_pending_display(engine::Document& document);

}  // namespace tavelu::application
