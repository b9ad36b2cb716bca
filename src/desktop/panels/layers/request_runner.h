#pragma once
// The end of the Layers panel's frame: the requests its sections queued,
// run in order through the desktop's runners; the first failure drops the
// rest. Renames wait as name drafts while the canvas is busy, and during an
// open pen contact only the first request runs.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/action.h"

namespace tavelu::desktop {

struct App;

// What the run reads of the application besides the session.
struct PanelRunFacts {
  // The session's contact slot or its recording slot is occupied.
  bool contact_open = false;
  // A desktop draft window holds the canvas (panel_busy.h).
  bool canvas_held = false;
  // One of the canvas's pointer flags is set.
  bool pointer_activity = false;
  // A tool or command entry its shortcut queued can run now.
  bool held_shortcuts = false;
  // canvas_interaction_active (panel_busy.h).
  bool interaction_active = false;
  // Free Transform on an owner set: the brush re-read waits for it too.
  bool owner_transform_live = false;
  // The toolbar works on a captured selection.
  bool captured_selection = false;
  bool adjustment_active = false;
};

// The facts as the application holds them at the end of the panel's frame.
PanelRunFacts panel_run_facts(const App& app);

// A typed layer name kept while its rename could not run.
struct LayerNameDraft {
  std::string text;
  // The layer's name when the draft began; the draft is stale once the
  // name changed by other means.
  std::optional<std::string> baseline;
};

// Runs `requests` (the frame's list, consumed).
void run_layers_panel_requests(App& app, std::vector<Action> requests, const PanelRunFacts& facts);

}  // namespace tavelu::desktop
