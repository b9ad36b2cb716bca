#pragma once
// The Tools tab: one square button per toolbox entry, highlighted while its
// tool or mode is in use, with the title, shortcut and hold keys as its
// tooltip; a click switches the mode or the tool.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/panels/tools/tool_glyphs.h"
#include "desktop/panels/tools/toolbox_entries.h"

namespace tavelu::desktop {

struct App;

// The corner radius rounded, within 0..255.
int toolbox_corner_radius(float corner_radius);

// The glyph's square, centred on the button.
GlyphRect toolbox_glyph_square(GlyphPoint button_min, float button_size, float item_spacing, float icon_size);

// What a click on an entry does: run a "toolbox.mode." action, or recall
// the tool by its id.
struct ToolboxClick {
  std::optional<std::string> action;
  std::optional<std::string> recall;
  bool operator==(const ToolboxClick&) const = default;
};
ToolboxClick toolbox_click(std::string_view id);

struct ToolboxTooltip {
  std::string title;
  std::optional<std::string> plugin;
  // Joined key texts; empty when nothing is bound.
  std::string keys;
  std::string hold_title;
  std::string hold_keys;
};
ToolboxTooltip toolbox_tooltip(const App& app, const ToolboxEntry& entry);

// Entries whose id is in hidden_tools take no cell.
std::vector<const ToolboxEntry*> visible_toolbox_entries(const std::vector<ToolboxEntry>& entries,
                                                         const std::vector<std::string>& hidden);

// In a row (one line, left to right) or a column; `marks_outside` when the
// strip leaves room past its ends for the marks of tools out of sight.
void show_toolbox_grid(const std::vector<ToolboxEntry>& entries, float button_size, bool row, App& app,
                       bool marks_outside = false);

// How much of a strip of `count` buttons, `button` long with `spacing`
// between them, a space `available` long shows: all of it when every
// button fits, else as many whole buttons as fit (at least one); a space
// shorter than one button is shown whole.
float whole_button_extent(float available, float button, float spacing, std::size_t count);

// Where a scroll by whole steps (a button and its spacing, a line of
// controls) goes: `wheel` notches (positive up) move at least one step
// each way, and a scroll between steps (a dragged bar, an item scrolled
// into view) settles on the nearest, within 0..`scroll_max`.
float whole_step_scroll(float scroll, float wheel, float step, float scroll_max);

// Where the strip lies along a tab `available` long: all of it while every
// button fits; else, `mark_room` / 2 in from its start, as many whole
// buttons as leave `mark_room` in all, so that the marks of tools out of
// sight lie off the buttons, past either end; a space too short for that
// shows what whole_button_extent shows, from its start.
struct ToolboxStripSpan {
  float offset = 0;
  float extent = 0;
  bool operator==(const ToolboxStripSpan&) const = default;
};
ToolboxStripSpan toolbox_strip_span(float available, float button, float spacing, std::size_t count);

// The Tools tab body: the grid as a row in a wide tab, else a column,
// showing whole buttons only.
void show_tools_tab(App& app);

}  // namespace tavelu::desktop
