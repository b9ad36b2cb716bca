#pragma once
// A soft shadow under a rounded rectangle: the colour fades out over `blur`
// points around the edge, half inside and half outside it.

#include <imgui.h>

#include "ui/dock/colour.h"
#include "ui/dock/dock_tree.h"

namespace tavelu::ui::dock {

void draw_soft_shadow(ImDrawList& painter, const Rect& rect, float rounding, Rgba colour, float blur);

}  // namespace tavelu::ui::dock
