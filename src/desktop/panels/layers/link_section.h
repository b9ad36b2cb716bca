#pragma once
// The Link and Unlink buttons under the layer actions, and the notice of
// the active layer's link; only while a layer is inspected.

#include <vector>

#include "common/action.h"

namespace tavelu::desktop {

struct App;

void show_link_section(App& app, std::vector<Action>& requests);

}  // namespace tavelu::desktop
