/*
 * Works out placement, least size, titles, owner and banner wording for floating windows from the
 * arguments alone, keeping no state. When a window is opened and on later turns, the caller takes
 * the placement and grows it to the least size for the group's tabs; ownership is worked out
 * afterwards, once it is known which window shows the canvas.
 */
#include "desktop/windows/native/native_window_rules.h"

#include <algorithm>
#include <cmath>

#include "i18n/labels.h"
#include "i18n/tr.h"

namespace tavelu::desktop {

namespace {

constexpr DockPoint unplaced_position{80, 80};
constexpr DockPoint unplaced_size{640, 460};
constexpr DockPoint canvas_minimum{260, 220};
constexpr DockPoint panel_minimum{180, 100};
constexpr float toolbox_minimum_width = 180;

// One NaN or infinite coordinate rejects the whole rectangle, since the size is a difference of
// corners.
bool finite(const DockRect& rect) {
  return std::isfinite(rect.min.x) && std::isfinite(rect.min.y) && std::isfinite(rect.max.x) &&
         std::isfinite(rect.max.y);
}

bool holds(const std::vector<PanelTab>& tabs, PanelKind kind) {
  return std::any_of(tabs.begin(), tabs.end(), [kind](const PanelTab& tab) { return tab.kind == kind; });
}

}  // namespace

DockRect floating_window_placement(const FloatingWindowState& state) {
  const bool seen = state.screen_rect && finite(*state.screen_rect);
  const DockPoint position = state.next_position ? *state.next_position
                             : seen              ? state.screen_rect->min
                                                 : unplaced_position;
  // With next_position (300, 200), no next_size and a last rectangle of (80, 80) to (720, 540),
  // the size stays 640 × 460 and the result ends at (940, 660).
  const DockPoint size = state.next_size ? *state.next_size
                         : seen ? DockPoint{state.screen_rect->max.x - state.screen_rect->min.x,
                                            state.screen_rect->max.y - state.screen_rect->min.y}
                                : unplaced_size;
  return DockRect{position, DockPoint{position.x + size.x, position.y + size.y}};
}

std::string floating_group_title(const std::vector<PanelTab>& tabs, const PanelTable& panels) {
  if (tabs.size() == 1) {
    const std::optional<std::string> id = panel_id_of_tab(panels, tabs.front());
    // end() stands for both a tab without an id and an id that is not registered.
    const auto found = id ? panels.find(*id) : panels.end();
    if (found == panels.end()) return "TaVeLu";
    return i18n::translate_string(found->second.title);
  }
  if (tabs.empty()) return "TaVeLu";
  return std::string(i18n::tr("Panel Group").str()) + " \u00b7 " + std::to_string(tabs.size());
}

std::string floating_window_title(const std::string& group_title) { return "TaVeLu \u2014 " + group_title; }

DockPoint floating_window_minimum(const std::vector<PanelTab>& tabs, const configuration::Appearance& a) {
  // Tested first, so a group holding both canvas and tools gets the canvas minimum.
  if (holds(tabs, PanelKind::canvas)) return canvas_minimum;
  if (holds(tabs, PanelKind::tools) || holds(tabs, PanelKind::tool_options))
    return DockPoint{toolbox_minimum_width,
                     2 * (a.outer_padding + a.panel_padding) + a.tab_height + a.control_height + 8};
  return panel_minimum;
}

std::size_t floating_window_owner(std::size_t surface, std::optional<std::size_t> canvas) {
  // The equality test keeps the canvas window from owning itself: with the canvas on 3, surface 3
  // yields 0 and surface 5 yields 3.
  if (!canvas || *canvas == surface) return 0;
  return *canvas;
}

// Returns the untranslated key; draw_drop_banner translates it.
const char* drop_banner_action(std::string_view zone) {
  if (zone == "dock_top") return tr_key("Dock Group Top");
  if (zone == "dock_right") return tr_key("Dock Group Right");
  if (zone == "dock_bottom") return tr_key("Dock Group Bottom");
  if (zone == "dock_left") return tr_key("Dock Group Left");
  return tr_key("Merge Panel Group as Tabs");
}

}  // namespace tavelu::desktop
