#pragma once
// The inspector of the group the Layers panel has active: the painting
// layer, the name, visibility, opacity, compositing and blend mode, and
// the group actions. Its property changes become one "group.set".

#include <cstdint>
#include <vector>

#include "common/action.h"

namespace tavelu::desktop {

struct App;

// True when the layer inspector is to be drawn instead in this frame.
bool show_group_inspector(App& app, std::vector<Action>& requests, std::uint64_t group_id);

// "Painting Layer: <name>" of the inspectors' headers.
void show_painting_layer_header(App& app, const char* title);

}  // namespace tavelu::desktop
