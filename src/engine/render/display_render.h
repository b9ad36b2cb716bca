#pragma once
// Bringing the display composite up to date with the pending damage: on the
// processor for a plain stack of normal layers, else through the compositor
// backend with the document's compiled steps, masks and adjustment tables.

namespace tavelu::engine {

struct Document;

// Recomposites the pending damage and offers what was redone for upload.
// A failure is kept as the render error; while it is set the next render
// redoes the whole canvas.
void render_display_damage(Document& document);

}  // namespace tavelu::engine
