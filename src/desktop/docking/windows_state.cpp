/*
 * Reports where each registered panel sits in the dock layout and publishes that list together
 * with the window diagnostics. For each panel it finds the tab in the layout, reads the leaf that
 * holds it, then uses the leaf's active tab to look up the bar and the surface index to look up
 * the native window. Values that cannot be given, such as non-finite numbers or a missing window,
 * become null.
 */
#include "desktop/docking/windows_state.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "desktop/docking/tree_edits.h"

namespace tavelu::desktop {

namespace {

// A 32-bit value as a JSON number, null when not finite.
json::Value number(float value) { return std::isfinite(value) ? json::Value(static_cast<double>(value)) : json::Value(nullptr); }

json::Value corners(const DockRect& rect) {
  return json::Value{{"min", {{"x", number(rect.min.x)}, {"y", number(rect.min.y)}}},
                     {"max", {{"x", number(rect.max.x)}, {"y", number(rect.max.y)}}}};
}

// Position and size instead of two corners: min (10, 20) and max (110, 70) give x 10, y 20, width
// 100, height 50.
json::Value extent(const DockRect& rect) {
  return json::Value{{"x", number(rect.min.x)},
                     {"y", number(rect.min.y)},
                     {"width", number(rect.max.x - rect.min.x)},
                     {"height", number(rect.max.y - rect.min.y)}};
}

// Only a rectangle that has been laid out has bounds.
json::Value leaf_bounds(const DockRect& rect) {
  const bool finite = std::isfinite(rect.min.x) && std::isfinite(rect.min.y) && std::isfinite(rect.max.x) &&
                      std::isfinite(rect.max.y);
  // An empty or inverted rectangle gives null as well, so a width or height of 0 is never reported
  // as bounds.
  if (!finite || !(rect.max.x - rect.min.x > 0.0f) || !(rect.max.y - rect.min.y > 0.0f)) return nullptr;
  return extent(rect);
}

json::Value handle_or_null(const std::optional<std::uint64_t>& handle) {
  return handle ? json::Value(*handle) : json::Value(nullptr);
}

// Keeps only the low 16 bits as at least four hex digits: 0x2A gives "002A" and 0x12345 gives
// "2345". Ids that differ only in higher bits therefore share a text. Four digits and the
// terminator fit the 8-character buffer.
std::string viewport_text(std::uint64_t viewport_id) {
  std::array<char, 8> text{};
  std::snprintf(text.data(), text.size(), "%04X", static_cast<unsigned>(viewport_id & 0xFFFFu));
  return std::string(text.data());
}

json::Value native_window(const NativeWindowReport& window) {
  return json::Value{
      {"viewport", viewport_text(window.viewport_id)},
      {"hwnd", handle_or_null(window.window_handle)},
      {"owner", handle_or_null(window.owner_handle)},
      {"focused", window.focused},
      {"maximized", window.maximized},
      {"minimized", window.minimized},
      {"pixels_per_point", number(window.pixels_per_point)},
      {"image_rect", window.image_rect ? corners(*window.image_rect) : json::Value(nullptr)},
      {"bounds", extent(window.outer_rect)},
  };
}

// The ids of registered panels showing the tabs, in order; tabs of panels
// no longer registered are left out.
void append_panel_ids(json::Value& ids, const PanelTable& panels, const std::vector<PanelTab>& tabs) {
  // Because tabs can be skipped, a position in the ids is not a tab index: tabs a, an unregistered
  // one and b give only a and b.
  for (const PanelTab& tab : tabs)
    if (auto id = panel_id_of_tab(panels, tab)) ids.push_back(std::move(*id));
}

json::Value header(const GroupChrome& chrome) {
  return json::Value{{"bar", corners(chrome.bar)},
                     {"grip", corners(chrome.grip)},
                     {"tabs", corners(chrome.tabs)},
                     {"maximize", corners(chrome.maximize)},
                     {"close", corners(chrome.close)}};
}

}  // namespace

// The entry starts as that of a closed panel with every key present, so readers find the same keys
// whether or not it is open.
json::Value describe_panel_window(const WindowsStateSources& sources, const plugins::PanelDefinition& definition) {
  json::Value entry{{"id", definition.id},           {"open", false},   {"active", false},
                    {"floating", false},             {"bounds", nullptr}, {"native", nullptr},
                    {"group", json::Value::array()}, {"header", nullptr}, {"tabs", json::Value::array()}};
  // A panel whose tab occurs more than once is reported at the first place only.
  const auto found = find_tab(sources.layout, panel_tab_for_definition(definition));
  if (!found) return entry;
  // The location was just found in this same layout, so it names a leaf and the pointer can be
  // followed without a check.
  const DockLeaf& leaf = *leaf_at(sources.layout, found->surface, found->node);

  entry["open"] = true;
  entry["active"] = leaf.active == found->tab;
  entry["floating"] = found->surface != 0;
  entry["bounds"] = leaf_bounds(leaf.rect);
  append_panel_ids(entry["tabs"], sources.panels, leaf.tabs);
  // On the main surface the group is the panel's own leaf; on a floating one it is the whole
  // surface. With floating leaves (a, b) and (c), panel a has tabs a, b and group a, b, c. The
  // copy relies on "tabs" being filled already.
  if (found->surface == 0)
    entry["group"] = entry["tabs"];
  else
    append_panel_ids(entry["group"], sources.panels, surface_tabs(*surface_tree(sources.layout, found->surface)));
  // The active index may lie past the last tab, so it is checked before use. Bars are keyed by the
  // shown tab, so panels sharing a leaf get the same header, even those not active.
  if (leaf.active < leaf.tabs.size()) {
    const auto chrome = sources.chrome.find(leaf.tabs[leaf.active]);
    if (chrome != sources.chrome.end()) entry["header"] = header(chrome->second);
  }
  const auto window = sources.native_windows.find(found->surface);
  if (window != sources.native_windows.end()) entry["native"] = native_window(window->second);
  return entry;
}

json::Value windows_actual_value(const WindowsStateSources& sources) {
  json::Value entries = json::Value::array();
  for (const auto& [id, definition] : sources.panels) entries.push_back(describe_panel_window(sources, definition));
  return entries;
}

void publish_windows_actual(application::PaintingSession& session, const WindowsStateSources& windows,
                            const WindowDiagnosticsSources& diagnostics) {
  // Assigning through the key adds the entry on the first publication and replaces it afterwards.
  session.state_entries[std::string(windows_actual_state)] = windows_actual_value(windows);
  publish_window_diagnostics(session, diagnostics);
}

bool is_window_layout_request(const json::Value& value) {
  if (!value.is_object()) return false;
  const auto id = value.find("id");
  return id != value.end() && id->is_string() && id->get_ref<const std::string&>() == "window.layout";
}

}  // namespace tavelu::desktop
