// Floating groups in windows of their own: where a window opens and how
// large, its titles, the least size of its panels, its owner and the
// docking banner's words; then, on an App over the window system double,
// a float's window opened, moved by a command and by the user, closed into
// hiding its group, owned by the canvas's window, and dropped onto the main
// window's zones.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../app/app_fixture.h"
#include "desktop/app/desktop_action.h"
#include "desktop/docking/tree_edits.h"
#include "desktop/requests/desktop_requests.h"
#include "desktop/windows/embedded_floats.h"
#include "desktop/windows/native/native_window_rules.h"
#include "desktop/windows/native/native_windows.h"
#include "support/builtin_registry.h"

namespace tavelu::desktop {
namespace {

// The result is unwrapped unchecked, so callers pass only literals known to be well-formed JSON.
json::Value parsed(std::string_view text) { return json::parse(text).value(); }

// Expected rectangles are corners, not sizes. With nothing known the window opens at (80, 80) and
// measures 640 × 460, which gives the far corner (720, 540). Each case then replaces the position,
// the size, both or neither.
TEST(NativeWindowRules, ThePlacementTakesEachOfPositionAndSizeOnItsOwn) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    FloatingWindowState state;
    DockRect placed;
  };
  FloatingWindowState requested;
  // The requested position wins over the seen corner, while the size still comes from the seen
  // rectangle: 410 - 10 by 310 - 10 is 400 × 300, so the far corner is (700, 500).
  requested.next_position = DockPoint{300, 200};
  requested.screen_rect = DockRect{{10, 10}, {410, 310}};
  FloatingWindowState seen;
  seen.screen_rect = DockRect{{10, 10}, {410, 310}};
  FloatingWindowState lost;
  // One infinite coordinate discards the whole rectangle. Its finite corner (10, 10) is not used
  // either, so both position and size fall back to the defaults.
  lost.screen_rect = DockRect{{10, 10}, {inf, 310}};
  FloatingWindowState sized;
  // Without a position the default corner stays and the requested size is added to it: 80 + 200
  // and 80 + 100.
  sized.next_size = DockPoint{200, 100};
  const std::vector<Case> cases = {
      {"nothing known", FloatingWindowState{}, {{80, 80}, {720, 540}}},
      {"requested position, seen size", requested, {{300, 200}, {700, 500}}},
      {"seen only", seen, {{10, 10}, {410, 310}}},
      {"an infinite corner is not seen", lost, {{80, 80}, {720, 540}}},
      {"requested size only", sized, {{80, 80}, {280, 180}}},
  };
  for (const Case& c : cases) EXPECT_EQ(floating_window_placement(c.state), c.placed) << c.name;
}

// The rules are called directly here, without an App or a window, so each expected value follows
// from the arguments alone.
TEST(NativeWindowRules, TitlesMinimaOwnersAndBannerWords) {
  const PanelTable& panels = test::builtin_registry().registry.panels;
  const PanelTab layers = builtin_tab(PanelKind::layers);
  const PanelTab color = builtin_tab(PanelKind::color);
  struct Title {
    std::vector<PanelTab> tabs;
    std::string title;
  };
  // A single tab gives its panel's own name and several give a count. An empty group, or a tab
  // that the built-in panel table has no title for, falls back to the application's name.
  const std::vector<Title> titles = {
      {{layers}, "Layers"},
      {{layers, color, builtin_tab(PanelKind::brush)}, "Panel Group \u00b7 3"},
      {{}, "TaVeLu"},
      {{plugin_tab(7)}, "TaVeLu"},
  };
  for (const Title& t : titles) EXPECT_EQ(floating_group_title(t.tabs, panels), t.title);
  EXPECT_EQ(floating_window_title("Panel Group \u00b7 3"), "TaVeLu \u2014 Panel Group \u00b7 3");

  // The tool options' least height is built from these four values, so they are set here instead
  // of being left to the defaults.
  configuration::Appearance look;
  look.outer_padding = 6;
  look.panel_padding = 8;
  look.tab_height = 30;
  look.control_height = 28;
  struct Minimum {
    std::vector<PanelTab> tabs;
    DockPoint least;
  };
  // A canvas anywhere in the group raises the minimum to 260 × 220, even beside a smaller panel.
  // Tool options may be lower than other panels: 2 * (6 + 8) + 30 + 28 + 8 is 94, against 100 for
  // the color panel.
  const std::vector<Minimum> minima = {
      {{color, builtin_tab(PanelKind::canvas)}, {260, 220}},
      {{color}, {180, 100}},
      {{builtin_tab(PanelKind::tool_options)}, {180, 2 * (6 + 8) + 30 + 28 + 8}},
  };
  for (const Minimum& m : minima) EXPECT_EQ(floating_window_minimum(m.tabs, look), m.least);

  // The first argument is the float's surface and the second the surface of a floating canvas, if
  // there is one. The result 0 stands for the main window's surface. The canvas's own window also
  // gets 0, since it cannot own itself.
  EXPECT_EQ(floating_window_owner(3, std::nullopt), 0u);
  EXPECT_EQ(floating_window_owner(2, 2), 0u);
  EXPECT_EQ(floating_window_owner(3, 2), 2u);

  // The keys are the same zone names that a drop target carries, such as the "dock_right" checked
  // in the drop test below.
  EXPECT_STREQ(drop_banner_action("dock_right"), "Dock Group Right");
  EXPECT_STREQ(drop_banner_action("dock_top"), "Dock Group Top");
  EXPECT_STREQ(drop_banner_action("tab"), "Merge Panel Group as Tabs");
}

// Runs an App whose floats get windows from the harness's window system double. Tests act through
// command() and then look up the resulting window or layout state by panel name.
struct NativeApp {
  explicit NativeApp(std::string_view name) : harness(name), app(harness.start()) {
    // Set before the first frame, so that every float a test makes later is offered a window of
    // its own.
    app.dock.native.enabled = true;
    harness.frame();
  }
  // The request edits the layout and the frame after it lets the windows follow, so a test can
  // look for a new window as soon as this returns.
  void command(std::string_view value) {
    handle_desktop_request(app, json::Value{{"id", "window.command"}, {"value", parsed(value)}});
    harness.frame();
  }
  // The name must be a registered panel: the lookup is dereferenced without a check for a missing
  // entry.
  PanelTab tab(std::string_view panel) {
    return panel_tab_for_definition(app.runtime->registry.panels.find(panel)->second);
  }
  // Surface 0 is the main window's tree and higher numbers are floats. A hidden panel lies in no
  // surface and gives nullopt.
  std::optional<std::size_t> surface_of(std::string_view panel) {
    const auto found = find_tab(app.dock.layout, tab(panel));
    return found ? std::optional(found->surface) : std::nullopt;
  }
  // Null means either that the panel is in no surface or that its surface has no native window, as
  // when it is docked or the window was refused. The returned double can still be asked closed()
  // after its entry has left the table.
  test::FakeWindow* window_of(std::string_view panel) {
    const auto surface = surface_of(panel);
    if (!surface) return nullptr;
    const auto found = app.dock.native.windows.find(*surface);
    return found == app.dock.native.windows.end() ? nullptr : harness.windows.fake(found->second.handle);
  }
  // Only for a panel that is floating: the surface is dereferenced unchecked, and std::get throws
  // if it is not a window surface. The reference points into the layout, so tests call this again
  // after each frame instead of keeping it.
  FloatingWindowState& state_of(std::string_view panel) {
    return std::get<WindowSurface>(app.dock.layout.surfaces[*surface_of(panel)]).window;
  }

  // Must stay declared before app. Members are initialised in declaration order, and app is bound
  // to what harness.start() returns.
  AppHarness harness;
  App& app;
};

// Follows one float through its whole life, each step starting from the state the one before it
// left.
TEST(NativeWindows, AFloatedGroupLivesInAWindowOfItsOwn) {
  NativeApp native("native-float");
  App& app = native.app;
  native.command(R"({"panel":"layers","operation":"float"})");
  test::FakeWindow* window = native.window_of("layers");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->title(), "TaVeLu \u2014 Layers");
  // 24 points inside the area below the caption strip and inside the
  // padding: (6 + 24, 36 + 12 + 24), 320 × 460 for a panel.
  EXPECT_EQ(window->frame(), (windowing::ScreenRect{30, 72, 320, 460}));
  EXPECT_EQ(window->owner(), app.environment.main_window.handle());
  // A panel's least size, not the main window's.
  EXPECT_EQ(window->minimum_size(), (windowing::ScreenSize{180, 100}));
  // The float is registered as native and has no embedded bounds, so it is not drawn a second time
  // inside the main window.
  ASSERT_TRUE(app.dock.native_windows.contains(*native.surface_of("layers")));
  EXPECT_FALSE(embedded_float_bounds(app, *native.surface_of("layers")).has_value());

  // A command moves the window; the user's move comes back into the layout.
  native.command(R"({"panel":"layers","operation":"float","x":400,"y":300,"width":350,"height":500})");
  window = native.window_of("layers");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->frame(), (windowing::ScreenRect{400, 300, 350, 500}));
  // Changing the double's frame directly plays the user's part. The next frame reads it back as
  // position (500, 320) and size 360 × 480.
  window->set_frame({500, 320, 360, 480});
  native.harness.frame();
  EXPECT_EQ(native.state_of("layers").next_position, (DockPoint{500, 320}));
  EXPECT_EQ(native.state_of("layers").next_size, (DockPoint{360, 480}));
  // A move made by the user counts as a layout change, just as an edit by command would.
  EXPECT_TRUE(app.layout_watch.dock_snapshot_changed_at.has_value());

  // Maximised, the window's place is not the group's.
  window->maximise();
  native.harness.frame();
  // The position from before maximising is kept, so the group still has its normal place to return
  // to.
  EXPECT_EQ(native.state_of("layers").next_position, (DockPoint{500, 320}));
  window->restore();
  native.harness.frame();

  // The canvas joins the group: the window may not get smaller than it needs.
  native.command(R"({"panel":"canvas","operation":"tab","target":"layers"})");
  native.harness.frame();
  // The canvas's minimum replaces the 180 × 100 that the layers panel had alone, on the window
  // that is already open.
  EXPECT_EQ(window->minimum_size(), (windowing::ScreenSize{260, 220}));
  EXPECT_EQ(window->title(), "TaVeLu — Panel Group · 2");
  native.command(R"({"panel":"canvas","operation":"show"})");
  // The canvas goes back to the main window first, so that the close below hides a group holding
  // only the layers.
  native.command(R"({"panel":"canvas","operation":"dock_left","target":"tool-options"})");

  // The close is kept back and hides the group; then the window goes.
  window->request_close();
  native.harness.frames(2);
  // Hiding takes the panel out of every surface; it is not docked back into the main window.
  EXPECT_FALSE(native.surface_of("layers").has_value());
  EXPECT_TRUE(window->closed());
  EXPECT_TRUE(app.dock.native.windows.empty());
}

TEST(NativeWindows, AGroupFloatedByADragFollowsThePointerByItsGrip) {
  NativeApp native("native-grab");
  App& app = native.app;
  // Outside every panel, so the press starts nothing of its own.
  native.harness.ui.move_pointer(ImVec2(300, 905));
  // The button has to be down before the command arrives, because "drag" starts a move only while
  // the pointer is pressed. The second half of the test shows the other case.
  native.harness.ui.press();
  native.harness.frames(2);
  native.command(R"({"panel":"navigator","operation":"float","drag":true})");
  test::FakeWindow* window = native.window_of("navigator");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->move_loop().in_loop());
  // Held by the grip, at the window's corner (the panel fills its window):
  // (control_height / 2, tab_height / 2).
  const configuration::Appearance& look = app.settings.ui;
  EXPECT_EQ(window->move_loop().grab_offset(),
            (windowing::ScreenPoint{static_cast<std::int32_t>(std::lround(look.control_height / 2)),
                                    static_cast<std::int32_t>(std::lround(look.tab_height / 2))}));
  // The window's own move loop carries the drag, so the main window's record of a dragged float
  // stays empty.
  EXPECT_FALSE(app.dock.dragged_window.has_value());

  // Let go first: the window opens and stays.
  native.harness.ui.release();
  native.harness.frames(2);
  // The same command with the button already up: the window opens, but no move loop starts that
  // would wait for a release that has already happened.
  native.command(R"({"panel":"layers","operation":"float","drag":true})");
  test::FakeWindow* layers = native.window_of("layers");
  ASSERT_NE(layers, nullptr);
  EXPECT_FALSE(layers->move_loop().in_loop());
  EXPECT_FALSE(app.dock.dragged_window.has_value());
}

TEST(NativeWindows, TheCanvasWindowOwnsTheOtherFloats) {
  NativeApp native("native-owners");
  App& app = native.app;
  // The layers float first, while the canvas is still docked, so their window starts out owned by
  // the main window and has to change owner once the canvas floats.
  native.command(R"({"panel":"layers","operation":"float"})");
  native.command(R"({"panel":"canvas","operation":"float"})");
  native.harness.frame();
  test::FakeWindow* canvas = native.window_of("canvas");
  test::FakeWindow* layers = native.window_of("layers");
  ASSERT_NE(canvas, nullptr);
  ASSERT_NE(layers, nullptr);
  EXPECT_EQ(canvas->owner(), app.environment.main_window.handle());
  EXPECT_EQ(layers->owner(), canvas->handle());
}

TEST(NativeWindows, AFloatingCanvasTakesItsOwnPenAndEndsAStrokeWhenItsWindowLosesTheFocus) {
  NativeApp native("native-canvas");
  App& app = native.app;
  native.command(R"({"panel":"canvas","operation":"float"})");
  test::FakeWindow* window = native.window_of("canvas");
  ASSERT_NE(window, nullptr);
  // A second headless UI plays the float's own frames, apart from the main window's frames that
  // the harness runs.
  test::HeadlessUi float_ui(ImVec2(640, 460));
  const auto body = [&](const ui::FrameInput& input) { show_native_window_body(app, *window, input); };

  // Pen input is queued per window handle. An empty queue after the float's frame shows that this
  // window's body took the entry itself.
  windowing::ScriptedPenSource& pen = native.harness.windows.pen(window->handle());
  pen.add(windowing::PenEntry{.x = 300, .y = 200, .time = 10}, windowing::PenPhase::hover);
  float_ui.frame(body);
  EXPECT_TRUE(pen.empty());

  ASSERT_TRUE(run_desktop_action(app, "canvas.pointer", json::Value{{"phase", "down"}, {"x", 4}, {"y", 4}}));
  ASSERT_TRUE(app.session().contact.active());
  // A frame with the focus kept comes first, to show that drawing the body does not end the
  // contact by itself. Only the loss of focus below does.
  float_ui.frame(body);
  EXPECT_TRUE(app.session().contact.active());
  float_ui.focus(false);
  float_ui.frames(2, body);
  EXPECT_FALSE(app.session().contact.active());
}

// A float's bar and panel lie in its own window's points: the main window
// draws no shadow or seam for them where those points fall in it.
TEST(NativeWindows, TheMainWindowShadowsOnlyItsOwnGroups) {
  NativeApp native("native-shadows");
  App& app = native.app;
  native.command(R"({"panel":"layers","operation":"float","scope":"tabs"})");
  // Floating every other panel empties the main tree, leaving one plain dock area in which two
  // distant pixels can be compared.
  for (const char* panel : {"canvas", "toolbox", "tool-options", "navigator"})
    native.command(std::string(R"({"panel":")") + panel + R"(","operation":"float"})");
  ASSERT_TRUE(main_tree(app.dock.layout).nodes.empty());
  test::FakeWindow* window = native.window_of("layers");
  ASSERT_NE(window, nullptr);
  test::HeadlessUi float_ui(ImVec2(320, 460));
  // This frame records the group's chrome in the float's own points. Those numbers are small
  // enough to fall inside the main window too, which is the confusion being tested.
  float_ui.frame([&](const ui::FrameInput& input) { show_native_window_body(app, *window, input); });
  const auto chrome = app.dock.chrome.find(native.tab("layers"));
  ASSERT_NE(chrome, app.dock.chrome.end());
  // The main window is drawn again now that the chrome entry exists; a picture taken earlier could
  // not show a wrong shadow.
  native.harness.frames(2);
  const test::RgbaImage picture = native.harness.ui.picture();
  const DockRect panel = chrome->second.panel;
  const auto inside = static_cast<std::uint32_t>((panel.min.x + panel.max.x) / 2);
  const auto down = static_cast<std::uint32_t>((panel.min.y + panel.max.y) / 2);
  // Far from every float's own rectangle, in the same empty dock area.
  EXPECT_EQ(picture.pixel(inside, down), picture.pixel(1000, 700));
}

TEST(NativeWindows, AWindowDroppedOnTheMainWindowsRightZoneDocksThere) {
  NativeApp native("native-drop");
  App& app = native.app;
  native.command(R"({"panel":"navigator","operation":"float"})");
  test::FakeWindow* window = native.window_of("navigator");
  ASSERT_NE(window, nullptr);
  const auto layers = find_tab(app.dock.layout, native.tab("layers"));
  ASSERT_TRUE(layers.has_value());
  const DockRect leaf = leaf_at(app.dock.layout, 0, layers->node)->rect;
  // Three points inside the right edge of the layers' leaf, at half its height. The leaf's
  // coordinates serve as screen coordinates unchanged.
  const windowing::ScreenPoint point{static_cast<std::int32_t>(leaf.max.x) - 3,
                                     static_cast<std::int32_t>((leaf.min.y + leaf.max.y) / 2)};
  // The window moves away from the point, so the main window is under it.
  window->set_frame({point.x + 50, point.y + 50, 320, 460});
  native.harness.frame();
  windowing::MoveLoop& loop = window->move_loop_mutable();
  loop.enter();
  // The move is played as the window system would report it: the loop is entered, then given the
  // pointer's place and the window's corner.
  loop.moved(point, {point.x + 50, point.y + 50});
  // The target is worked out during a frame, so one has to run between the move and the release
  // for drag_over to be filled.
  native.harness.frame();
  ASSERT_TRUE(app.dock.native.drag_over.has_value());
  EXPECT_EQ(app.dock.native.drag_over->target.zone, "dock_right");
  loop.exit(point, false);
  native.harness.frame();
  EXPECT_EQ(app.session().state_entries["windows.drop"],
            parsed(R"({"status":"resolved","command":{"panel":"navigator","operation":"dock_right","scope":"group",
                       "fraction":0.5,"target":"layers"}})"));
  native.harness.frame();
  // Surface 0 again: the group is docked in the main window, and its emptied float has closed.
  EXPECT_EQ(native.surface_of("navigator"), std::optional<std::size_t>(0));
  EXPECT_TRUE(window->closed());
}

TEST(NativeWindows, AFloatDroppedOnAnotherFloatsMiddleJoinsItsTabs) {
  NativeApp native("native-drop-float");
  App& app = native.app;
  // Both floats stand at x = 1500, clear of the main window, and do not overlap: the first covers
  // y from 100 to 500 and the second starts at 600.
  native.command(R"({"panel":"layers","operation":"float","x":1500,"y":100,"width":300,"height":400})");
  native.command(R"({"panel":"navigator","operation":"float","x":1500,"y":600,"width":300,"height":300})");
  ASSERT_NE(native.window_of("layers"), nullptr);
  ASSERT_NE(native.window_of("navigator"), nullptr);
  // The layers' window lays its group out in its own frames.
  test::HeadlessUi float_ui(ImVec2(300, 400));
  test::FakeWindow& layers_window = *native.window_of("layers");
  float_ui.frames(2, [&](const ui::FrameInput& input) { show_native_window_body(app, layers_window, input); });
  native.harness.frame();
  // The middle of the layers' window, off the main window: its "tab" button.
  const auto layers = find_tab(app.dock.layout, native.tab("layers"));
  const DockRect leaf = leaf_at(app.dock.layout, layers->surface, layers->node)->rect;
  // These bounds confirm that the leaf was laid out in the points of its own 300-wide window,
  // which the conversion to screen coordinates below depends on.
  ASSERT_GT(leaf.max.x - leaf.min.x, 200);
  ASSERT_LE(leaf.max.x, 300);
  // The window's screen corner is added to the leaf's middle. A leaf spanning 0 to 300 would give
  // x = 1500 + 150 = 1650.
  const windowing::ScreenPoint middle{1500 + static_cast<std::int32_t>((leaf.min.x + leaf.max.x) / 2),
                                      100 + static_cast<std::int32_t>((leaf.min.y + leaf.max.y) / 2)};
  // The request resolves a drop at a given screen point without any move loop, and its answer can
  // be read before the next frame.
  handle_desktop_request(app, json::Value{{"id", "window.drop"},
                                          {"value", {{"panel", "navigator"}, {"x", middle.x}, {"y", middle.y}}}});
  EXPECT_EQ(app.session().state_entries["windows.drop"],
            parsed(R"({"status":"resolved","command":{"panel":"navigator","operation":"tab","scope":"group",
                       "fraction":0.5,"target":"layers"}})"));
  native.harness.frames(2);
  EXPECT_EQ(native.surface_of("navigator"), native.surface_of("layers"));

  // Nothing of ours under the point: no target, and the point says so.
  handle_desktop_request(app, json::Value{{"id", "window.drop"},
                                          {"value", {{"panel", "layers"}, {"x", 1900}, {"y", 1050}}}});
  const json::Value& missed = app.session().state_entries["windows.drop"];
  // The point (1900, 1050) lies right of and below the remaining float, which ends at (1800, 500).
  EXPECT_EQ(missed["status"], "no_target");
  EXPECT_EQ(missed["hit_present"], false);
  EXPECT_EQ(missed["hit_host"], false);
}

TEST(NativeWindows, AWindowThatCannotBeMadeLeavesTheGroupInsideTheMainWindow) {
  NativeApp native("native-refused");
  App& app = native.app;
  // Set before the command, so the very first attempt to make the window fails.
  native.harness.windows.refuse_new_windows(true);
  native.command(R"({"panel":"layers","operation":"float"})");
  const auto surface = native.surface_of("layers");
  ASSERT_TRUE(surface.has_value());
  // The group still floats in the layout. Its surface is noted as refused, and on the next frame
  // it has embedded bounds inside the main window.
  EXPECT_TRUE(app.dock.native.refused.contains(*surface));
  native.harness.frame();
  EXPECT_TRUE(embedded_float_bounds(app, *surface).has_value());
}

}  // namespace
}  // namespace tavelu::desktop
