// The desktop's action road: what the runner writes on the status line and
// remembers of the brush and eraser, the brush and view pushes with the
// values of their edge cases, the canvas hold, and the frame state
// operations (drafts, shortcut edits, the published layouts, the flattened
// preview).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "../app/app_fixture.h"
#include "desktop/actions/brush_view_push.h"
#include "desktop/actions/canvas_hold.h"
#include "desktop/actions/frame_state.h"
#include "desktop/actions/symmetry_placement.h"
#include "desktop/app/desktop_action.h"
#include "desktop/requests/desktop_command_value.h"

namespace tavelu::desktop {
namespace {

namespace fs = std::filesystem;

// The arguments of every run of `action` logged after `sequence`.
std::vector<json::Value> runs_of(const App& app, std::string_view action, std::uint64_t sequence) {
  std::vector<json::Value> found;
  for (const application::SessionEvent& event : app.session().events.entries()) {
    const auto* run = std::get_if<application::ActionEvent>(&event.payload);
    // The comparison is strict, so a caller reads events.latest() first and gets only what was
    // logged after it. The null test comes before run->action because get_if gives null for an
    // event with another payload.
    if (event.sequence > sequence && run != nullptr && run->action == action) found.push_back(run->args);
  }
  return found;
}

// One row of the push test. `session` edits the session's parameters, the mirror is then synced
// from them, and `copy` edits the mirror alone, so the expected change set holds just what `copy`
// made different.
struct BrushPushCase {
  const char* name;
  void (*session)(engine::Parameters&);
  void (*copy)(BrushMirror&);
  // The one brush.set expected, or none.
  std::optional<json::Value> sent;
  // brush.set itself refuses a session whose colour does not read, so
  // only the change set is compared.
  bool accepted = true;
};

TEST(BrushPush, OneBrushSetWithWhatTheCopyChanged) {
  // A colour is compared by the value it names, not by its spelling: "#a1b2c3" against {0xA1,
  // 0xB2, 0xC3} is no change. A session colour that does not read counts as different from
  // whatever colour the copy holds, here white.
  const BrushPushCase cases[] = {
      {"nothing changed", [](engine::Parameters&) {}, [](BrushMirror&) {}, std::nullopt},
      {"radius 12 to 14", [](engine::Parameters& p) { p.radius = 12; }, [](BrushMirror& m) { m.radius = 14; },
       json::Value{{"radius", 14.0}}},
      {"a lower-case session colour naming the copy's",
       [](engine::Parameters& p) { p.color = "#a1b2c3"; }, [](BrushMirror& m) { m.foreground = {0xA1, 0xB2, 0xC3}; },
       std::nullopt},
      {"a session colour that does not read",
       [](engine::Parameters& p) { p.background_color = "white"; },
       [](BrushMirror& m) { m.background = {0xFF, 0xFF, 0xFF}; }, json::Value{{"background_color", "#FFFFFF"}},
       false},
      {"a colour written in upper case", [](engine::Parameters&) {},
       [](BrushMirror& m) { m.foreground = {0x0A, 0xB0, 0xFF}; }, json::Value{{"color", "#0AB0FF"}}},
      {"a gamma keeps the curve",
       [](engine::Parameters& p) { p.pressure_curve = engine::PressurePoints{30, 50, 70}; },
       [](BrushMirror& m) { m.pressure_gamma = 2; },
       json::Value{{"pressure_gamma", 2.0}, {"pressure_curve", json::Value::array({30, 50, 70})}}},
      {"a gamma without a curve", [](engine::Parameters& p) { p.pressure_curve.reset(); },
       [](BrushMirror& m) { m.pressure_gamma = 2; }, json::Value{{"pressure_gamma", 2.0}}},
      {"the two flags",
       [](engine::Parameters& p) {
         // The flags start as true and false and the copy swaps them, so a change in each
         // direction is seen, and a push that mixed up the two keys would fail.
         p.pressure_size = true;
         p.pressure_opacity = false;
       },
       [](BrushMirror& m) {
         m.pressure_size = false;
         m.pressure_opacity = true;
       },
       json::Value{{"pressure_size", false}, {"pressure_opacity", true}}},
  };
  for (const BrushPushCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new App for each row, so that neither parameters nor logged events of one row reach the
    // next.
    AppHarness harness("brush-push");
    App& app = harness.start();
    c.session(app.session().parameters);
    // The sync must come between the two edits. With radius 12 it brings the mirror to 12, the
    // copy then moves it to 14, and only {"radius": 14} is left to send. Without it, the session's
    // own edit could show up as a change as well.
    sync_brush_mirror(app);
    c.copy(app.brush_mirror);
    EXPECT_EQ(brush_changes(app.brush_mirror, app.session()), c.sent.value_or(json::Value::object()));
    if (!c.accepted) continue;
    // A marker for the row that sends nothing: a refusal would write over it, while the empty log
    // shows that no run was accepted either.
    app.status_text = "kept";
    const std::uint64_t before = app.session().events.latest();
    push_brush_changes(app);
    const std::vector<json::Value> sent = runs_of(app, "brush.set", before);
    if (!c.sent) {
      EXPECT_TRUE(sent.empty());
      EXPECT_EQ(app.status_text, "kept");
      continue;
    }
    // This has to be an ASSERT, since sent[0] does not exist in an empty list. It ends the whole
    // test, so the rows after a failing one are not run.
    ASSERT_EQ(sent.size(), 1u) << app.status_text;
    EXPECT_EQ(sent[0], *c.sent);
  }
}

// brush.set refuses a null radius before it is logged: what it was given
// is the change set, and the refusal on the status line shows it ran.
TEST(BrushPush, ANaNRadiusIsSentAsNullEveryTimeAndNothingWhileTheCanvasIsHeld) {
  AppHarness harness("brush-push-nan");
  App& app = harness.start();
  // NaN compares unequal even to itself, so the mirror's radius differs from the session's in
  // every frame, and in the change set it becomes JSON null. The refusal leaves the session's
  // radius alone, so the second frame finds the same difference again.
  app.brush_mirror.radius = std::numeric_limits<float>::quiet_NaN();
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame);
    EXPECT_EQ(brush_changes(app.brush_mirror, app.session()), (json::Value{{"radius", nullptr}}));
    // Set again on each pass; otherwise the first refusal's text would still be there and the
    // second pass would prove nothing.
    app.status_text = "kept";
    push_brush_changes(app);
    EXPECT_NE(app.status_text, "kept");
  }

  // An open liquify dialog is enough to hold the canvas, and push_copies, which covers both brush
  // and view, must then send neither.
  app.actions.dialogs.liquify.emplace();
  const std::uint64_t held = app.session().events.latest();
  // 30 replaces the NaN because a refused radius never reaches the log: with NaN still there, an
  // empty log would not show that the hold stopped the push.
  app.brush_mirror.radius = 30;
  app.brush_mirror.zoom = 3;
  push_copies(app);
  EXPECT_TRUE(runs_of(app, "brush.set", held).empty());
  EXPECT_TRUE(runs_of(app, "view.set", held).empty());
}

TEST(ViewPush, AViewChangeKeepsTheRevisionAndTheDialogsStamps) {
  AppHarness harness("view-push");
  App& app = harness.start();
  ASSERT_TRUE(run_desktop_action(app, "layer.add", json::Value::object()));
  const std::uint64_t identity = app.session().document.identity;
  const std::uint64_t revision = app.session().revision;
  // The dialog is stamped with the document as it stands now. A view push that raised the
  // revision, or that stamped the dialog anew, would break one of the two checks below.
  app.actions.dialogs.export_png.emplace().opened_on = DocumentStamp{identity, revision};
  // 2.5 is exact in binary, so the 32-bit copy equals the double 2.5 in the logged arguments
  // without any rounding.
  app.brush_mirror.zoom = 2.5f;
  app.brush_mirror.pan_x = 12;
  const std::uint64_t before = app.session().events.latest();
  push_view_changes(app);
  const std::vector<json::Value> sent = runs_of(app, "view.set", before);
  ASSERT_EQ(sent.size(), 1u);
  // The view goes out as a whole: pan_y and fit are sent too, although only zoom and pan_x were
  // edited here.
  EXPECT_EQ(sent[0], (json::Value{{"zoom", 2.5}, {"pan_x", 12.0}, {"pan_y", 0.0}, {"fit", app.brush_mirror.fit}}));
  EXPECT_EQ(app.session().view.zoom, 2.5f);
  EXPECT_EQ(app.session().revision, revision);
  EXPECT_EQ(app.actions.dialogs.export_png->opened_on, (DocumentStamp{identity, revision}));
  // The same copy again sends nothing.
  push_view_changes(app);
  // The count still starts from `before`, so 1 means the second push added nothing to the first.
  EXPECT_EQ(runs_of(app, "view.set", before).size(), 1u);
}

TEST(DesktopAction, StatusLineOfSuccessesAndFailures) {
  AppHarness harness("desktop-action-status");
  App& app = harness.start();
  app.status_text = "an old error";
  EXPECT_TRUE(run_desktop_action(app, "layer.add", json::Value::object()));
  // A success does not clear the line; whatever stood there before stays until something else
  // writes to it.
  EXPECT_EQ(app.status_text, "an old error");
  // Read after the add has run, so it is one behind the revision in force. The refusal names the
  // current revision, not the one that was passed in.
  const std::uint64_t stale = app.session().revision - 1;
  EXPECT_FALSE(run_desktop_action(app, "layer.add", json::Value::object(), stale));
  EXPECT_EQ(app.status_text, "revision_conflict: Current revision is " + std::to_string(app.session().revision));
}

// After an action the canvas's copies follow the session at once, before
// the canvas draws again: the tool, and the texture of a document whose
// size changed is let go.
TEST(DesktopAction, TheCanvasCopiesFollowTheSessionAfterTheAction) {
  AppHarness harness("desktop-action-copies");
  App& app = harness.start();
  // The texture comes from drawing, so frames have to run before there is one to let go.
  harness.frames(2);
  ASSERT_TRUE(app.canvas.texture.texture.has_value());
  ASSERT_TRUE(run_desktop_action(app, "tool.select", json::Value{{"tool", "eraser"}}));
  // No frame runs between the action and this check: the runner itself must have brought the copy
  // up to date.
  EXPECT_EQ(app.canvas.input.tool_copy, static_cast<std::uint8_t>(engine::ToolKind::eraser));
  // A refused action of the same size keeps the texture.
  EXPECT_FALSE(run_desktop_action(app, "canvas.new", json::Value{{"width", 0}, {"height", 64}}));
  EXPECT_TRUE(app.canvas.texture.texture.has_value());
  ASSERT_TRUE(run_desktop_action(app, "canvas.new", json::Value{{"width", 96}, {"height", 64}}));
  EXPECT_FALSE(app.canvas.texture.texture.has_value());
  // The next frame makes a texture again, now with the new document's width of 96.
  harness.frame();
  ASSERT_TRUE(app.canvas.texture.texture.has_value());
  EXPECT_EQ(app.canvas.texture.texture->width, 96u);
}

TEST(DesktopAction, ASymmetryPlacementStartsForTheCurrentDocumentOnly) {
  AppHarness harness("desktop-action-placement");
  App& app = harness.start();
  // A placement needs an idle Brush or Eraser, so the tool is chosen first rather than left to the
  // default.
  ASSERT_TRUE(run_desktop_action(app, "tool.select", json::Value{{"tool", "brush"}}));
  app.status_text = "kept";
  ASSERT_TRUE(run_desktop_action(app, "brush.symmetry.place", json::Value::object()));
  ASSERT_TRUE(app.actions.placement.has_value());
  EXPECT_EQ(app.actions.placement->revision, app.session().revision);
  EXPECT_EQ(app.actions.placement->symmetry, 1);
  // Starting the placement leaves no entry behind in the session's presentation.
  EXPECT_EQ(app.session().presentation.size(), 0u);
  EXPECT_EQ(app.status_text, "kept");

  app.actions.placement.reset();
  // The tool and the document identity still fit; only the revision is one too high, so that alone
  // makes the call refuse. The placement was reset just before, so an empty one here shows that
  // nothing was started.
  start_symmetry_placement(app, json::Value{{"id", "brush.symmetry.place"},
                                            {"document_identity", app.session().document.identity},
                                            {"revision", app.session().revision + 1}});
  EXPECT_FALSE(app.actions.placement.has_value());
  EXPECT_EQ(app.status_text, "Choose an idle Brush or Eraser to place symmetry axes.");
}

TEST(DesktopAction, ToolRecallFollowsTheSetting) {
  AppHarness harness("desktop-action-recall");
  App& app = harness.start();
  ASSERT_TRUE(run_desktop_action(app, "tool.select", json::Value{{"tool", "brush"}}));
  ASSERT_TRUE(app.settings.ui.remember_brush_eraser);
  // Written straight into the session, so the recall must take its values from there at the moment
  // the brush is left.
  app.session().parameters.radius = 21;
  ASSERT_TRUE(run_desktop_action(app, "tool.select", json::Value{{"tool", "eraser"}}));
  // Slot 0 is the brush's and slot 1 the eraser's. A slot is filled when its tool is left, not
  // when it is chosen, so slot 1 stays empty until the switch back to the brush.
  ASSERT_TRUE(app.actions.recall[0].has_value());
  EXPECT_EQ(app.actions.recall[0]->tool_id, "brush");
  EXPECT_EQ(app.actions.recall[0]->parameters.radius, 21.0f);
  // The colour is blanked in what is remembered, so a recall entry carries the radius but no
  // colour of its own.
  EXPECT_TRUE(app.actions.recall[0]->parameters.color.empty());
  EXPECT_FALSE(app.actions.recall[1].has_value());
  ASSERT_TRUE(run_desktop_action(app, "tool.select", json::Value{{"tool", "brush"}}));
  ASSERT_TRUE(app.actions.recall[1].has_value());
  EXPECT_EQ(app.actions.recall[1]->tool_id, "eraser");

  app.settings.ui.remember_brush_eraser = false;
  // With the setting off, both slots are emptied even though this action is refused: the clearing
  // does not depend on a tool change that succeeds.
  EXPECT_FALSE(run_desktop_action(app, "tool.select", json::Value{{"tool", "no-such-tool"}}));
  EXPECT_FALSE(app.actions.recall[0].has_value());
  EXPECT_FALSE(app.actions.recall[1].has_value());
}

TEST(CanvasHold, ThePredicateOverItsFacts) {
  struct Case {
    const char* name;
    CanvasHoldFacts facts;
    bool held;
  };
  // A row sets only the facts it names and the others keep their defaults, so the first row shows
  // that the defaults hold nothing. An open palette holds only while it is not listing, and an
  // open draft holds unless its access is 2.
  const Case cases[] = {
      {"nothing", {}, false},
      {"liquify", {.liquify_open = true}, true},
      {"re-sync pending", {.brush_resync_pending = true}, true},
      {"palette searching", {.palette_open = true}, true},
      {"palette listing", {.palette_open = true, .palette_listing = true}, false},
      {"draft of access 2", {.draft_open = true, .draft_access = 2}, false},
      {"draft of access 1", {.draft_open = true, .draft_access = 1}, true},
      {"draft without access", {.draft_open = true}, true},
      {"plain Free Transform", {.free_transform_open = true}, false},
      {"owner Free Transform", {.free_transform_open = true, .free_transform_owner_mode = true}, true},
      {"a queued command", {.queued_command_holds = true}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(canvas_held(c.facts), c.held);
  }
}

TEST(CanvasHold, QueuedCommandsThatHoldIt) {
  AppHarness harness("canvas-hold-commands");
  App& app = harness.start();
  struct Case {
    configuration::DesktopCommand command;
    bool holds;
  };
  const Case cases[] = {
      {named_command(CommandVariant::zoom_in), false},  {named_command(CommandVariant::undo), false},
      {named_command(CommandVariant::open_palette), true}, {ui_command(10174), true},
      {ui_command(10140), true},                        {ui_command(10176), false},
      {ui_command(10185), false},                       {ui_command(4242), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command.packed());
    EXPECT_EQ(command_holds_canvas(app, c.command), c.holds);
  }
  // This code holds the canvas in the table above. No dialog is open here, so the waiting command
  // is the only reason for canvas_held to say yes.
  app.commands.queued.push_back(ui_command(10174));
  EXPECT_TRUE(canvas_held(app));
}

// A catalog command waiting in the queue holds the canvas unless its action
// edits geometry, as the registry the program ships gives each one its
// pixel access: an action that declares none edits geometry.
TEST(CanvasHold, AQueuedCatalogCommandHoldsItUnlessItsActionEditsGeometry) {
  AppHarness harness("canvas-hold-catalog");
  App& app = harness.start();
  const struct {
    const char* action;
    bool holds;
  } cases[] = {
      {"layer.add", false},              // declares nothing
      {"layer.translate", false},        // declares geometry
      {"layer.hue_saturation", true},    // declares pixels
      {"view.mirror_horizontal", true},  // declares none
      {"selection.read", true},          // reads only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    // The command codes are looked up by action name in the loaded keybindings, so the table does
    // not depend on which number an action was given.
    const auto& commands = app.settings.keybindings.plugin_commands;
    const auto entry = std::find_if(commands.begin(), commands.end(), [&](const configuration::PluginCommand& command) {
      return command.action == c.action;
    });
    ASSERT_NE(entry, commands.end());
    EXPECT_EQ(command_holds_canvas(app, ui_command(entry->command_code)), c.holds);
    app.commands.queued.push_back(ui_command(entry->command_code));
    EXPECT_EQ(canvas_held(app), c.holds);
    // The App is shared by all rows: a holding command left in the queue would keep the canvas
    // held for the rows after it, whatever their own action.
    app.commands.queued.clear();
  }
}

TEST(FrameState, WorkspacesStateAndTheFlattenedPreview) {
  WorkspaceLayouts layouts;
  EXPECT_EQ(workspaces_state_value(layouts),
            (json::Value{{"active", nullptr}, {"names", json::Value::array()}, {"writable", true}, {"error", nullptr},
                         {"limit", 16}}));
  // "Paint" is added before "Ink", yet the names are expected in alphabetical order. A load error
  // also turns `writable` off, while the names and the active layout are still reported.
  layouts.active = "Paint";
  layouts.layouts["Paint"] = json::Value::object();
  layouts.layouts["Ink"] = json::Value::object();
  layouts.load_error = "cannot read";
  EXPECT_EQ(workspaces_state_value(layouts),
            (json::Value{{"active", "Paint"}, {"names", json::Value::array({"Ink", "Paint"})}, {"writable", false},
                         {"error", "cannot read"}, {"limit", 16}}));

  // 26 x 13 pixels: (12, 0) a dark cell, (12, 12) and (0, 0) light ones.
  const std::uint32_t width = 26;
  // Row 12 is the first of the second row of cells, so 13 is the smallest height that has the
  // pixel (12, 12).
  const std::uint32_t height = 13;
  std::vector<std::uint32_t> pixels(width * height, 0);
  // Pixels are packed alpha, red, green, blue from the top byte down: this one is 128, 200, 100,
  // 50. Over the light 253, red becomes (200 * 128 + 253 * 127 + 127) / 255 = 57858 / 255, cut to
  // 226.
  pixels[0] = 0x80C86432u;              // alpha 128 over a light cell
  pixels[1] = 0xFF102030u;              // opaque
  const GuiImage image = flatten_preview_image(pixels, width, height);
  // An ASSERT, because `at` below indexes the buffer without a check. The size is 26 * 13 * 4 =
  // 1352 bytes.
  ASSERT_EQ(image.rgba.size(), std::size_t{width} * height * 4);
  EXPECT_EQ(image.width_points, 26.0f);
  auto at = [&](std::uint32_t x, std::uint32_t y) {
    // Rows follow each other without padding, four bytes to a pixel: (12, 12) starts at byte (12 *
    // 26 + 12) * 4 = 1296.
    const std::uint8_t* p = &image.rgba[(std::size_t{y} * width + x) * 4];
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(at(12, 0), (std::vector<int>{243, 245, 247, 255}));
  EXPECT_EQ(at(12, 12), (std::vector<int>{253, 253, 253, 255}));
  EXPECT_EQ(at(1, 0), (std::vector<int>{0x10, 0x20, 0x30, 255}));
  // floor((p * 128 + 253 * 127 + 127) / 255) for 200, 100, 50, as Python
  // computes it.
  EXPECT_EQ(at(0, 0), (std::vector<int>{226, 176, 151, 255}));
}

TEST(FrameState, ASettingsWindowKeepsItsDraft) {
  AppHarness harness("frame-state-settings");
  App& app = harness.start();
  // Opened only to show that the settings window closes it, here and again on the second call
  // below.
  app.actions.dialogs.palette.emplace();
  open_settings_window(app, 3);
  EXPECT_TRUE(app.settings_window.open);
  EXPECT_EQ(app.settings_window.page, 3);
  ASSERT_TRUE(app.actions.settings.draft.has_value());
  EXPECT_FALSE(app.actions.settings.text.empty());
  EXPECT_EQ(app.actions.settings.text.back(), '\n');
  EXPECT_FALSE(app.actions.dialogs.palette.has_value());
  // Neither edit has been saved, so both live only in the open window's state. A second call that
  // built the draft anew from the settings would lose the 19 and the search text.
  app.actions.settings.draft->ui.font_size = 19;
  app.actions.settings.search = "brush";
  app.actions.dialogs.palette.emplace();
  // keep_settings_page stands in place of a page number and leaves the window on page 3.
  open_settings_window(app, keep_settings_page);
  EXPECT_EQ(app.settings_window.page, 3);
  EXPECT_EQ(app.actions.settings.search, "brush");
  EXPECT_EQ(app.actions.settings.draft->ui.font_size, 19.0f);
  EXPECT_FALSE(app.actions.dialogs.palette.has_value());
  EXPECT_TRUE(app.actions.settings.opened_by_call);
}

TEST(FrameState, AShortcutEditCommitsEverythingOrNothing) {
  AppHarness harness("frame-state-shortcuts");
  App& app = harness.start();
  // Both are copies by value, kept to compare with after each attempt.
  const configuration::Keymap keymap = app.settings.keybindings;
  const configuration::LibraryWire library = app.settings.brush_presets;
  // The session's library differs from the settings' copy.
  app.session().presets.library.next_id = library.next_id + 5;

  std::uint64_t before = app.session().events.latest();
  // "Ctrl+" names no key. The function returns an error text, or nullopt on success, and this
  // refusal comes before settings.update is logged.
  ASSERT_TRUE(set_command_shortcuts(app, 0, "Ctrl+").has_value());
  EXPECT_TRUE(runs_of(app, "settings.update", before).empty());
  EXPECT_EQ(app.settings.keybindings, keymap);

  // A save that fails (the path is a folder) leaves both halves as they were.
  const fs::path settings_path = app.settings.path;
  app.settings.path = harness.folder;
  // The shortcut itself is well formed, so it gets as far as the save, and the error comes from
  // there. The library is compared too, since its next_id in the session is 5 ahead and a copy
  // left behind would show.
  auto failed = set_command_shortcuts(app, 0, "Ctrl+Shift+F9");
  ASSERT_TRUE(failed.has_value());
  EXPECT_EQ(app.settings.keybindings, keymap);
  EXPECT_EQ(app.settings.brush_presets, library);

  // Blanks only clear the row and save, the library copied along.
  app.settings.path = settings_path;
  before = app.session().events.latest();
  // Set so that the check below can see a successful edit end the palette's recording.
  app.actions.dialogs.palette.emplace().recording = true;
  EXPECT_EQ(set_command_shortcuts(app, 0, "  \t "), std::nullopt);
  EXPECT_EQ(runs_of(app, "settings.update", before).size(), 1u);
  EXPECT_TRUE(app.settings.keybindings.bindings[0].empty());
  // The 5 added to the session's library arrives in the settings only now, with the save that
  // succeeds.
  EXPECT_EQ(app.settings.brush_presets.next_id, library.next_id + 5);
  EXPECT_FALSE(app.actions.dialogs.palette->recording);
  EXPECT_TRUE(fs::exists(settings_path));
}

}  // namespace
}  // namespace tavelu::desktop
