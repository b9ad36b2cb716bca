// "windows.actual" and the window diagnostics as window.list reports them
// from the session: the examples of where panels are (closed, grouped,
// floating, not yet laid out), the bar's rectangles and native windows, and
// the material and frame reports.

#include "desktop/docking/windows_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "application/session/plugin_registry_lookups.h"
#include "application/workbench/window_actions.h"
#include "dock_fixtures.h"

namespace tavelu::desktop {
namespace {

using namespace testing;

// Holds everything one publication reads, so a test sets up panels, chrome, native windows or
// appearance, passes a layout and checks the JSON that comes back. The same fixture can publish
// repeatedly; a later publication shows the changed values.
struct WindowsFixture {
  // An id found among the built-in panels takes that panel's entry; another id, such as
  // "acme.palette", is added as a plugin panel. Only the ids listed here are registered, and that
  // decides which entries "windows.actual" has.
  explicit WindowsFixture(std::initializer_list<const char*> ids) {
    const PanelTable all = builtin_panels();
    for (const char* id : ids) {
      const auto found = all.find(id);
      if (found != all.end())
        registry.panels.emplace(id, found->second);
      else
        add_plugin_panel(registry.panels, id);
    }
  }

  // What window.list answers after a publication of `shown`.
  json::Value published(const DockLayout& shown) {
    // Both sources get the same native_windows, so the panels' "native" values and the diagnostics
    // list describe the same windows.
    publish_windows_actual(session, WindowsStateSources{shown, registry.panels, chrome, native_windows},
                           WindowDiagnosticsSources{appearance, settings_path, main_window, native_windows});
    auto listed = application::handle_window_action(session, Operation::window_state, json::Value::object());
    // EXPECT instead of ASSERT, because a fatal GoogleTest assertion can only stand in a function
    // that returns void. A failed action therefore falls through to an empty value, and the
    // caller's comparisons fail in turn.
    EXPECT_TRUE(listed.ok());
    return listed.ok() ? *listed : json::Value();
  }
  json::Value actual(const DockLayout& shown) { return published(shown)["actual"]; }

  // Members are built in the order declared: lookups takes registry, and session is given the
  // address of lookups. Keep this order, so that each exists before it is used and the session is
  // destroyed before the lookups it points to.
  plugins::PluginRegistry registry;
  application::PluginRegistryLookups lookups{registry};
  application::PaintingSession session =
      application::make_painting_session(64, 48, application::desktop_client, &lookups);
  GroupChromeRecord chrome;
  NativeWindowReports native_windows;
  configuration::Appearance appearance;
  std::filesystem::path settings_path = "/home/painter/.config/TaVeLu/settings.json";
  // Empty until a test sets it, and then the root material and frame are reported as null.
  std::optional<WindowBridgeFacts> main_window;
};

// The whole entry of a panel that is registered but not in the layout. It has the same members as
// an open one, with null for the single values and empty arrays, not null, for the two lists.
json::Value closed(const char* id) {
  return json::Value{{"id", id},        {"open", false},     {"active", false},
                     {"floating", false}, {"bounds", nullptr}, {"native", nullptr},
                     {"group", json::Value::array()}, {"header", nullptr}, {"tabs", json::Value::array()}};
}

TEST(WindowsState, ClosedPanelsHaveEmptyGroupsAndTabs) {
  WindowsFixture f({"brush", "canvas", "layers"});
  DockLayout shown = layout({main_surface({leaf({tab(PanelKind::canvas)})})});
  leaf_at(shown, 0, 0)->rect = DockRect{{10, 20}, {410, 320}};
  // There is one entry for each registered panel, in id order, whether or not the layout shows it.
  // The indices used in these tests rely on that order.
  const json::Value entries = f.actual(shown);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0], closed("brush"));
  // The bounds turn the two corners into a position and a size: 410 - 10 = 400 wide and 320 - 20 =
  // 300 high. The header is null although the panel is open, because no chrome was recorded for
  // its group.
  EXPECT_EQ(entries[1], (json::Value{{"id", "canvas"},
                                     {"open", true},
                                     {"active", true},
                                     {"floating", false},
                                     {"bounds", {{"x", 10.0}, {"y", 20.0}, {"width", 400.0}, {"height", 300.0}}},
                                     {"native", nullptr},
                                     {"group", {"canvas"}},
                                     {"header", nullptr},
                                     {"tabs", {"canvas"}}}));
  EXPECT_EQ(entries[2], closed("layers"));
  // Published into the session's state map, where window.list reads it.
  EXPECT_EQ(f.session.state_entries.at("windows.actual"), entries);
}

TEST(WindowsState, PanelsOfOneGroupShareItsTabs) {
  WindowsFixture f({"brush", "color", "layers", "acme.palette"});
  // The leaf shows its second tab; a tab of a panel that is gone stays in
  // the layout but not in the lists.
  DockLayout shown = layout({main_surface({leaf({tab(PanelKind::layers), tab(PanelKind::brush), plugin("gone"),
                                                 plugin("acme.palette")},
                                                1)})});
  // The chrome is recorded under the tab the leaf shows, here brush. The last of the six
  // rectangles is not part of the reported header, which has five members.
  f.chrome[tab(PanelKind::brush)] = GroupChrome{{{0, 0}, {200, 24}}, {{0, 0}, {12, 24}}, {{12, 0}, {160, 24}},
                                                {{160, 0}, {180, 24}}, {{180, 0}, {200, 24}}, {{0, 0}, {200, 300}}};
  const json::Value entries = f.actual(shown);
  // The lists keep the order of the leaf's tabs, not the order of ids, and leave out "gone", which
  // is not registered.
  const json::Value tabs = {"layers", "brush", "acme.palette"};
  const json::Value header = {{"bar", {{"min", {{"x", 0.0}, {"y", 0.0}}}, {"max", {{"x", 200.0}, {"y", 24.0}}}}},
                              {"grip", {{"min", {{"x", 0.0}, {"y", 0.0}}}, {"max", {{"x", 12.0}, {"y", 24.0}}}}},
                              {"tabs", {{"min", {{"x", 12.0}, {"y", 0.0}}}, {"max", {{"x", 160.0}, {"y", 24.0}}}}},
                              {"maximize", {{"min", {{"x", 160.0}, {"y", 0.0}}}, {"max", {{"x", 180.0}, {"y", 24.0}}}}},
                              {"close", {{"min", {{"x", 180.0}, {"y", 0.0}}}, {"max", {{"x", 200.0}, {"y", 24.0}}}}}};
  ASSERT_EQ(entries.size(), 4u);
  // In id order: acme.palette, brush, color, layers.
  for (std::size_t i : {0u, 1u, 3u}) {
    SCOPED_TRACE(entries[i]["id"].dump());
    EXPECT_EQ(entries[i]["tabs"], tabs);
    // With a single leaf the group and the tabs are the same list; the floating test below has two
    // leaves, where they differ.
    EXPECT_EQ(entries[i]["group"], tabs);
    // The header found under brush is reported for the hidden tabs of the group as well, although
    // nothing is recorded under their own names.
    EXPECT_EQ(entries[i]["header"], header);
    // Not laid out yet: no bounds.
    EXPECT_EQ(entries[i]["bounds"], nullptr);
  }
  // The shown index 1 counts all four tabs of the leaf, the gone one included, and names brush.
  EXPECT_EQ(entries[1]["active"], true);
  EXPECT_EQ(entries[0]["active"], false);
  EXPECT_EQ(entries[3]["active"], false);
  EXPECT_EQ(entries[2], closed("color"));
}

TEST(WindowsState, AFloatingGroupListsAllItsTabs) {
  WindowsFixture f({"brush", "canvas", "color", "layers", "navigator"});
  DockLayout shown = layout({main_surface({leaf({tab(PanelKind::canvas)})}),
                             window_surface({split(SplitAxis::vertical, 0.5f),
                                             leaf({tab(PanelKind::navigator), tab(PanelKind::layers)}),
                                             leaf({tab(PanelKind::color), tab(PanelKind::brush)}, 1)})});
  // A zero-width rectangle has no bounds.
  leaf_at(shown, 1, 1)->rect = DockRect{{50, 60}, {50, 200}};
  // The half is kept in the width: 250.5 - 50 = 200.5. Both numbers are exact in float and double,
  // so the comparison below needs no tolerance.
  leaf_at(shown, 1, 2)->rect = DockRect{{50, 60}, {250.5f, 200}};

  // First without a native window of its own.
  json::Value entries = f.actual(shown);
  // The group of a floating window gathers the tabs of all its leaves in node order: first node 1
  // (navigator, layers), then node 2 (color, brush).
  const json::Value group = {"navigator", "layers", "color", "brush"};
  for (const char* id : {"brush", "color", "layers", "navigator"}) {
    SCOPED_TRACE(id);
    json::Value entry;
    for (const json::Value& each : entries)
      if (each["id"] == id) entry = each;
    EXPECT_EQ(entry["floating"], true);
    EXPECT_EQ(entry["group"], group);
    EXPECT_EQ(entry["native"], nullptr);
  }
  // The tabs are those of the panel's own leaf only. In id order entry 0 is brush, in node 2, and
  // entry 3 is layers, in node 1, whose rectangle has no width.
  EXPECT_EQ(entries[0]["tabs"], (json::Value{"color", "brush"}));
  EXPECT_EQ(entries[0]["active"], true);
  EXPECT_EQ(entries[0]["bounds"], (json::Value{{"x", 50.0}, {"y", 60.0}, {"width", 200.5}, {"height", 140.0}}));
  EXPECT_EQ(entries[3]["tabs"], (json::Value{"navigator", "layers"}));
  EXPECT_EQ(entries[3]["bounds"], nullptr);

  // Its native window made but not yet existing on the screen.
  NativeWindowReport window;
  // Only the last four hexadecimal digits are reported, in capitals: 0x12345ABCD becomes "ABCD".
  window.viewport_id = 0x12345ABCDull;
  // JSON has no NaN, so a scale that is not a number is expected as null.
  window.pixels_per_point = std::nanf("");
  window.outer_rect = DockRect{{80, 80}, {720, 540}};
  // The key is the index of the surface in the layout, so this report belongs to the floating
  // window at 1.
  f.native_windows[1] = window;
  entries = f.actual(shown);
  // Entry 4 is navigator. Handles that are not set yet are reported as null, while the window's
  // outer rectangle is already given: 720 - 80 = 640 wide and 540 - 80 = 460 high.
  EXPECT_EQ(entries[4]["native"], (json::Value{{"viewport", "ABCD"},
                                               {"hwnd", nullptr},
                                               {"owner", nullptr},
                                               {"focused", false},
                                               {"maximized", false},
                                               {"minimized", false},
                                               {"pixels_per_point", nullptr},
                                               {"image_rect", nullptr},
                                               {"bounds", {{"x", 80.0}, {"y", 80.0}, {"width", 640.0}, {"height", 460.0}}}}));
  // And once it exists, holding the canvas.
  window.window_handle = 0x3a00007;
  window.owner_handle = 0x3a00001;
  window.focused = true;
  window.pixels_per_point = 1.25f;
  window.image_rect = DockRect{{100, 90}, {500, 390}};
  // The map holds its own copy of the report, so changes to the local variable count only once it
  // is assigned again.
  f.native_windows[1] = window;
  const json::Value native = f.actual(shown)[4]["native"];
  // Handles are written as numbers, unlike the viewport, which is a string.
  EXPECT_EQ(native["hwnd"], 0x3a00007);
  EXPECT_EQ(native["owner"], 0x3a00001);
  EXPECT_EQ(native["focused"], true);
  EXPECT_EQ(native["pixels_per_point"], 1.25);
  // The image rectangle is reported by its two corners, min and max, whereas bounds use a position
  // and a size.
  EXPECT_EQ(native["image_rect"], (json::Value{{"min", {{"x", 100.0}, {"y", 90.0}}}, {"max", {{"x", 500.0}, {"y", 390.0}}}}));
  // The main surface never has a native window.
  EXPECT_EQ(f.actual(shown)[1]["native"], nullptr);
}

TEST(WindowsState, LayoutRequests) {
  EXPECT_TRUE(is_window_layout_request(json::Value{{"id", "window.layout"}, {"value", json::Value::object()}}));
  EXPECT_FALSE(is_window_layout_request(json::Value{{"id", "window.command"}}));
  // A request can be any JSON value. One that is no object, has no id or has an id that is no
  // string must give false, not an error.
  EXPECT_FALSE(is_window_layout_request(json::Value("window.layout")));
  EXPECT_FALSE(is_window_layout_request(json::Value{{"value", "window.layout"}}));
  EXPECT_FALSE(is_window_layout_request(json::Value{{"id", 7}}));
}

TEST(WindowDiagnostics, PublishedBesideTheWindowsState) {
  WindowsFixture f({"canvas"});
  const DockLayout shown = layout({main_surface({leaf({tab(PanelKind::canvas)})})});
  json::Value listed = f.published(shown);
  EXPECT_EQ(listed["diagnostics_available"], true);
  json::Value diagnostics = listed["diagnostics"];
  // Without native windows the list is an empty array, while the material and frame of a main
  // window that is not attached are null.
  EXPECT_EQ(diagnostics["native_windows"], json::Value::array());
  EXPECT_EQ(diagnostics["root_material"], nullptr);
  EXPECT_EQ(diagnostics["root_frame"], nullptr);
  EXPECT_EQ(diagnostics["settings_path"], "/home/painter/.config/TaVeLu/settings.json");
  // The opacity is a float widened to double, and 0.55f widened differs from the double 0.55. The
  // cast makes the expected number the same one.
  EXPECT_EQ(diagnostics["appearance"], (json::Value{{"theme", "graphite"}, {"window_blur", true},
                                                    {"surface_opacity", static_cast<double>(0.55f)}}));
  EXPECT_EQ(diagnostics["capture"], (json::Value{{"source", "opengl_framebuffer"},
                                                 {"includes_desktop_backdrop", false},
                                                 {"root_action", "ui.capture"},
                                                 {"panel_action", "window.capture"},
                                                 {"status_action", "window.list"}}));
  // Only the type is checked, so the wording of these two can change without touching the test.
  EXPECT_TRUE(diagnostics["renderer"].is_string());
  EXPECT_TRUE(diagnostics["note"].is_string());

  // A light theme, an opacity that is not finite, an attached main window,
  // a native window made but not attached, one attached whose material is
  // not known yet.
  f.appearance.theme = "light";
  // Infinity has no JSON form either, so the opacity is expected as null while the theme beside it
  // is still reported.
  f.appearance.surface_opacity = std::numeric_limits<float>::infinity();
  f.main_window = WindowBridgeFacts{unnegotiated_material(true), undecorated_frame_style(true, true, true)};
  f.native_windows[1] = NativeWindowReport{};
  NativeWindowReport attached;
  // The bridge is there but its material is not, so the frame must be reported with a null
  // material. The second argument is false and shows up as the missing minimize box.
  attached.bridge = WindowBridgeFacts{std::nullopt, undecorated_frame_style(true, false, true)};
  f.native_windows[3] = attached;
  diagnostics = f.published(shown)["diagnostics"];
  EXPECT_EQ(diagnostics["appearance"]["theme"], "light");
  EXPECT_EQ(diagnostics["appearance"]["surface_opacity"], nullptr);
  // The material is requested but not negotiated, and the system preference is unknown. The
  // missing backdrop is the reason given, and the unknown preference is null, not false.
  EXPECT_EQ(diagnostics["root_material"],
            (json::Value{{"requested", true}, {"native_negotiated", false}, {"system_transparency_enabled", nullptr},
                         {"translucent_surfaces", false}, {"reason", "native_backdrop_unavailable"},
                         {"desktop_backdrop_verified", false}}));
  EXPECT_EQ(diagnostics["root_frame"],
            (json::Value{{"native_caption_bits", 0}, {"native_edge_bits", 0}, {"sunken_client_edge", false},
                         {"sizing_edge", false}, {"resize_frame", true}, {"system_menu", false},
                         {"minimize_box", true}, {"maximize_box", true}}));
  // The list holds the surfaces with a report, in index order, so surfaces 1 and 3 become entries
  // 0 and 1. An entry is found by its "surface" member, not by its place.
  ASSERT_EQ(diagnostics["native_windows"].size(), 2u);
  EXPECT_EQ(diagnostics["native_windows"][0], (json::Value{{"surface", 1}, {"material", nullptr}, {"frame", nullptr}}));
  EXPECT_EQ(diagnostics["native_windows"][1]["surface"], 3);
  EXPECT_EQ(diagnostics["native_windows"][1]["material"], nullptr);
  EXPECT_EQ(diagnostics["native_windows"][1]["frame"]["minimize_box"], false);
}

TEST(WindowDiagnostics, MaterialReasons) {
  using T = SystemTransparency;
  struct Case {
    MaterialState state;
    json::Value transparency;
    bool translucent;
    const char* reason;
  };
  // The rows fix which reason wins. Not requested comes first, then transparency switched off in
  // the system, then a backdrop that was not negotiated, and an unknown preference last: {true,
  // false, unknown} gives "native_backdrop_unavailable". Surfaces are translucent only when
  // requested and negotiated with the system setting not disabled, so an unknown setting still
  // allows it.
  const Case cases[] = {
      {{false, true, T::enabled}, true, false, "disabled_in_app"},
      {{false, false, T::unknown}, nullptr, false, "disabled_in_app"},
      {{true, true, T::disabled}, false, false, "system_transparency_disabled"},
      {{true, false, T::disabled}, false, false, "system_transparency_disabled"},
      {{true, true, T::enabled}, true, true, "system_backdrop_negotiated"},
      {{true, false, T::enabled}, true, false, "native_backdrop_unavailable"},
      {{true, true, T::unknown}, nullptr, true, "system_preference_unknown"},
      {{true, false, T::unknown}, nullptr, false, "native_backdrop_unavailable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    const json::Value report = material_report_value(c.state);
    EXPECT_EQ(report["requested"], c.state.requested);
    EXPECT_EQ(report["native_negotiated"], c.state.native_negotiated);
    EXPECT_EQ(report["system_transparency_enabled"], c.transparency);
    EXPECT_EQ(report["translucent_surfaces"], c.translucent);
    EXPECT_EQ(report["reason"], c.reason);
    // This stays false in all rows, even for a negotiated backdrop: negotiation alone is not
    // reported as a verified backdrop.
    EXPECT_EQ(report["desktop_backdrop_verified"], false);
    // The count catches a member added to the report without a check here.
    EXPECT_EQ(report.size(), 6u);
  }
}

}  // namespace
}  // namespace tavelu::desktop
