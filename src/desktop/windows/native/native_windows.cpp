#include "desktop/windows/native/native_windows.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "application/session/painting_session.h"
#include "desktop/actions/canvas_contact.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/app/update.h"
#include "desktop/commands/shortcut_dispatch.h"
#include "desktop/docking/dock_hosts.h"
#include "desktop/docking/dock_services.h"
#include "desktop/docking/tree_edits.h"
#include "desktop/frame/dock_hosting.h"
#include "desktop/frame/frame_body.h"
#include "desktop/frame/look.h"
#include "desktop/windows/capture_requests.h"
#include "desktop/windows/group_drops.h"
#include "desktop/windows/native/native_window_rules.h"
#include "i18n/labels.h"
#include "i18n/tr.h"
#include "ui/theme/palette.h"
#include "ui/theme/theme_style.h"
#include "windowing/frame_style.h"

namespace tavelu::desktop {

namespace {

// Between a floating window's edge and its panel.
constexpr float floating_margin = 0.0f;

float scale_of(const windowing::NativeWindow& window) {
  const float scale = window.content_scale();
  return scale > 0 && std::isfinite(scale) ? scale : 1.0f;
}

float main_scale(const App& app) { return scale_of(app.environment.main_window); }

// The rectangle grown, from its min corner, to at least `least`.
DockRect at_least(DockRect rect, DockPoint least) {
  rect.max.x = std::max(rect.max.x, rect.min.x + least.x);
  rect.max.y = std::max(rect.max.y, rect.min.y + least.y);
  return rect;
}

std::int32_t whole(float value) { return static_cast<std::int32_t>(std::lround(value)); }

// Positions are desktop points (the main window's scale), sizes the
// window's own points.
windowing::ScreenRect frame_for(DockRect rect, float desktop_scale, float window_scale) {
  return windowing::ScreenRect{whole(rect.min.x * desktop_scale), whole(rect.min.y * desktop_scale),
                               std::max(1, whole((rect.max.x - rect.min.x) * window_scale)),
                               std::max(1, whole((rect.max.y - rect.min.y) * window_scale))};
}

DockRect rect_of(windowing::ScreenRect frame, float desktop_scale, float window_scale) {
  const DockPoint at{static_cast<float>(frame.x) / desktop_scale, static_cast<float>(frame.y) / desktop_scale};
  return DockRect{at, DockPoint{at.x + static_cast<float>(frame.width) / window_scale,
                                at.y + static_cast<float>(frame.height) / window_scale}};
}

windowing::NativeWindow* window_of(App& app, const NativeFloat& entry) {
  return app.environment.windows.find_window(entry.handle);
}

// The floating surface whose window shows the canvas.
std::optional<std::size_t> canvas_window_surface(const App& app) {
  const auto found = find_tab(app.dock.layout, builtin_tab(PanelKind::canvas));
  if (!found || found->surface == 0 || !app.dock.native.windows.contains(found->surface)) return std::nullopt;
  return found->surface;
}

std::optional<windowing::WindowHandle> handle_of_surface(const App& app, std::size_t surface) {
  if (surface == 0) return app.environment.main_window.handle();
  const auto found = app.dock.native.windows.find(surface);
  if (found == app.dock.native.windows.end()) return std::nullopt;
  return found->second.handle;
}

void hide_group(App& app, const std::vector<PanelTab>& tabs) {
  if (tabs.empty()) return;
  const std::optional<std::string> panel = panel_id_of_tab(app.runtime->registry.panels, tabs.front());
  if (!panel) return;
  run_desktop_action(app, "window.command", json::Value{{"panel", *panel}, {"scope", "group"}, {"operation", "hide"}});
}

NativeWindowReport report_of(App& app, std::size_t surface, const NativeFloat& entry,
                             const windowing::NativeWindow& window) {
  NativeWindowReport report;
  report.viewport_id = floating_viewport_id(surface);
  report.window_handle = window.native_id();
  if (const auto owner = window.owner())
    if (windowing::NativeWindow* over = app.environment.windows.find_window(*owner)) report.owner_handle = over->native_id();
  report.focused = entry.focused;
  report.maximized = entry.maximized;
  report.minimized = entry.minimized;
  report.pixels_per_point = entry.pixels_per_point;
  report.image_rect = entry.image_rect;
  report.outer_rect = entry.outer_rect;
  report.bridge = WindowBridgeFacts{unnegotiated_material(app.settings.ui.window_blur),
                                    undecorated_frame_style(true, false, false)};
  return report;
}

// The drop target under a window that is being moved, the first found.
void find_drag_over(App& app) {
  NativeFloats& native = app.dock.native;
  native.drag_over.reset();
  for (auto& [surface, entry] : native.windows) {
    windowing::NativeWindow* window = window_of(app, entry);
    if (window == nullptr || !windowing::bridged_window_flag(*window)) continue;
    const auto point = windowing::window_drag_position(*window);
    if (!point) continue;
    if (auto target = find_drop_target(app, surface, *point, std::nullopt)) {
      native.drag_over = DragOver{surface, std::move(*target)};
      return;
    }
  }
}


// A premultiplied palette colour as the toolkit draws it (straight alpha).
ImU32 straight(ui::Rgba8 colour) {
  if (colour.a == 0) return 0;
  const auto channel = [&](std::uint8_t c) {
    return static_cast<int>(std::min(255L, std::lround(static_cast<float>(c) * 255.0f / static_cast<float>(colour.a))));
  };
  return IM_COL32(channel(colour.r), channel(colour.g), channel(colour.b), colour.a);
}

// Each premultiplied channel × f, + 0.5, clamped and truncated.
ui::Rgba8 scaled(ui::Rgba8 colour, float f) {
  const auto channel = [f](std::uint8_t c) {
    return static_cast<std::uint8_t>(std::clamp(static_cast<float>(c) * f + 0.5f, 0.0f, 255.0f));
  };
  return ui::Rgba8{channel(colour.r), channel(colour.g), channel(colour.b), channel(colour.a)};
}

ImVec2 point_of(DockPoint point) { return ImVec2(point.x, point.y); }

// The zone buttons and the area the drop would fill, over the window being
// drawn, when the target lies in it: the area in the accent at a fifth,
// outlined; each button in the accent (chosen) or the control colour,
// outlined in the line colour, with its glyph.
void draw_drop_overlay(const DropTarget& target, std::size_t surface, const ui::ThemePalette& palette) {
  if (target.surface != surface) return;
  ImDrawList& painter = *ImGui::GetForegroundDrawList();
  constexpr float corner = 4;
  const DockRect& area = target.highlight;
  if (area.max.x > area.min.x && area.max.y > area.min.y) {
    painter.AddRectFilled(point_of(area.min), point_of(area.max), straight(scaled(palette.accent, 0.2f)), corner);
    painter.AddRect(point_of(area.min), point_of(area.max), straight(palette.accent), corner, 0, 2);
  }
  for (const DropZoneButton& button : target.buttons) {
    const bool chosen = button.zone == target.zone;
    painter.AddRectFilled(point_of(button.rect.min), point_of(button.rect.max),
                          straight(chosen ? palette.accent : palette.raised), corner);
    painter.AddRect(point_of(button.rect.min), point_of(button.rect.max), straight(palette.border), corner, 0, 1);
    const DockRect glyph = drop_zone_glyph(button);
    painter.AddRectFilled(point_of(glyph.min), point_of(glyph.max),
                          straight(chosen ? palette.background : palette.text), 1);
  }
}

// "Release to Dock the Entire Group" and what the drop would do, across the
// top of the window being moved.
void draw_drop_banner(App& app, const DragOver& over, const ui::ThemePalette& palette) {
  const configuration::Appearance& look = app.settings.ui;
  const float width = ImGui::GetMainViewport()->Size.x;
  const float left = look.outer_padding;
  const float top = look.outer_padding + look.tab_height;
  const DockRect banner{{left, top}, {left + std::max(1.0f, std::round(width * 32) / 32 - 2 * look.outer_padding),
                                      top + 2 * look.control_height}};
  ImDrawList& painter = *ImGui::GetForegroundDrawList();
  // The control colour.
  painter.AddRectFilled(ImVec2(banner.min.x, banner.min.y), ImVec2(banner.max.x, banner.max.y), straight(palette.raised), 4);
  std::string target_title = i18n::tr("Workspace").str();
  if (over.target.target_tab)
    if (const auto id = panel_id_of_tab(app.runtime->registry.panels, *over.target.target_tab))
      if (const auto found = app.runtime->registry.panels.find(*id); found != app.runtime->registry.panels.end())
        target_title = i18n::translate_string(found->second.title);
  const std::string first = i18n::tr("Release to Dock the Entire Group").str();
  const std::string second = i18n::tr(drop_banner_action(over.target.zone)).str() + " \u00b7 " + target_title;
  const float cx = (banner.min.x + banner.max.x) / 2;
  const float cy = (banner.min.y + banner.max.y) / 2;
  ImFont* font = ImGui::GetFont();
  const auto centred = [&](const std::string& text, float size, float y, ImU32 colour) {
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
    painter.AddText(font, size, ImVec2(cx - extent.x / 2, y - extent.y / 2), colour, text.c_str());
  };
  centred(first, look.small_font_size, cy - 0.7f * look.font_size, straight(palette.text_weak));
  centred(second, look.font_size, cy + 0.7f * look.font_size, straight(palette.accent));
}

// What the panel-group bar of a float asks of its window.
class WindowControls final : public FloatingWindowControls {
 public:
  explicit WindowControls(windowing::NativeWindow& window) : window_(window) {}
  void set_grab_offset(DockPoint physical) override { grab_ = physical; }
  void start_drag() override { window_.begin_move(grab_.x, grab_.y); }
  bool maximized() const override { return window_.maximised(); }

 private:
  windowing::NativeWindow& window_;
  DockPoint grab_{0, 0};
};

// Opens the window of a floating surface; false when none could be made.
bool open_float(App& app, std::size_t surface, const WindowSurface& floating) {
  const std::vector<PanelTab> tabs = surface_tabs(floating.tree);
  const DockPoint least = floating_window_minimum(tabs, app.settings.ui);
  const DockRect placement = at_least(floating_window_placement(floating.window), least);
  const float scale = main_scale(app);
  const windowing::WindowOptions options{
      .title = floating_window_title(floating_group_title(tabs, app.runtime->registry.panels)),
      .inner_size = {std::max(1, whole(placement.max.x - placement.min.x)),
                     std::max(1, whole(placement.max.y - placement.min.y))},
      .minimum_size = {whole(least.x), whole(least.y)},
      .position = windowing::ScreenPoint{whole(placement.min.x * scale), whole(placement.min.y * scale)},
      .visible = true,
      .owner = app.environment.main_window.handle(),
      .activate = false,
      .main_window_minimum = false,
      .class_follows_title = true,
  };
  windowing::NativeWindow* window = app.environment.windows.open_window(options);
  if (window == nullptr) return false;
  NativeFloat entry;
  entry.handle = window->handle();
  entry.geometry = placement;
  entry.requested = placement;
  entry.outer_rect = placement;
  app.dock.native.windows[surface] = entry;
  return true;
}

// Moves the window where the layout now puts it, then reads back where it
// is; true when the window changed.
bool follow_float(App& app, WindowSurface& floating, NativeFloat& entry, windowing::NativeWindow& window) {
  const NativeFloat before = entry;
  const std::vector<PanelTab> tabs = surface_tabs(floating.tree);
  const DockPoint least = floating_window_minimum(tabs, app.settings.ui);
  // Without a window manager nothing else keeps the window at its least size.
  const DockRect placement = at_least(floating_window_placement(floating.window), least);
  const float desktop = main_scale(app);
  // The window system may report a move only later: in the frame that asks
  // for one, the window counts as where it was asked to go.
  bool moved = false;
  if (placement != entry.geometry && !window.maximised() && !window.minimised()) {
    entry.requested = placement;
    window.set_frame(frame_for(placement, desktop, scale_of(window)));
    entry.geometry = placement;
    moved = true;
  }
  window.set_minimum_size({whole(least.x), whole(least.y)});
  window.set_title(floating_window_title(floating_group_title(tabs, app.runtime->registry.panels)));
  entry.maximized = window.maximised();
  entry.minimized = window.minimised();
  entry.focused = window.focused();
  entry.pixels_per_point = scale_of(window);
  const windowing::ScreenRect frame = window.frame();
  if (frame.width > 0 && frame.height > 0 && !moved) {
    entry.outer_rect = rect_of(frame, desktop, desktop);
    if (!entry.maximized && !entry.minimized) entry.geometry = rect_of(frame, desktop, entry.pixels_per_point);
  }
  if (entry.geometry != floating_window_placement(floating.window)) {
    floating.window.next_position = entry.geometry.min;
    floating.window.next_size =
        DockPoint{entry.geometry.max.x - entry.geometry.min.x, entry.geometry.max.y - entry.geometry.min.y};
    app.layout_watch.dock_snapshot_changed_at = app.clock().now();
  }
  floating.window.screen_rect = entry.geometry;
  floating.window.is_new = false;
  // The border colour and dark mode of the main window's theme.
  const configuration::Appearance& look = app.settings.ui;
  windowing::apply_window_frame_style(window.frame_style(), ui::rgb_word(theme_palette(look).border),
                                      look.theme == "graphite", entry.maximized);
  return entry != before;
}

// A group floated by dragging it out of a dock area: while the button is
// still held, its new window follows the pointer, held by its grip.
void take_pending_grab(App& app) {
  if (!app.dock.dragged_window) return;
  const auto found = find_tab(app.dock.layout, *app.dock.dragged_window);
  if (!found || found->surface == 0) return;
  const auto entry = app.dock.native.windows.find(found->surface);
  if (entry == app.dock.native.windows.end()) return;  // a float drawn inside the main window
  app.dock.dragged_window.reset();
  app.dock.dragged_grab.reset();
  windowing::NativeWindow* window = window_of(app, entry->second);
  if (window == nullptr || !ImGui::IsMouseDown(ImGuiMouseButton_Left)) return;
  const configuration::Appearance& look = app.settings.ui;
  const float scale = scale_of(*window);
  window->focus();
  window->begin_move((floating_margin + look.control_height * 0.5f) * scale,
                     (floating_margin + look.tab_height * 0.5f) * scale);
}

// The float's pen reports into the frame's samples, which the canvas takes.
void drain_float_pen(App& app, std::size_t surface, windowing::NativeWindow& window) {
  FloatPen& pen = app.dock.native.pens[surface];
  if (pen.queue == nullptr) {
    pen.queue = std::make_unique<PenQueue>(app.clock(), window.repaints());
    auto opened = app.environment.windows.open_pen_source(window);
    if (opened.ok()) pen.source = std::move(opened).value();
  }
  if (pen.source) pen.source->pump(*pen.queue);
  count_pen_drain(app, pen.queue->drain(app.window_bridge.pen_samples));
}

// Where the main window shows its menus, popups and dialogs (every window
// of its toolkit but the frame that holds the dock area, and hover texts),
// in screen pixels, as its last frame left them.
std::vector<windowing::ScreenRect> main_window_overlays(App& app) {
  std::vector<windowing::ScreenRect> covered;
  windowing::NativeWindow& main = app.environment.main_window;
  const ImGuiContext* context = main.imgui_context();
  if (context == nullptr) return covered;
  const windowing::ScreenRect frame = main.frame();
  const float scale = main.content_scale();
  for (const ImGuiWindow* window : context->Windows) {
    if (!(window->Active || window->WasActive) || window->Hidden) continue;
    if ((window->Flags & (ImGuiWindowFlags_ChildWindow | ImGuiWindowFlags_Tooltip)) != 0) continue;
    const std::string_view name = window->Name;
    if (name == main_frame_window_name || name.starts_with("Debug##")) continue;
    const auto x = static_cast<std::int32_t>(std::floor(window->Pos.x * scale));
    const auto y = static_cast<std::int32_t>(std::floor(window->Pos.y * scale));
    const auto right = static_cast<std::int32_t>(std::ceil((window->Pos.x + window->Size.x) * scale));
    const auto bottom = static_cast<std::int32_t>(std::ceil((window->Pos.y + window->Size.y) * scale));
    covered.push_back(windowing::ScreenRect{frame.x + x, frame.y + y, right - x, bottom - y});
  }
  return covered;
}

bool overlap(const windowing::ScreenRect& a, const windowing::ScreenRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

void show_native_windows(App& app) {
  NativeFloats& native = app.dock.native;
  if (!native.enabled) return;
  find_drag_over(app);
  if (native.drag_over && native.drag_over->target.surface == 0)
    draw_drop_overlay(native.drag_over->target, 0, theme_palette(app.settings.ui));

  // Windows whose surface went, or is no longer floating.
  DockLayout& layout = app.dock.layout;
  bool changed = false;
  for (auto it = native.windows.begin(); it != native.windows.end();) {
    const bool floating = it->first < layout.surfaces.size() &&
                          std::holds_alternative<WindowSurface>(layout.surfaces[it->first]);
    if (floating) {
      ++it;
      continue;
    }
    native.pens.erase(it->first);
    if (windowing::NativeWindow* window = window_of(app, it->second)) window->close();
    app.dock.native_windows.erase(it->first);
    it = native.windows.erase(it);
    changed = true;
  }
  std::erase_if(native.refused, [&](std::size_t surface) {
    return surface >= layout.surfaces.size() || !std::holds_alternative<WindowSurface>(layout.surfaces[surface]);
  });

  std::vector<std::size_t> closing;
  for (std::size_t surface = 1; surface < layout.surfaces.size(); ++surface) {
    auto* floating = std::get_if<WindowSurface>(&layout.surfaces[surface]);
    if (floating == nullptr || native.refused.contains(surface)) continue;
    if (!native.windows.contains(surface) && !open_float(app, surface, *floating)) {
      native.refused.insert(surface);
      continue;
    }
    NativeFloat& entry = native.windows[surface];
    windowing::NativeWindow* window = window_of(app, entry);
    if (window == nullptr) continue;
    changed = follow_float(app, *floating, entry, *window) || changed;
    if (window->close_requested()) {
      // The window stays until the group is hidden.
      window->cancel_close();
      closing.push_back(surface);
    }
    // Every float draws in each turn the main window draws.
    window->repaints().request_repaint();
  }

  take_pending_grab(app);

  // Every float is kept above the window that shows the canvas, that one
  // above the main window.
  const std::optional<std::size_t> canvas = canvas_window_surface(app);
  for (auto& [surface, entry] : native.windows) {
    windowing::NativeWindow* window = window_of(app, entry);
    if (window == nullptr) continue;
    const std::optional<windowing::WindowHandle> owner = handle_of_surface(app, floating_window_owner(surface, canvas));
    if (owner && owner != window->owner()) {
      window->set_owner(owner);
      changed = true;
    }
  }
  // A menu, popup or dialog of the main window is drawn above every window
  // of the program while it is open: a float it would lie under steps
  // behind the main window until it closes.
  const std::vector<windowing::ScreenRect> overlays = main_window_overlays(app);
  for (auto& [surface, entry] : native.windows) {
    windowing::NativeWindow* window = window_of(app, entry);
    if (window == nullptr) continue;
    const windowing::ScreenRect frame = window->frame();
    const bool covered = std::any_of(overlays.begin(), overlays.end(),
                                     [&](const windowing::ScreenRect& overlay) { return overlap(frame, overlay); });
    const std::optional<windowing::WindowHandle> below =
        covered ? std::optional(app.environment.main_window.handle()) : std::nullopt;
    if (window->stacked_below() != below) window->stack_below(below);
  }
  for (auto& [surface, entry] : native.windows)
    if (windowing::NativeWindow* window = window_of(app, entry)) {
      // What the float's own frame recorded (its image rectangle) counts too.
      NativeWindowReport report = report_of(app, surface, entry, *window);
      NativeWindowReport& kept = app.dock.native_windows[surface];
      if (kept != report) {
        kept = std::move(report);
        changed = true;
      }
    }

  for (std::size_t surface : closing)
    if (const auto* floating = std::get_if<WindowSurface>(&app.dock.layout.surfaces[surface]))
      hide_group(app, surface_tabs(floating->tree));

  std::vector<std::pair<std::size_t, windowing::ScreenPoint>> drops;
  for (auto& [surface, entry] : native.windows)
    if (windowing::NativeWindow* window = window_of(app, entry))
      if (const auto point = windowing::take_window_drop_point(*window)) drops.emplace_back(surface, *point);
  for (const auto& [surface, point] : drops) perform_group_drop(app, surface, point, std::nullopt);

  if (changed) publish_windows(app);
}

void show_native_window_body(App& app, windowing::NativeWindow& window, const ui::FrameInput& input) {
  // What this window drew before the fonts had it, as the main window's
  // frame does.
  bake_drawn_glyphs(app);
  NativeFloats& native = app.dock.native;
  const auto entry = std::find_if(native.windows.begin(), native.windows.end(),
                                  [&](const auto& pair) { return pair.second.handle == window.handle(); });
  if (entry == native.windows.end() || ImGui::GetCurrentContext() == nullptr) return;
  const std::size_t surface = entry->first;
  if (surface >= app.dock.layout.surfaces.size()) return;
  auto* floating = std::get_if<WindowSurface>(&app.dock.layout.surfaces[surface]);
  if (floating == nullptr) return;

  // The main window's look, laid on this window's context.
  if (ImGuiContext* main = app.environment.main_window.imgui_context(); main != nullptr) {
    ImGuiContext* own = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(main);
    const ImGuiStyle style = ImGui::GetStyle();
    ImGui::SetCurrentContext(own);
    ImGui::GetStyle() = style;
  }
  const configuration::Appearance look = app.settings.ui;
  const ui::ThemePalette palette = theme_palette(look);
  const ui::FrameInput* main_input = app.frame.input;
  app.frame.input = &input;
  dispatch_shortcut_events(app);

  const std::vector<PanelTab> tabs = surface_tabs(floating->tree);
  const bool holds_canvas = std::any_of(tabs.begin(), tabs.end(), [](const PanelTab& tab) { return tab.kind == PanelKind::canvas; });
  const bool single_leaf =
      std::count_if(floating->tree.nodes.begin(), floating->tree.nodes.end(),
                    [](const DockNode& node) { return leaf_of(node) != nullptr; }) == 1;
  // Pen samples reach the canvas only from the window that shows it.
  if (holds_canvas) drain_float_pen(app, surface, window);
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->Pos);
  ImGui::SetNextWindowSize(viewport->Size);
  // The panel fills its window: a window of its own has nothing around the
  // panel to show, no margin and no backdrop beside it.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(floating_margin, floating_margin));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, straight(palette.panel));
  constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                     ImGuiWindowFlags_NoScrollWithMouse;
  const bool shown = ImGui::Begin("##floating-group", nullptr, flags);
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(3);
  std::optional<WindowSurface> ejected;
  if (shown) {
    WindowControls controls(window);
    DockLayout per_window;
    per_window.surfaces.emplace_back(MainSurface{floating->tree});
    per_window.translations = app.dock.layout.translations;
    DockAreaReport report;
    with_dock_services(app, palette, window, [&](DockServices& services) {
      report = show_native_dock_area(services,
                                     NativeDockAreaInputs{per_window, surface, &controls, single_leaf, tabs});
    });
    // The body's actions are served in a later frame, so the surface is
    // still this group's.
    if (surface < app.dock.layout.surfaces.size())
      if (auto* still = std::get_if<WindowSurface>(&app.dock.layout.surfaces[surface])) {
        if (const DockTree* tree = surface_tree(per_window, 0)) still->tree = *tree;
        if (report.layout_changed) app.layout_watch.dock_snapshot_changed_at = app.clock().now();
      }
    if (report.ejected_surface)
      if (auto* out = std::get_if<WindowSurface>(&per_window.surfaces[*report.ejected_surface]))
        ejected = std::move(*out);
  }
  ImGui::End();

  if (native.drag_over) {
    draw_drop_overlay(native.drag_over->target, surface, palette);
    if (native.drag_over->dragged == surface && !native.drag_over->target.zone.empty())
      draw_drop_banner(app, *native.drag_over, palette);
  }

  // Where the canvas laid out the document in this window.
  if (holds_canvas) {
    const ViewRect& image = app.canvas.placement.image;
    const bool finite = std::isfinite(image.min.x) && std::isfinite(image.min.y) && std::isfinite(image.max.x) &&
                        std::isfinite(image.max.y);
    entry->second.image_rect = finite ? std::optional(DockRect{{image.min.x, image.min.y}, {image.max.x, image.max.y}})
                                      : std::nullopt;
  } else {
    entry->second.image_rect.reset();
  }

  // A stroke on a canvas whose window lost the focus in this frame ends
  // there; one in a window that had no focus to lose goes on.
  if (holds_canvas && input.focus_lost() && app.canvas.input.contact) {
    end_canvas_contact(app);
    app.canvas.input.pen_contact = false;
  }

  if (surface < app.dock.layout.surfaces.size()) {
    if (const auto* still = std::get_if<WindowSurface>(&app.dock.layout.surfaces[surface]);
        still != nullptr && still->tree.nodes.empty())
      remove_window_surface(app.dock.layout, surface);
  }
  if (ejected) {
    const std::size_t added = add_window_surface(app.dock.layout, {});
    std::get<WindowSurface>(app.dock.layout.surfaces[added]) = std::move(*ejected);
    app.layout_watch.dock_snapshot_changed_at = app.clock().now();
    app.environment.main_window.repaints().request_repaint();
  }
  app.frame.input = main_input;
  // What the float's input asked for is served in the main window's frame.
  if (!input.events.empty()) app.environment.main_window.repaints().request_repaint();
}

bool native_window_moving(const App& app) {
  for (const auto& [surface, entry] : app.dock.native.windows)
    if (const windowing::NativeWindow* window = app.environment.windows.find_window(entry.handle);
        window != nullptr && windowing::bridged_window_flag(*window))
      return true;
  return false;
}

void close_native_windows(App& app) {
  app.dock.native.pens.clear();
  for (auto& [surface, entry] : app.dock.native.windows)
    if (windowing::NativeWindow* window = window_of(app, entry)) window->close();
  app.dock.native.windows.clear();
}

}  // namespace tavelu::desktop
