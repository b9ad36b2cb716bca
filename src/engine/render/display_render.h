#pragma once
// Bringing the display composite up to date with the pending damage: on the
// processor for a plain stack of normal layers, else through the compositor
// backend with the document's compiled steps, masks and adjustment tables.

#include <cstdint>
#include <span>
#include <string>

#include "common/result.h"

namespace tavelu::engine {

struct Document;

// Recomposites the pending damage and offers what was redone for upload.
// A failure is kept as the render error; while it is set the next render
// redoes the whole canvas.
void render_display_damage(Document& document);

// The whole canvas as the display would show it, into `out` (width * height
// words); the display composite, its damage and render error stay as they
// are. Only the compositor's mask render storage may be prepared.
Result<void, std::string> render_canvas_into(Document& document, std::span<uint32_t> out);

}  // namespace tavelu::engine
