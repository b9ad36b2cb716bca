#pragma once
// The presentation requests that actions leave for the desktop, performed
// once per frame: after the pen samples are drained, before the desktop
// commands run. Requests that actions queue meanwhile wait for the next
// frame.

#include <string_view>

#include "common/json/json.h"

namespace tavelu::desktop {

struct App;

// Takes the whole queue and performs each request, oldest first.
void handle_desktop_requests(App& app);

// One request; unknown or malformed ones are dropped without effect.
void handle_desktop_request(App& app, const json::Value& request);

}  // namespace tavelu::desktop
