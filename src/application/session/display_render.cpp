/*
 * Answers whether the display is current: a stored render error is reported first, then damage
 * still waiting, otherwise success.
 */
#include "application/session/display_render.h"

namespace tavelu::application {

Result<void, std::string> render_pending_display(engine::Document& document) {
  if (document.display.render_error) return fail(*document.display.render_error);
  if (document.display.pending_render.count != 0) return fail(std::string("Display rendering is not available yet"));
  return {};
}

}  // namespace tavelu::application
