/*
 * Runs one action on the painting session, brings the interface's brush copy up to date and shows
 * a failure on the status line.
 */
#include "desktop/app/desktop_action.h"

#include <string>
#include <utility>

#include "application/session/executor.h"
#include "desktop/app/app.h"

namespace tavelu::desktop {

bool run_desktop_action(App& app, std::string_view action, json::Value args,
                        std::optional<std::uint64_t> expected_revision) {
  auto result = application::execute_action(app.session(), Action{std::string(action), std::move(args), expected_revision},
                                            true);
  // Comes before the result check, so the mirror is synced after a failed action too.
  refresh_ui_after_action(app);
  if (!result.ok()) {
    app.status_text = action_error_text(result.error());
    return false;
  }
  return true;
}

void refresh_ui_after_action(App& app) { sync_brush_mirror(app); }

}  // namespace tavelu::desktop
