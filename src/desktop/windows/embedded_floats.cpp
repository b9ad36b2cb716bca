/*
 * Draws floating dock surfaces as ImGui windows inside the main window and stores their new
 * rectangles and trees in the layout. Stored rectangles are in desktop points while ImGui here
 * works in the main window's points, so the frame origin is subtracted before drawing and added
 * back afterwards. In each frame show_embedded_floats first settles which float is being dragged,
 * then draws, and only after the drawing loop removes emptied surfaces and adds torn-out ones.
 * embedded_float_bounds serves the stored rectangles to the hit tests of group drops.
 */
#include "desktop/windows/embedded_floats.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "desktop/app/app.h"
#include "desktop/docking/dock_hosts.h"
#include "desktop/docking/dock_services.h"
#include "desktop/docking/tree_edits.h"
#include "desktop/windows/float_placement.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

namespace {

// A window read from a file with neither a rectangle nor a requested size.
constexpr DockPoint unsized_float_size{640, 460};

bool finite(const DockRect& rect) {
  return std::isfinite(rect.min.x) && std::isfinite(rect.min.y) && std::isfinite(rect.max.x) &&
         std::isfinite(rect.max.y);
}

// The main window's outer frame in screen points.
DockPoint frame_origin(const App& app) {
  const windowing::NativeWindow& window = app.environment.main_window;
  // A scale of zero or less counts as 1 to keep the division valid. A frame at x 300 with scale
  // 1.5 starts at point 200.
  const float scale = window.content_scale() > 0 ? window.content_scale() : 1.0f;
  const windowing::ScreenRect frame = window.frame();
  return DockPoint{static_cast<float>(frame.x) / scale, static_cast<float>(frame.y) / scale};
}

// A floating group whose tabs are all in one leaf.
bool single_leaf(const DockTree& tree) {
  return std::count_if(tree.nodes.begin(), tree.nodes.end(), [](const DockNode& node) { return leaf_of(node); }) == 1;
}

}  // namespace

bool drawn_inside_main_window(const App& app, std::size_t surface) {
  return !app.dock.native.enabled || app.dock.native.refused.contains(surface);
}

DockRect embedded_float_rect(const FloatingWindowState& state, DockPoint origin, DockRect area, DockPoint frame) {
  // A stored rectangle with a NaN or infinite corner counts as never seen, so it cannot spread
  // into the window's position.
  const bool seen = state.screen_rect && finite(*state.screen_rect);
  // Position and size are chosen apart: a request for a position alone keeps the last seen size.
  DockPoint position = state.next_position ? *state.next_position
                       : seen              ? state.screen_rect->min
                                           : default_float_position(origin, area.min);
  DockPoint size = state.next_size ? *state.next_size
                   : seen ? DockPoint{state.screen_rect->max.x - state.screen_rect->min.x,
                                      state.screen_rect->max.y - state.screen_rect->min.y}
                          : unsized_float_size;
  // From here on the position is in the main window's points, the same as `area`, which the
  // fitting below depends on.
  position = DockPoint{position.x - origin.x, position.y - origin.y};
  // Shrinks the side first, then moves the start. In an area from 0 to 1000 with 10 to spare, a
  // side of 300 at 900 moves to 690, and a side of 1200 becomes 990 at 0. The far edge wins when
  // both cannot hold: an area only 40 wide keeps a side of 48 and starts it at -18.
  const auto fit = [](float wanted, float from, float to, float spare, float& at) {
    const float side = std::min(wanted, std::max(to - from - spare, embedded_float_min_side));
    at = std::min(to - side - spare, std::max(from, at));
    return side;
  };
  size.x = fit(size.x, area.min.x, area.max.x, frame.x, position.x);
  size.y = fit(size.y, area.min.y, area.max.y, frame.y, position.y);
  return DockRect{position, DockPoint{position.x + size.x, position.y + size.y}};
}

FloatPlacementSettings float_placement_settings(const App& app) {
  const configuration::Appearance& ui = app.settings.ui;
  DockPoint work_min{0, 0};
  // ImGui::GetMainViewport needs a current context; without one the work area is taken to start at
  // zero.
  if (ImGui::GetCurrentContext() != nullptr) {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    work_min = DockPoint{viewport->WorkPos.x, viewport->WorkPos.y};
  }
  // Inside the padding, below the caption strip.
  work_min.x += ui.outer_padding;
  work_min.y += ui.title_height + 2 * ui.outer_padding;
  return FloatPlacementSettings{ui.panel_padding, ui.control_height, ui.item_spacing, ui.toolbox_width,
                                ui.toolbox_height, default_float_position(frame_origin(app), work_min)};
}

std::optional<DockRect> embedded_float_bounds(const App& app, std::size_t surface) {
  if (surface == 0 || surface >= app.dock.layout.surfaces.size() || !drawn_inside_main_window(app, surface))
    return std::nullopt;
  const auto* window = std::get_if<WindowSurface>(&app.dock.layout.surfaces[surface]);
  if (window == nullptr || !window->window.screen_rect || !finite(*window->window.screen_rect)) return std::nullopt;
  const DockPoint origin = frame_origin(app);
  // This is the rectangle stored after the last draw, so a position requested since then does not
  // show here yet.
  const DockRect& rect = *window->window.screen_rect;
  return DockRect{{rect.min.x - origin.x, rect.min.y - origin.y}, {rect.max.x - origin.x, rect.max.y - origin.y}};
}

void show_embedded_floats(App& app, DockServices& services) {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const DockRect area{{viewport->WorkPos.x, viewport->WorkPos.y},
                      {viewport->WorkPos.x + viewport->WorkSize.x, viewport->WorkPos.y + viewport->WorkSize.y}};
  const ImGuiStyle& style = ImGui::GetStyle();
  // Padding and border count on both sides: padding 8 with border 1 leaves 18 to spare.
  const DockPoint frame{2 * style.WindowPadding.x + 2 * style.WindowBorderSize,
                        2 * style.WindowPadding.y + 2 * style.WindowBorderSize};
  const DockPoint origin = frame_origin(app);
  // A float made by a drag follows the pointer until the button is let go.
  std::optional<std::size_t> dragged_surface;
  bool dragged_elsewhere = false;
  // The drag is remembered by tab and its surface looked up anew each frame, so it survives a
  // change of surface index. A released button, a tab that is gone or one now in the main window
  // leaves both flags unset, which ends the drag below.
  if (app.dock.dragged_window && ImGui::IsMouseDown(ImGuiMouseButton_Left))
    if (const auto found = find_tab(app.dock.layout, *app.dock.dragged_window); found && found->surface != 0) {
      // A float in a window of its own is moved by that window.
      if (drawn_inside_main_window(app, found->surface))
        dragged_surface = found->surface;
      else
        dragged_elsewhere = true;
    }
  if (!dragged_surface && !dragged_elsewhere) {
    app.dock.dragged_window.reset();
    // Clearing the grab together with the window makes the next drag measure its own offset.
    app.dock.dragged_grab.reset();
  }
  const ImVec2 pointer = ImGui::GetIO().MousePos;
  std::vector<WindowSurface> ejected;
  bool changed = false;
  for (std::size_t surface = 1; surface < app.dock.layout.surfaces.size(); ++surface) {
    auto* window = std::get_if<WindowSurface>(&app.dock.layout.surfaces[surface]);
    if (window == nullptr || !drawn_inside_main_window(app, surface)) continue;
    FloatingWindowState& state = window->window;
    const bool placed = state.is_new || state.next_position || state.next_size;
    const DockRect rect = embedded_float_rect(state, origin, area, frame);
    // A new or requested rectangle is forced once. Otherwise it applies only when the window
    // appears, since forcing it every frame would stop the user from moving or resizing the float.
    const ImGuiCond when = placed ? ImGuiCond_Always : ImGuiCond_Appearing;
    if (surface == dragged_surface) {
      // The offset is taken once, from where the window would have been drawn, so it does not jump
      // to the pointer. A pointer at (300, 200) over a window at (280, 190) grabs (20, 10); moving
      // to (350, 220) puts the window at (330, 210).
      if (!app.dock.dragged_grab) app.dock.dragged_grab = DockPoint{pointer.x - rect.min.x, pointer.y - rect.min.y};
      ImGui::SetNextWindowPos(ImVec2(pointer.x - app.dock.dragged_grab->x, pointer.y - app.dock.dragged_grab->y));
    } else {
      ImGui::SetNextWindowPos(ImVec2(rect.min.x, rect.min.y), when);
    }
    ImGui::SetNextWindowSize(ImVec2(rect.max.x - rect.min.x, rect.max.y - rect.min.y), when);
    ImGui::SetNextWindowSizeConstraints(ImVec2(embedded_float_min_side, embedded_float_min_side), ImVec2(FLT_MAX, FLT_MAX));
    // ImGui knows the window by this name, so a surface whose index changes counts as a newly
    // appearing window and takes its stored rectangle again.
    const std::string name = "##tavelu-float-" + std::to_string(surface);
    const bool shown = ImGui::Begin(name.c_str(), nullptr,
                                    ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoCollapse |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollbar |
                                        ImGuiWindowFlags_NoScrollWithMouse);
    // Both calls report on the current window, so they have to stay between Begin and End.
    const ImVec2 at = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    if (shown) {
      // The dock area edits a scratch layout with this float's tree as its main surface. Tabs torn
      // out land in the scratch layout, so app.dock.layout.surfaces does not grow while `window`
      // and `state` refer into it.
      DockLayout per_window;
      per_window.surfaces.emplace_back(MainSurface{window->tree});
      per_window.translations = app.dock.layout.translations;
      const std::vector<PanelTab> tabs = surface_tabs(window->tree);
      DockAreaReport report = show_native_dock_area(
          services, NativeDockAreaInputs{per_window, surface, nullptr, single_leaf(window->tree), tabs});
      changed = changed || report.layout_changed;
      if (report.ejected_surface)
        if (auto* out = std::get_if<WindowSurface>(&per_window.surfaces[*report.ejected_surface]))
          ejected.push_back(std::move(*out));
      // The tree may come back without nodes; the pass after the loop closes such a window.
      if (const DockTree* tree = surface_tree(per_window, 0)) window->tree = *tree;
    }
    // ImGui requires End even when Begin returned false.
    ImGui::End();
    const DockRect seen{{origin.x + at.x, origin.y + at.y}, {origin.x + at.x + size.x, origin.y + at.y + size.y}};
    // The stored rectangle is still the previous one here, so a move or resize by the user shows
    // as a difference, and so does a rectangle not yet set.
    changed = changed || placed || state.screen_rect != seen;
    state.screen_rect = seen;
    // Requests are used up by one draw; left in place they would force the same rectangle in every
    // frame.
    state.next_position.reset();
    state.next_size.reset();
    state.is_new = false;
  }
  // Windows left without a group close; tabs torn out of one float alone.
  for (std::size_t surface = app.dock.layout.surfaces.size(); surface-- > 1;) {
    // Going from the last surface down keeps the indices still to be visited valid after a
    // removal, and the loop stops before the main surface.
    const auto* window = std::get_if<WindowSurface>(&app.dock.layout.surfaces[surface]);
    if (window != nullptr && window->tree.nodes.empty()) remove_window_surface(app.dock.layout, surface);
  }
  for (WindowSurface& window : ejected) {
    // An empty surface is added to get an index, then replaced whole, so the torn-out window keeps
    // the state the dock area gave it.
    const std::size_t surface = add_window_surface(app.dock.layout, {});
    std::get<WindowSurface>(app.dock.layout.surfaces[surface]) = std::move(window);
  }
  // The time moves only on a real change, so a float that just sits there does not make the layout
  // look edited.
  if (changed || !ejected.empty()) app.layout_watch.dock_snapshot_changed_at = app.clock().now();
}

}  // namespace tavelu::desktop
