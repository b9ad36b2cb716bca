#pragma once
// Whether something owns the canvas, so the brush and view copies must not
// be pushed: the facts gathered from the App, and the pure predicate over
// them, tested without a window.

#include <cstdint>
#include <string_view>

#include "configuration/command_table.h"

namespace tavelu::desktop {

struct App;

struct CanvasHoldFacts {
  bool liquify_open = false;
  bool brush_resync_pending = false;
  bool palette_open = false;
  // Tab toggles it; off, the palette holds the canvas.
  bool palette_listing = false;
  // An action window: a colour draft or a Run Command form.
  bool draft_open = false;
  // Its action's access byte; 3 when it has none.
  std::uint8_t draft_access = 3;
  bool free_transform_open = false;
  bool free_transform_owner_mode = false;
  // A queued desktop command holds it.
  bool queued_command_holds = false;
};

constexpr bool canvas_held(const CanvasHoldFacts& facts) {
  return facts.liquify_open || facts.brush_resync_pending || (facts.palette_open && !facts.palette_listing) ||
         (facts.draft_open && facts.draft_access != 2) ||
         (facts.free_transform_open && facts.free_transform_owner_mode) || facts.queued_command_holds;
}

CanvasHoldFacts canvas_hold_facts(const App& app);
// The effective pixel access of a registered action (0 none, 1 pixels, 2
// geometry); 3 for an id the registry does not list.
std::uint8_t registered_action_access(const App& app, std::string_view action);
bool canvas_held(const App& app);

// While this command waits in the queue, it holds the canvas.
bool command_holds_canvas(const App& app, configuration::DesktopCommand command);
// A nudge holds it when it would move more than one unlinked layer, or
// cannot tell.
bool movement_holds_canvas(const App& app);

}  // namespace tavelu::desktop
