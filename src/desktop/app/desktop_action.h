#pragma once
// The desktop's own road to the executor: an action run at once on the GUI
// thread as a desktop call, the canvas gestures forgotten when the action
// changed the contact under them, the interface's copies refreshed after it
// succeeds, and a failure written to the status line as its code and
// message (the brush copy then keeps the user's values, the contact flags
// and a texture of the wrong size follow the session all the same).

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/json/json.h"

namespace tavelu::desktop {

struct App;

// Whether the action succeeded.
bool run_desktop_action(App& app, std::string_view action, json::Value args,
                        std::optional<std::uint64_t> expected_revision = std::nullopt);

// What the interface copies of the session after any action: the tool, the
// brush and view, the contact flags; a texture of another size than the
// document's is released.
void refresh_ui_after_action(App& app);

}  // namespace tavelu::desktop
