/*
 * Runs the frame's windows in a fixed order, after opening the replay window if a queued request
 * asks for it. Requests are handled first, so the replay step later in the same frame already
 * finds the window opened.
 */
#include "desktop/windows/replay/frame_windows.h"

#include <deque>

#include "application/session/painting_session.h"
#include "desktop/app/app.h"
#include "desktop/windows/color_drafts/color_draft_window.h"
#include "desktop/windows/merge_review/merge_review.h"
#include "desktop/windows/palette/palette_window.h"
#include "desktop/windows/replay/replay_window.h"
#include "desktop/windows/run_command/run_command_window.h"
#include "desktop/windows/settings/settings_window.h"

namespace tavelu::desktop {

void take_replay_open_requests(App& app) {
  application::PresentationQueue& effects = app.session().ui_effects;
  if (effects.size() == 0) return;
  // The queue is emptied into a local list before the loop, so requests pushed back below are not
  // met again in this pass. They keep their order among themselves.
  std::deque<json::Value> requests = effects.take_all();
  for (json::Value& request : requests) {
    if (request.is_object() && request.value("id", json::Value()) == "replay.open") {
      open_replay_window(app);
    } else {
      effects.push_unbounded(std::move(request));
    }
  }
}

// Escape goes to one window at most; with none named, each comparison is false.
void show_frame_windows(App& app, std::optional<EscapeWindow> escape) {
  take_replay_open_requests(app);
  run_settings_window(app, escape == EscapeWindow::settings);
  show_color_draft_window(app, escape == EscapeWindow::color_draft);
  show_run_command_window(app, escape == EscapeWindow::run_command);
  show_replay_window(app);
  run_merge_review_window(app);
  show_command_palette_window(app, escape == EscapeWindow::palette);
}

}  // namespace tavelu::desktop
