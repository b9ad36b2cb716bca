#pragma once
// The window requests that actions queue, performed on the App once per
// frame: `window.command` (its outcome in "windows.result"), `window.layout`
// (a layout snapshot applied) and `window.drop` (a floating group docked,
// its outcome in "windows.drop").

#include <string_view>

#include "common/json/json.h"
#include "common/text_key.h"

namespace tavelu::desktop {

struct App;

inline constexpr std::string_view windows_drop_state = "windows.drop";
inline constexpr std::string_view invalid_window_layout = tr_key("Invalid window layout");

// Before the layout changes under the pointer: the brush adjust drag and
// the symmetry placement cancelled, the canvas contact ended, the pen
// contact, hover and mouse flags cleared, and every window's pen reports
// waiting for the canvas discarded.
void reset_window_interaction(App& app);

void perform_window_command(App& app, const json::Value& request);
void apply_window_layout(App& app, const json::Value& request);
void drop_window_group(App& app, const json::Value& request);

}  // namespace tavelu::desktop
