#pragma once
// The Tools strip as it scrolls: a drag with the primary button moves it
// (and then clicks no button), the wheel turns it along its length, and a
// fade with a chevron marks an end beyond which tools are out of sight.

#include <imgui.h>

namespace tavelu::desktop {

struct App;

// Which ends of the strip hide tools, from its scroll and scroll limit.
struct HiddenToolEdges {
  bool before = false;
  bool after = false;
  bool operator==(const HiddenToolEdges&) const = default;
};
HiddenToolEdges hidden_tool_edges(float scroll, float scroll_max);

// A press over the strip, and whether its drag has begun to scroll.
struct ToolboxStripDrag {
  bool pressed = false;
  bool scrolling = false;
  float pointer = 0;
  float scroll = 0;
};
// Along the strip: the scroll a held drag asks for, once the pointer went
// `threshold` from where it pressed (and from then on, back and forth).
float toolbox_strip_drag_scroll(ToolboxStripDrag& drag, float pointer, float threshold);

// The room a mark of tools out of sight takes past both ends of a strip.
inline constexpr float toolbox_mark_room = 16;

// Inside the strip's scrolling region, after its buttons (`row` true for a
// wide tab, which scrolls sideways). With `marks_outside` the region left
// room past both ends and the marks lie there, off the buttons; else a fade
// and the mark lie over the end they mark.
void keep_toolbox_strip(App& app, bool row, float button_size, bool marks_outside = false);

}  // namespace tavelu::desktop
