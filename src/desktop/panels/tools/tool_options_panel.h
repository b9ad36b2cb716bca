#pragma once
// The Tool Options tab: a header for the active toolbox entry, then the
// option set of the toolbox mode (brush size, opacity and stabilizer; the
// fill options; the movement options; the selection combine modes, the
// wand's sampling and the selection actions).

#include <optional>
#include <string>
#include <string_view>

#include "desktop/panels/tools/toolbox_entries.h"

namespace tavelu::desktop {

struct App;

struct ToolOptionsTitle {
  std::string title;
  std::optional<std::string> plugin;
  bool operator==(const ToolOptionsTitle&) const = default;
};

// In paint mode a preset tool other than the entry names the header,
// without a trailing " Preset"; otherwise the entry's own title.
ToolOptionsTitle tool_options_title(const ToolboxEntry& entry, ToolboxMode mode, std::string_view active_tool,
                                    const plugins::PluginRegistry& registry);

// The translated label, then a drag value of fraction × 100 in 0..100 with
// "%"; an edit stores value / 100. Whether it changed.
class OptionRow;
bool percent_drag_row(OptionRow& row, const char* label, float& fraction);

void show_tool_options_panel(const ToolboxEntry* active, std::uint32_t hint_colour, std::uint32_t icon_colour,
                             App& app);

// The Tool Options tab body: the active entry of the ordered list.
void show_tool_options_tab(App& app);

}  // namespace tavelu::desktop
