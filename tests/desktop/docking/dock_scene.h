/*
 * Runs the dock area frame after frame without a real window and keeps what each frame produced. A
 * test builds a DockScene from a layout, sets its fields, then drives it with frame, move and
 * click. Each frame lends the scene's own members to the dock area through services, and the
 * resulting report, bodies, chrome and actions can be read afterwards. The windows value is made
 * at the end of a frame, so the dock area sees the one from the frame before.
 */
#pragma once
// The dock area of the main window (or of a floating window) in headless
// frames, as the frame body will draw it: the built-in panels registered,
// the default appearance, a graphite palette, the chrome record emptied
// at each frame's start, "windows.actual" published after each frame, the
// window commands recorded and placeholder panel bodies.

#include <imgui.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "desktop/docking/dock_hosts.h"
#include "desktop/docking/dock_services.h"
#include "desktop/docking/native_window_report.h"
#include "desktop/docking/windows_state.h"
#include "dock_fixtures.h"
#include "support/headless_frames.h"
#include "support/item_walk.h"
#include "support/recorders.h"

namespace tavelu {
// Readable failures of recorded requests.
inline void PrintTo(const Action& action, std::ostream* out) { *out << action.action << " " << action.args.dump(); }
}  // namespace tavelu

namespace tavelu::desktop::testing {

// Everything but the shadow is opaque, which matters because the dock style clears some
// backgrounds once a colour is not. The style test's mixed separator colours are worked out from
// the window and accent values here.
inline DockColours graphite() {
  using ui::dock::Rgba;
  DockColours colours;
  colours.window = Rgba{0x18, 0x17, 0x1D, 255};
  colours.panel = Rgba{0x24, 0x22, 0x2B, 255};
  colours.control = Rgba{0x2F, 0x2C, 0x37, 255};
  colours.line = Rgba{0x3A, 0x36, 0x44, 255};
  colours.text = Rgba{0xF1, 0xED, 0xF6, 255};
  colours.muted_text = Rgba{0xA1, 0x98, 0xAE, 255};
  colours.accent = Rgba{0xB8, 0xA2, 0xE4, 255};
  colours.accent_text = Rgba{0x1B, 0x16, 0x22, 255};
  colours.shadow = Rgba{0, 0, 0, 140};
  colours.header = Rgba{0x20, 0x1E, 0x26, 255};
  return colours;
}

// A stand-in for a panel: its kind's name and a few rows.
inline void placeholder_body(const PanelBody& body) {
  // Indexed by the kind's number, so the order has to follow PanelKind.
  static constexpr const char* names[] = {"Canvas", "Tools",  "Tool Options", "Color",    "Brush",
                                          "Navigator", "Layers", "Node Editor", "Workflow", "Plugin"};
  ImGui::TextUnformatted(names[static_cast<std::size_t>(body.tab.kind)]);
  if (body.tab.kind == PanelKind::canvas) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(at.x + 40, at.y + 40), ImVec2(at.x + 440, at.y + 340),
                                              IM_COL32(250, 250, 250, 255));
    return;
  }
  for (int row = 0; row < 3; ++row) {
    ImGui::PushID(row);
    ImGui::Button("Placeholder", ImVec2(body.slider_width.value_or(body.width * 0.5f), 0));
    ImGui::PopID();
  }
}

// Stands in for the native window's controls: it records each offset and counts the drags, and a
// test sets is_maximized itself.
class FakeFloatingControls final : public FloatingWindowControls {
 public:
  void set_grab_offset(DockPoint physical) override { offsets.push_back(physical); }
  void start_drag() override { ++drags; }
  bool maximized() const override { return is_maximized; }

  std::vector<DockPoint> offsets;
  int drags = 0;
  bool is_maximized = false;
};

struct DockScene {
  explicit DockScene(DockLayout shown, ImVec2 display = ImVec2(1360, 920)) : layout(std::move(shown)), ui(display) {
    registry.panels = builtin_panels();
    size = display;
  }

  // The result refers to the scene's members and its callbacks hold this, so the scene must stay
  // where it is while they are in use. Before the first frame has ended the windows value is null
  // and is passed as a null pointer.
  DockServices services() {
    return DockServices{
        .registry = registry,
        .appearance = appearance,
        .colours = colours,
        .plain_colours = colours,
        .windows_actual = actual.is_null() ? nullptr : &actual,
        .chrome = chrome,
        .document = {},
        .fonts = {},
        .window = DockWindowFacts{origin},
        .send = [this](Action action) { actions.push(std::move(action)); },
        .draw_body =
            [this](const PanelBody& body) {
              bodies.push_back(body);
              placeholder_body(body);
            },
    };
  }

  test::HeadlessUi::Body body() {
    return [this](const ui::FrameInput&) {
      chrome.clear();
      bodies.clear();
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(size);
      // The frame body's central area: an inner margin of the outer padding.
      ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(frame_margin, frame_margin));
      ImGui::Begin("central", nullptr,
                   ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoBringToFrontOnFocus |
                       ImGuiWindowFlags_NoBackground);
      // Begin has already read the padding, so it is taken off at once and does not reach windows
      // opened inside.
      ImGui::PopStyleVar();
      DockServices lent = services();
      // With a floating surface set, the native window's area is drawn, and its tab list is taken
      // from surface 0. Otherwise the main area is drawn, with the shown layout doubling as the
      // application's when none is given.
      if (floating_surface) {
        const std::vector<PanelTab> tabs = surface_tabs(*surface_tree(layout, 0));
        report = show_native_dock_area(
            lent, NativeDockAreaInputs{layout, *floating_surface, floating, single_leaf, tabs});
      } else {
        report = show_main_dock_area(
            lent, MainDockAreaInputs{layout, application ? *application : layout, maximized});
      }
      ImGui::End();
      actual = windows_actual_value(WindowsStateSources{layout, registry.panels, chrome, native_windows});
    };
  }

  void frame() { ui.frame(body()); }
  void frames(int count) { ui.frames(count, body()); }
  void move(ImVec2 at) {
    ui.move_pointer(at);
    frame();
  }
  // Moves there first, so the press lands on what is under the pointer.
  void click(ImVec2 at, ui::PointerButton button = ui::PointerButton::primary) {
    move(at);
    ui.click(at, button);
    frames(2);
  }
  // The deepest open menu, once it has taken its size.
  ImGuiWindow* menu() {
    frames(2);
    const auto popups = test::open_popups(ui);
    return popups.empty() ? nullptr : popups.back();
  }
  // The pointer leads into the last report, which the next frame replaces, so look the bar up
  // again after each frame.
  const DrawnGroupBar* bar(PanelTab tab) const {
    for (const DrawnGroupBar& drawn : report.bars)
      if (drawn.tab == tab) return &drawn;
    return nullptr;
  }

  plugins::PluginRegistry registry;
  configuration::Appearance appearance;
  DockColours colours = graphite();
  GroupChromeRecord chrome;
  NativeWindowReports native_windows;
  json::Value actual;
  test::ActionRecorder actions;
  DockLayout layout;
  // Set only when the application's layout should differ from the one being shown.
  std::optional<DockLayout> application;
  bool maximized = false;
  float frame_margin = 0;
  std::optional<std::size_t> floating_surface;
  FloatingWindowControls* floating = nullptr;
  bool single_leaf = false;
  // Left empty, the window's position on the desktop is unknown to the dock area.
  std::optional<DockPoint> origin;
  DockAreaReport report;
  std::vector<PanelBody> bodies;
  test::HeadlessUi ui;
  ImVec2 size;
};

inline ImVec2 centre_of(const DockRect& rect) {
  return ImVec2((rect.min.x + rect.max.x) * 0.5f, (rect.min.y + rect.max.y) * 0.5f);
}

}  // namespace tavelu::desktop::testing
