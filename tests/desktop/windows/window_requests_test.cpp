// The window, layout, drop, named layout and capture requests on a running
// App: the outcomes they leave in the session's state values and on the
// status line, the named layouts file, and the limits of each.

#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <string>

#include "../app/app_fixture.h"
#include "application/session/capture_requests.h"
#include "desktop/app/desktop_action.h"
#include "desktop/docking/layout_startup.h"
#include "desktop/docking/layout_text.h"
#include "desktop/docking/tree_edits.h"
#include "desktop/requests/desktop_command_value.h"
#include "desktop/requests/desktop_requests.h"
#include "desktop/windows/capture_requests.h"
#include "desktop/windows/named_layouts.h"

namespace tavelu::desktop {
namespace {

namespace fs = std::filesystem;

// Unwraps the parse result without a check, so the text has to be well-formed JSON.
json::Value parsed(std::string_view text) { return json::parse(text).value(); }

// An unset key gives a shared null value, so a comparison fails in the ordinary way. The static
// keeps that reference valid after the return. For a key that is set, the reference points at the
// session's own entry, so read it before the next request replaces the outcome.
const json::Value& state(App& app, std::string_view key) {
  static const json::Value none;
  const auto found = app.session().state_entries.find(key);
  return found != app.session().state_entries.end() ? found->second : none;
}

// Layouts hold tabs, not panel ids, so an id is first looked up in the registry. The lookup isn't
// checked: the id has to be registered.
PanelTab tab_of(App& app, std::string_view panel) {
  return panel_tab_for_definition(app.runtime->registry.panels.find(panel)->second);
}

// True for a tab in any surface, docked or floating, even when another tab of its strip is in
// front.
bool shown(App& app, std::string_view panel) { return find_tab(app.dock.layout, tab_of(app, panel)).has_value(); }

// Hands the request straight to its handler, so the outcome can be read on return. An action sent
// with run_desktop_action is followed by a frame in these tests before its effect is looked at.
void command(App& app, std::string_view value) {
  handle_desktop_request(app, json::Value{{"id", "window.command"}, {"value", parsed(value)}});
}

// The operation stands beside the value in these requests, not inside it as for window commands.
void named(App& app, std::string_view operation, json::Value value) {
  handle_desktop_request(app, json::Value{{"id", "workspace.named"}, {"operation", operation}, {"value", value}});
}

TEST(WindowRequests, ACommandReportsItsOutcomeAndPublishesTheWindows) {
  AppHarness harness("window-command");
  App& app = harness.start();
  // The test depends on the starting layout having this panel, or the hide below would prove
  // nothing.
  ASSERT_TRUE(shown(app, "layers"));
  command(app, R"({"panel":"layers","operation":"hide"})");
  EXPECT_FALSE(shown(app, "layers"));
  // The outcome repeats the request it belongs to, which is how the test of two commands in one
  // frame can tell whose outcome is left.
  EXPECT_EQ(state(app, "windows.result"),
            parsed(R"({"status":"applied","request":{"panel":"layers","operation":"hide"}})"));
  EXPECT_TRUE(state(app, "windows.actual").is_array());
  // The layout watch records that the arrangement changed. A switch to a named layout, tested
  // further down, leaves no such record.
  EXPECT_TRUE(app.layout_watch.dock_snapshot_changed_at.has_value());

  command(app, R"({"panel":"layers","operation":"show"})");
  EXPECT_TRUE(shown(app, "layers"));

  // A marker text, so that the failed command has to overwrite it with its own message.
  app.status_text = "kept";
  const DockLayout before = app.dock.layout;
  command(app, R"({"panel":"layers","operation":"spin"})");
  EXPECT_EQ(app.status_text, "Unknown window operation");
  EXPECT_EQ(state(app, "windows.result"),
            parsed(R"({"status":"failed","error":"Unknown window operation",)"
                   R"("request":{"panel":"layers","operation":"spin"}})"));
  EXPECT_EQ(app.dock.layout, before);

  // Two in one frame: the second's outcome stands.
  ASSERT_TRUE(run_desktop_action(app, "window.command", parsed(R"({"panel":"brush","operation":"hide"})")));
  ASSERT_TRUE(run_desktop_action(app, "window.command", parsed(R"({"panel":"brush","operation":"show"})")));
  harness.frame();
  EXPECT_TRUE(shown(app, "brush"));
  EXPECT_EQ(state(app, "windows.result")["request"]["operation"], "show");
}

TEST(WindowRequests, AMaximizedPanelIsRestoredAndTheLayoutLimitHolds) {
  AppHarness harness("window-maximize");
  App& app = harness.start();
  const DockLayout before = app.dock.layout;
  command(app, R"({"panel":"layers","operation":"maximize"})");
  ASSERT_TRUE(app.dock.held.has_value());
  // What is held is the whole arrangement from before, while the live main window is down to one
  // node.
  EXPECT_EQ(*app.dock.held, before);
  EXPECT_EQ(surface_tree(app.dock.layout, 0)->nodes.size(), 1u);
  command(app, R"({"panel":"layers","operation":"restore"})");
  EXPECT_FALSE(app.dock.held.has_value());
  // No frame runs between the copy and this comparison, so the restored layout can be compared as
  // a whole.
  EXPECT_EQ(app.dock.layout, before);
}

TEST(WindowRequests, LayoutsAndDropsReportOnlyInTheirStateValues) {
  AppHarness harness("window-layout");
  App& app = harness.start();
  app.status_text = "kept";
  handle_desktop_request(app, parsed(R"({"id":"window.layout","value":{"dock":"nonsense"}})"));
  EXPECT_EQ(state(app, "windows.result"), parsed(R"({"status":"failed","error":"Invalid window layout"})"));
  // A refused layout leaves the status line alone, unlike a refused window command, which puts its
  // error there.
  EXPECT_EQ(app.status_text, "kept");

  // A snapshot of a layout without the brush panel brings that layout.
  DockLayout edited = app.dock.layout;
  // The tab is removed from a copy. The app's own layout still has the panel until the request is
  // handled, so its absence afterwards comes from the snapshot.
  remove_tab(edited, *find_tab(edited, tab_of(app, "brush")));
  auto text = layout_snapshot_to_json_text(edited, app.runtime->registry.panels);
  ASSERT_TRUE(text.ok());
  // The snapshot is written as text, and the request takes a JSON value, so it is parsed again on
  // the way in.
  handle_desktop_request(app, json::Value{{"id", "window.layout"}, {"value", json::parse(*text).value()}});
  EXPECT_EQ(state(app, "windows.result"), parsed(R"({"status":"applied","operation":"layout"})"));
  EXPECT_FALSE(shown(app, "brush"));

  // A docked panel has no floating group to drop.
  handle_desktop_request(app, parsed(R"({"id":"window.drop","value":{"panel":"layers","x":10,"y":20}})"));
  // Drops report under a key of their own, so the outcome of the layout request above is not
  // overwritten.
  EXPECT_EQ(state(app, "windows.drop"), parsed(R"({"status":"no_source"})"));
}

// The screen pixel of a point of the main window.
json::Value drop_at(App& app, std::string_view panel, DockPoint point) {
  // A drop is given in screen pixels and a layout is measured in points from the window's corner.
  // The point is scaled first and the window's origin added after: with a scale of 2 and a frame
  // at x 10, point 100 becomes 10 + 200 = 210.
  const windowing::ScreenRect frame = app.environment.main_window.frame();
  const float scale = app.environment.main_window.content_scale();
  return json::Value{{"id", "window.drop"},
                     {"value",
                      {{"panel", panel},
                       {"x", frame.x + static_cast<std::int64_t>(point.x * scale)},
                       {"y", frame.y + static_cast<std::int64_t>(point.y * scale)}}}};
}

TEST(WindowRequests, ADropLandsWhereThePointFallsInTheLayout) {
  AppHarness harness("window-drop");
  App& app = harness.start();
  command(app, R"({"panel":"navigator","operation":"float"})");
  // The strip's rect is read next, so a frame has to lay the dock out without navigator first.
  harness.frame();
  // Copied, not referenced, so it keeps these values while the layout changes below.
  const DockRect layers = leaf_at(app.dock.layout, 0, find_tab(app.dock.layout, tab_of(app, "layers"))->node)->rect;
  const DockPoint centre{(layers.min.x + layers.max.x) / 2, (layers.min.y + layers.max.y) / 2};

  // Off the window: nothing there, and where the point was.
  const windowing::ScreenRect frame = app.environment.main_window.frame();
  // 50 pixels to the left of the main window's frame, so no part of its layout can be under the
  // point.
  handle_desktop_request(app, json::Value{{"id", "window.drop"},
                                          {"value", {{"panel", "navigator"}, {"x", frame.x - 50}, {"y", frame.y}}}});
  const json::Value& missed = state(app, "windows.drop");
  EXPECT_EQ(missed["status"], "no_target");
  // The point comes back in the screen pixels it was sent in; the host point is reported apart
  // from it.
  EXPECT_EQ(missed["point"], json::Value::array({frame.x - 50, frame.y}));
  EXPECT_EQ(missed["hit_host"], false);
  EXPECT_TRUE(missed["host_point"].is_object());

  // The middle button of the layers' strip merges the group into it.
  handle_desktop_request(app, drop_at(app, "navigator", centre));
  EXPECT_EQ(state(app, "windows.drop"),
            parsed(R"({"status":"resolved","command":{"panel":"navigator","operation":"tab","scope":"group",
                       "fraction":0.5,"target":"layers"}})"));
  harness.frame();
  const auto navigator = find_tab(app.dock.layout, tab_of(app, "navigator"));
  ASSERT_TRUE(navigator.has_value());
  EXPECT_EQ(navigator->surface, 0u);
  // Being in the main window isn't enough for a merge: navigator has to be in the very leaf that
  // holds layers.
  EXPECT_EQ(navigator->node, find_tab(app.dock.layout, tab_of(app, "layers"))->node);
  EXPECT_EQ(app.dock.layout.surfaces.size(), 1u);

  // Near the left edge of the layers' strip it docks there, half and half.
  command(app, R"({"panel":"navigator","operation":"float"})");
  harness.frame();
  // Two points inside the left edge, at half height, keeps the drop clear of the top and bottom
  // edges.
  handle_desktop_request(app, drop_at(app, "navigator", DockPoint{layers.min.x + 2, centre.y}));
  const json::Value& docked = state(app, "windows.drop");
  EXPECT_EQ(docked["status"], "resolved");
  EXPECT_EQ(docked["command"]["operation"], "dock_left");
}

TEST(WindowRequests, ADropOnTheEmptyMainWindowMakesTheGroupItsContent) {
  AppHarness harness("window-drop-empty");
  App& app = harness.start();
  command(app, R"({"panel":"navigator","operation":"float"})");
  harness.frame();
  // Emptied by hand after navigator has floated. The focus has to be cleared with the nodes, as it
  // is an index into them and would point at a node that isn't there.
  main_tree(app.dock.layout).nodes.clear();
  main_tree(app.dock.layout).focused_node.reset();
  handle_desktop_request(app, drop_at(app, "navigator", DockPoint{100, 100}));
  // There is no leaf to name as a target, so the outcome has no window command. It reports a
  // layout applied to the main window instead.
  EXPECT_EQ(state(app, "windows.drop"),
            parsed(R"({"status":"resolved","operation":"workspace.layout.apply","destination":"main"})"));
  harness.frame();
  const auto navigator = find_tab(app.dock.layout, tab_of(app, "navigator"));
  ASSERT_TRUE(navigator.has_value());
  EXPECT_EQ(navigator->surface, 0u);
}

// Only inside the area the frame laid the dock out in: a point on the
// menu bar of an empty main window is no target.
TEST(WindowRequests, ADropOnTheEmptyMainWindowMissesOutsideTheDockArea) {
  AppHarness harness("window-drop-menu-bar");
  App& app = harness.start();
  command(app, R"({"panel":"navigator","operation":"float"})");
  harness.frame();
  main_tree(app.dock.layout).nodes.clear();
  main_tree(app.dock.layout).focused_node.reset();
  // This frame works out the dock area with the main window already empty, which is the area the
  // drop is tested against.
  harness.frame();
  ASSERT_TRUE(app.frame.dock_area.has_value());
  const CaptionRect area = *app.frame.dock_area;
  // Makes sure there is a strip above the dock area to aim at. With more than 10 points of it,
  // half the height lies at least 5 points above the area.
  ASSERT_GT(area.min_y, 10.0f);
  handle_desktop_request(app, drop_at(app, "navigator", DockPoint{area.min_x + 200, area.min_y / 2}));
  EXPECT_EQ(state(app, "windows.drop")["status"], "no_target");
  harness.frame();
  // The group still floats after a frame, so a miss changes nothing later on either.
  EXPECT_EQ(find_tab(app.dock.layout, tab_of(app, "navigator"))->surface, 1u);
  // The same x, now 40 points below the top of the area, is accepted. Only the height decides
  // between the two drops.
  handle_desktop_request(app, drop_at(app, "navigator", DockPoint{area.min_x + 200, area.min_y + 40}));
  EXPECT_EQ(state(app, "windows.drop")["destination"], "main");
}

// Before the layout changes, whatever the pointer was doing is given up: a
// symmetry placement in progress, the pen contact, a brush adjust drag.
TEST(WindowRequests, AWindowCommandResetsThePointersInteraction) {
  AppHarness harness("window-reset-interaction");
  App& app = harness.start();
  harness.frames(2);
  ASSERT_TRUE(run_desktop_action(app, "tool.select", json::Value{{"tool", "brush"}}));
  // Starts a symmetry placement with the brush tool, one of the interactions a layout change has
  // to end.
  ASSERT_TRUE(run_desktop_action(app, "brush.symmetry.place", json::Value::object()));
  ASSERT_TRUE(app.actions.placement.has_value());
  harness.frame();
  // The placement outlives a frame by itself, so when it is gone further down, the window command
  // has ended it.
  ASSERT_TRUE(app.actions.placement.has_value());
  ASSERT_TRUE(run_desktop_action(app, "window.command", parsed(R"({"panel":"navigator","operation":"hide"})")));
  harness.frame();
  // Shows that the command was carried out. Otherwise the checks below would say nothing about it.
  ASSERT_FALSE(shown(app, "navigator"));
  EXPECT_FALSE(app.actions.placement.has_value());
  EXPECT_FALSE(app.canvas.input.pen_contact);
  EXPECT_EQ(app.canvas.input.brush_adjust.phase, BrushAdjustPhase::none);
}

// A maximised group's bar offers "Restore Window": its button sends
// "restore", and the arrangement from before comes back.
TEST(WindowRequests, TheMaximisedGroupsButtonRestoresIt) {
  AppHarness harness("window-maximised-bar");
  App& app = harness.start();
  harness.frames(2);
  const DockLayout before = app.dock.layout;
  ASSERT_TRUE(run_desktop_action(app, "window.command",
                                 parsed(R"({"panel":"layers","operation":"maximize","scope":"tabs"})")));
  // The button's rect is read from what was drawn, so the maximized group has to be on screen
  // first.
  harness.frames(2);
  ASSERT_TRUE(app.dock.held.has_value());
  // The chrome is kept by tab. The place of the maximize button is also where "Restore Window" is
  // offered while the group is maximized.
  const auto chrome = app.dock.chrome.find(tab_of(app, "layers"));
  ASSERT_NE(chrome, app.dock.chrome.end());
  const DockRect button = chrome->second.maximize;
  harness.ui.click(ImVec2((button.min.x + button.max.x) / 2, (button.min.y + button.max.y) / 2));
  // The click goes through the ui and then through the command it sends, so several frames pass
  // before the outcome is read.
  harness.frames(4);
  EXPECT_EQ(state(app, "windows.result")["request"]["operation"], "restore");
  EXPECT_FALSE(app.dock.held.has_value());
  // Frames have run since the copy was taken, so only the number of nodes is compared and not the
  // whole layout.
  EXPECT_EQ(surface_tree(app.dock.layout, 0)->nodes.size(), surface_tree(before, 0)->nodes.size());
}

// "windows.actual" follows the arrangement whatever changed it: Toggle
// Panels leaves only the canvas open, and the panels of a switched layout
// report where they lie once it is laid out.
TEST(WindowRequests, TheWindowListFollowsEveryArrangement) {
  AppHarness harness("window-list-follows");
  App& app = harness.start();
  harness.frames(2);
  // Looks the panel up anew in the published list at each call and returns a copy. An id that
  // isn't listed gives null, which equals neither true nor false in the checks below.
  const auto entry = [&](std::string_view id) {
    for (const json::Value& panel : state(app, "windows.actual"))
      if (panel["id"] == id) return panel;
    return json::Value();
  };
  ASSERT_EQ(entry("layers")["open"], true);
  app.commands.queued.emplace_back(named_command(CommandVariant::toggle_panels));
  harness.frames(2);
  EXPECT_EQ(entry("layers")["open"], false);
  EXPECT_EQ(entry("canvas")["open"], true);
  // The second toggle brings back the panels the first one closed.
  app.commands.queued.emplace_back(named_command(CommandVariant::toggle_panels));
  harness.frames(2);
  EXPECT_EQ(entry("layers")["open"], true);

  // Layers is saved while open and hidden afterwards, so the switch has a real difference to bring
  // back. A frame follows each action, so each is done before the next is sent.
  ASSERT_TRUE(run_desktop_action(app, "workspace.layout.save", json::Value{{"name", "Painting"}}));
  harness.frame();
  ASSERT_TRUE(run_desktop_action(app, "window.command", parsed(R"({"panel":"layers","operation":"hide"})")));
  harness.frame();
  ASSERT_TRUE(run_desktop_action(app, "workspace.layout.switch", json::Value{{"name", "Painting"}}));
  // Besides the switch itself, the panels have to be laid out before they can report where they
  // are.
  harness.frames(3);
  ASSERT_EQ(state(app, "workspaces.result")["status"], "applied");
  for (const json::Value& panel : state(app, "windows.actual")) {
    SCOPED_TRACE(panel["id"].dump());
    if (panel["open"] == true) {
      // Only open panels must have bounds; a closed one has no place to report.
      EXPECT_TRUE(panel["bounds"].is_object()) << panel.dump();
    }
  }
}

TEST(NamedLayouts, NamesAndTheirLimits) {
  AppHarness harness("named-layouts");
  App& app = harness.start();
  struct Case {
    json::Value value;
    std::string_view error;
  };
  // A space at either end, an empty name, more than 64 characters and control characters are all
  // invalid, U+0085 as well as the tab. A name that isn't text, like 3, counts as missing.
  const Case refused[] = {
      {parsed(R"({"name":" name"})"), "Invalid workspace name"},
      {parsed(R"({"name":"name "})"), "Invalid workspace name"},
      {parsed(R"({"name":""})"), "Invalid workspace name"},
      {json::Value{{"name", std::string(65, 'n')}}, "Invalid workspace name"},
      {parsed(R"({"name":"tab\u0009name"})"), "Invalid workspace name"},
      {parsed(R"({"name":"x\u0085"})"), "Invalid workspace name"},
      {parsed(R"({})"), "Missing workspace name"},
      {parsed(R"({"name":3})"), "Missing workspace name"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.value.dump());
    named(app, "save", c.value);
    const json::Value& result = state(app, "workspaces.result");
    EXPECT_EQ(result["status"], "failed");
    EXPECT_EQ(result["error"], c.error);
    EXPECT_EQ(result["operation"], "save");
    // The name is repeated just as it was sent, so the number 3 comes back as a number, and an
    // absent name comes back as null.
    EXPECT_EQ(result["name"], c.value.contains("name") ? c.value["name"] : json::Value(nullptr));
    EXPECT_EQ(app.status_text, c.error);
  }
  // None of the refused saves may have created the layouts file.
  EXPECT_FALSE(fs::exists(app.locations.dock_layout_file));

  // 64 characters (two-byte ones) pass; 16 names fit, the 17th does not.
  const std::string longest = [] {
    std::string text;
    for (int i = 0; i < 64; ++i) text += "é";
    return text;
  }();
  // The name is 64 characters but 128 bytes in UTF-8, so it passes only if the limit counts
  // characters.
  named(app, "save", json::Value{{"name", longest}});
  EXPECT_EQ(state(app, "workspaces.result"),
            (json::Value{{"status", "applied"}, {"operation", "save"}, {"name", longest}}));
  ASSERT_TRUE(fs::exists(app.locations.dock_layout_file));
  // One name is saved already, so the loop adds 15, "layout 0" to "layout 14". The ASSERT also
  // ends the loop if a save fails, as the count would then never reach 16.
  for (int i = 0; app.dock.layouts.layouts.size() < 16; ++i) {
    named(app, "save", json::Value{{"name", "layout " + std::to_string(i)}});
    ASSERT_EQ(state(app, "workspaces.result")["status"], "applied");
  }
  named(app, "save", parsed(R"({"name":"seventeenth"})"));
  EXPECT_EQ(state(app, "workspaces.result")["error"], "At most 16 named workspace layouts are supported");
  EXPECT_EQ(app.dock.layouts.layouts.size(), 16u);

  // An existing name only with "replace"; the file is untouched otherwise.
  const auto written_at = fs::last_write_time(app.locations.dock_layout_file);
  named(app, "save", parsed(R"({"name":"layout 3"})"));
  EXPECT_EQ(state(app, "workspaces.result")["error"],
            "Workspace name already exists; explicitly replace it to save again");
  EXPECT_EQ(fs::last_write_time(app.locations.dock_layout_file), written_at);
  // Replacing works with all 16 places taken, as it adds no name.
  named(app, "save", parsed(R"({"name":"layout 3","replace":true})"));
  EXPECT_EQ(state(app, "workspaces.result")["status"], "applied");
  // Saving a layout also makes it the active one, which the deletions below rely on.
  EXPECT_EQ(app.dock.layouts.active, std::optional<std::string>("layout 3"));

  // Deleting another keeps the active name; deleting the active one clears it.
  named(app, "delete", parsed(R"({"name":"layout 4"})"));
  EXPECT_EQ(app.dock.layouts.active, std::optional<std::string>("layout 3"));
  named(app, "delete", parsed(R"({"name":"layout 3"})"));
  EXPECT_FALSE(app.dock.layouts.active.has_value());
  // The name is gone by now, so a second delete is an error and not a silent success.
  named(app, "delete", parsed(R"({"name":"layout 3"})"));
  EXPECT_EQ(state(app, "workspaces.result")["error"], "Saved workspace layout not found");
  named(app, "switch", parsed(R"({"name":"layout 3"})"));
  EXPECT_EQ(state(app, "workspaces.result")["error"], "Saved workspace layout not found");
  // This layout still exists, so the refusal is about the operation and not about the name.
  named(app, "rename", parsed(R"({"name":"layout 5"})"));
  EXPECT_EQ(state(app, "workspaces.result")["error"], "Unknown workspace operation");
  handle_desktop_request(app, parsed(R"({"id":"workspace.named","value":{"name":"layout 5"}})"));
  // A request with no operation is reported with an empty one, and gets the same error as an
  // unknown one.
  EXPECT_EQ(state(app, "workspaces.result"),
            parsed(R"({"status":"failed","operation":"","name":"layout 5","error":"Unknown workspace operation"})"));
}

TEST(NamedLayouts, AFileThatDidNotLoadAndAPreviewCaptureRefuseEveryChange) {
  AppHarness harness("named-refusals");
  App& app = harness.start();
  app.dock.layouts.load_error = "broken at start";
  // Copied after the error is set, so the comparison below covers the error as well as the names.
  const WorkspaceLayouts before = app.dock.layouts;
  named(app, "save", parsed(R"({"name":"Kept"})"));
  // Saving would overwrite a file that couldn't be read, so it is refused and the file is left as
  // it is. The load error is passed on in the message.
  EXPECT_EQ(state(app, "workspaces.result")["error"], "Workspace file preserved: broken at start");
  EXPECT_EQ(app.status_text, "Workspace file preserved: broken at start");
  EXPECT_EQ(app.dock.layouts, before);
  EXPECT_FALSE(fs::exists(app.locations.dock_layout_file));

  // These layouts still carry the load error, yet the message expected below is the one about the
  // preview capture, so that check comes first.
  const NamedLayoutFacts facts{before, app.dock.layout, app.runtime->registry.panels, true, false};
  for (const char* operation : {"save", "switch", "delete"}) {
    SCOPED_TRACE(operation);
    auto change = plan_named_layout(facts, operation, parsed(R"({"name":"Kept"})"));
    ASSERT_FALSE(change.ok());
    EXPECT_EQ(change.error(), "Named workspace changes are unavailable during preview capture");
  }
}

TEST(NamedLayouts, SwitchingBringsTheSavedArrangementBack) {
  AppHarness harness("named-switch");
  App& app = harness.start();
  const DockLayout first = app.dock.layout;
  // Saved with layers open and brush docked, the two things changed before switching back.
  named(app, "save", parsed(R"({"name":"Painting"})"));
  command(app, R"({"panel":"layers","operation":"hide"})");
  command(app, R"({"panel":"brush","operation":"float"})");
  ASSERT_FALSE(shown(app, "layers"));
  named(app, "switch", parsed(R"({"name":"Painting"})"));
  EXPECT_EQ(state(app, "workspaces.result"), parsed(R"({"status":"applied","operation":"switch","name":"Painting"})"));
  EXPECT_TRUE(shown(app, "layers"));
  // Surface 0 is the main window: brush is docked again and no longer in the floating window made
  // above.
  EXPECT_EQ(find_tab(app.dock.layout, tab_of(app, "brush"))->surface, 0u);
  EXPECT_EQ(app.dock.layouts.active, std::optional<std::string>("Painting"));
  // No layout change is left waiting, and the file read below already holds the switched-to
  // arrangement.
  EXPECT_FALSE(app.layout_watch.dock_snapshot_changed_at.has_value());
  EXPECT_TRUE(state(app, "workspaces.actual").is_object());
  // The file's current arrangement is the switched-to one.
  auto read = read_dock_layout_file(app.locations.dock_layout_file);
  ASSERT_TRUE(read.ok()) << read.error();
  // Reading gives a result around an optional, so a file that can't be read and one that holds no
  // layouts are separate cases. Both are ruled out before the contents are used.
  ASSERT_TRUE(read->has_value());
  EXPECT_EQ((*read)->active, std::optional<std::string>("Painting"));
  // The current arrangement is stored as snapshot text inside the file and needs a second read to
  // become a layout.
  const auto current = read_workspace_layout_snapshot((*read)->current_text);
  ASSERT_TRUE(current.has_value());
  EXPECT_EQ(find_tab(current->layout, tab_of(app, "layers")).has_value(), true);

  // A contact under way refuses the switch.
  app.canvas.input.contact = true;
  named(app, "switch", parsed(R"({"name":"Painting"})"));
  EXPECT_EQ(state(app, "workspaces.result")["error"], "Finish the current contact before switching workspace layouts");
  app.canvas.input.contact = false;
}

}  // namespace
}  // namespace tavelu::desktop
