#pragma once
// A click-sensing area placed at a given rectangle of the current window,
// with what ImGui's buttons do not report: a double click at the release
// that ends it (so the click of the second press comes first), the frame a
// drag starts, and secondary clicks. GUI thread, inside a frame.

#include <imgui.h>

#include "ui/dock/dock_tree.h"

namespace tavelu::ui::dock {

struct ButtonClicks {
  bool hovered = false;
  bool held = false;
  // A primary click released over the area, or a keyboard activation.
  bool clicked = false;
  // `clicked`, ending the second press of a double click.
  bool double_clicked = false;
  // Released with the secondary button over the area.
  bool secondary_clicked = false;
  // Held past the drag threshold: `drag_started` only in the first frame.
  bool dragging = false;
  bool drag_started = false;
};

// The area's interaction in this frame; the id must be unique in the frame.
ButtonClicks button_clicks(ImGuiID id, const Rect& rect);

// `seconds` of contiguous hovering have passed over the last item.
bool hovered_for(float seconds);

// A tooltip of lines shown after the pointer rested on the last item.
void delayed_tooltip(const char* text);

}  // namespace tavelu::ui::dock
