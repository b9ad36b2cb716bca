// The desktop command processor over an App with the window system double
// and scripted dialogs: commands a menu queues by id, the panels toggle,
// the brush keys, the dialogs that need the main window, commands from an
// automation client, the cancel cascade, the dock mirror, and the search
// box and menu bar clicked in headless frames.

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <filesystem>
#include <variant>

#include "../app/app_fixture.h"
#include "application/session/executor.h"
#include "application/session/painting_session.h"
#include "desktop/actions/frame_state.h"
#include "desktop/app/desktop_action.h"
#include "desktop/commands/command_processor.h"
#include "desktop/commands/dock_commands.h"
#include "desktop/commands/shortcut_dispatch.h"
#include "desktop/dialogs/open_dialog.h"
#include "desktop/docking/tree_edits.h"
#include "desktop/frame/caption_layout.h"
#include "desktop/panels/layers/panel_memory.h"
#include "support/item_walk.h"
#include "desktop/requests/desktop_command_value.h"
#include "desktop/requests/desktop_requests.h"

namespace tavelu::desktop {
namespace {

// Queues one command and drains the queue at once, so its effect can be checked without drawing a
// frame.
void run(App& app, configuration::DesktopCommand command) {
  app.commands.queued.emplace_back(command);
  process_desktop_commands(app);
}
void run(App& app, CommandVariant variant) { run(app, named_command(variant)); }

TEST(DesktopCommands, AMenuIdBecomesItsCommandInTheSameDrain) {
  AppHarness harness("commands-menu-id");
  App& app = harness.start();
  harness.frame();
  run(app, ui_command(1));
  // The dialog's state is set by the drain alone, before any frame draws it. The queue must be
  // empty as well: a command that the id turns into may not wait for a later drain.
  EXPECT_TRUE(app.actions.dialogs.new_canvas.has_value());
  EXPECT_TRUE(app.commands.queued.empty());
  // Ids no handler takes only say so.
  for (std::uint32_t id : {30u, 46u}) {
    // Cleared for each id, so the second cannot pass on the text that the first one left.
    app.status_text.clear();
    run(app, ui_command(id));
    EXPECT_EQ(app.status_text, "Adjust This in Settings or Panel Tabs");
  }
}

TEST(DesktopCommands, TogglePanelsRestoresTheExactLayout) {
  AppHarness harness("commands-toggle-panels");
  App& app = harness.start();
  harness.frame();
  // A copy, because the toggles below change the layout in place.
  const DockLayout before = app.dock.layout;
  run(app, ui_command(69));
  ASSERT_TRUE(app.dock.held.has_value());
  // While the panels are hidden the main tree shows the canvas tab alone, and the layout to come
  // back to waits in dock.held.
  EXPECT_EQ(surface_tabs(main_tree(app.dock.layout)), std::vector<PanelTab>{builtin_tab(PanelKind::canvas)});
  // The menu id and the named command must share one toggle: what the id hid, the command brings
  // back.
  run(app, CommandVariant::toggle_panels);
  EXPECT_FALSE(app.dock.held.has_value());
  EXPECT_EQ(app.dock.layout, before);
  // Showing a panel while they are hidden brings the layout back first.
  run(app, CommandVariant::toggle_panels);
  run(app, ui_command(10110));
  EXPECT_FALSE(app.dock.held.has_value());
  EXPECT_TRUE(find_tab(app.dock.layout, builtin_tab(PanelKind::layers)).has_value());
}

TEST(DesktopCommands, MirroringTwiceRestoresTheLayout) {
  AppHarness harness("commands-mirror");
  App& app = harness.start();
  harness.frame();
  const std::vector<DockNode> nodes = main_tree(app.dock.layout).nodes;
  run(app, ui_command(62));
  const std::vector<DockNode> mirrored = main_tree(app.dock.layout).nodes;
  // Without this check a mirror that did nothing would pass the rest of the test.
  EXPECT_NE(mirrored, nodes);
  const auto canvas = find_tab(app.dock.layout, builtin_tab(PanelKind::canvas));
  ASSERT_TRUE(canvas.has_value());
  // Mirroring moves leaves to other indices, so the focused node has to be set to the canvas's new
  // place.
  EXPECT_EQ(main_tree(app.dock.layout).focused_node, canvas->node);
  run(app, ui_command(62));
  std::vector<DockNode> back = main_tree(app.dock.layout).nodes;
  // The mirrored array may end with a different number of unused nodes, so it is brought to the
  // original length before the nodes are compared.
  back.resize(nodes.size());
  // 1 - (1 - f) is f to within a step of single precision.
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    SCOPED_TRACE(i);
    // An assertion, because the std::get below would throw if the node were of another kind.
    ASSERT_EQ(back[i].index(), nodes[i].index());
    if (const auto* split = std::get_if<DockSplit>(&nodes[i])) {
      DockSplit restored = std::get<DockSplit>(back[i]);
      EXPECT_NEAR(restored.fraction, split->fraction, 1e-6f);
      // With the fraction made equal, the comparison that follows covers the split's other fields
      // exactly.
      restored.fraction = split->fraction;
      EXPECT_EQ(restored, *split);
    } else {
      EXPECT_EQ(back[i], nodes[i]);
    }
  }
}

TEST(DesktopCommands, MirrorSwapsHorizontalSplitsOnly) {
  DockLeaf a;
  a.tabs = {builtin_tab(PanelKind::canvas)};
  DockLeaf b;
  b.tabs = {builtin_tab(PanelKind::layers)};
  DockLeaf c;
  c.tabs = {builtin_tab(PanelKind::color)};
  DockSplit across{SplitAxis::horizontal, {}, 0.25f};
  DockSplit down{SplitAxis::vertical, {}, 0.7f};
  // 0: across(1: a, 2: down(5: b, 6: c))
  std::vector<DockNode> nodes(7);
  // The children of node i stand at 2i + 1 and 2i + 2, so the split at 2 has its leaves at 5 and
  // 6, and 3 and 4 belong to the leaf at 1 and stay unused.
  nodes[0] = across;
  nodes[1] = a;
  nodes[2] = down;
  nodes[5] = b;
  nodes[6] = c;
  mirror_dock_tree(nodes);
  ASSERT_GE(nodes.size(), 5u);
  // The root is horizontal, so its sides change places and 0.25 becomes 0.75. The vertical split
  // moves from 2 to 1 with its 0.7 untouched, and its leaves move to 3 and 4 in their old order, b
  // before c.
  EXPECT_FLOAT_EQ(std::get<DockSplit>(nodes[0]).fraction, 0.75f);
  EXPECT_FLOAT_EQ(std::get<DockSplit>(nodes[1]).fraction, 0.7f);
  EXPECT_EQ(std::get<DockLeaf>(nodes[2]).tabs, a.tabs);
  EXPECT_EQ(std::get<DockLeaf>(nodes[3]).tabs, b.tabs);
  EXPECT_EQ(std::get<DockLeaf>(nodes[4]).tabs, c.tabs);
  // The old places 5 and 6 must not keep stale copies of b and c. The array may also have been cut
  // short, in which case there is nothing left to look at.
  for (std::size_t i = 5; i < nodes.size(); ++i) EXPECT_TRUE(std::holds_alternative<EmptyDockNode>(nodes[i]));
}

TEST(DesktopCommands, BrushKeysChangeTheCopy) {
  AppHarness harness("commands-brush-keys");
  App& app = harness.start();
  harness.frame();
  // The mirror holds a radius while the ladder steps diameters. A radius of 5 is a diameter of 10,
  // which steps to 9 or 15 and so gives 4.5 or 7.5. A radius of 300 is the top rung of 600 and
  // stays.
  struct Case {
    float radius;
    CommandVariant variant;
    float expected;
  };
  const Case cases[] = {{0.5f, CommandVariant::smaller_brush, 0.5f},
                        {300, CommandVariant::larger_brush, 300},
                        {199.995f, CommandVariant::larger_brush, 200},
                        {5, CommandVariant::smaller_brush, 4.5f},
                        {5, CommandVariant::larger_brush, 7.5f}};
  for (const Case& c : cases) {
    app.brush_mirror.radius = c.radius;
    run(app, c.variant);
    EXPECT_FLOAT_EQ(app.brush_mirror.radius, c.expected);
  }
  app.brush_mirror.hardness = 0.9f;
  run(app, CommandVariant::harder_brush);
  // Hardness stops at 1.0 on the way up, and the softer step from there is a quarter, to 0.75.
  EXPECT_FLOAT_EQ(app.brush_mirror.hardness, 1.0f);
  run(app, CommandVariant::softer_brush);
  EXPECT_FLOAT_EQ(app.brush_mirror.hardness, 0.75f);
  app.brush_mirror.foreground = {1, 2, 3};
  run(app, CommandVariant::swap_colors);
  // Only the background is checked after the swap; it must now hold the former foreground.
  EXPECT_EQ(app.brush_mirror.background, (Rgb{1, 2, 3}));
  run(app, CommandVariant::default_colors);
  EXPECT_EQ(app.brush_mirror.foreground, (Rgb{0, 0, 0}));
  EXPECT_EQ(app.brush_mirror.background, (Rgb{255, 255, 255}));
  run(app, ui_command(847));
  EXPECT_FLOAT_EQ(app.brush_mirror.radius, 17.5f);
  run(app, ui_command(77));
  EXPECT_FLOAT_EQ(app.brush_mirror.stabilizer, 0.7f);
}

TEST(DesktopCommands, DialogsNeedTheMainWindow) {
  AppHarness harness("commands-no-window");
  App& app = harness.start();
  harness.frame();
  app.window_bridge.window.reset();
  // With a file path Save would need no dialog, so the path is removed to make plain Save ask for
  // one like the others.
  app.session().file_path.reset();
  const configuration::DesktopCommand needing[] = {named_command(CommandVariant::open),
                                                   named_command(CommandVariant::save_as),
                                                   named_command(CommandVariant::save), ui_command(43)};
  for (const auto command : needing) {
    app.status_text.clear();
    run(app, command);
    EXPECT_EQ(app.status_text, "File dialog unavailable");
  }
  // The refusal has to come before the dialogs are reached: the double recorded no question at
  // all.
  EXPECT_TRUE(harness.dialogs.asked().empty());
}

TEST(DesktopCommands, AnAutomationClientGetsNoDialog) {
  AppHarness harness("commands-from-request");
  App& app = harness.start();
  harness.frame();
  // An answer stands ready, so a dialog opened by mistake would be recorded and answered instead
  // of stalling the test.
  harness.dialogs.answer_file(harness.folder / "never.tvl");
  for (const char* name : {"Open", "SaveAs"}) {
    SCOPED_TRACE(name);
    app.status_text.clear();
    handle_desktop_request(app, json::Value{{"id", "command"}, {"value", name}});
    EXPECT_EQ(app.status_text, "This command opens a dialog; run it in the window");
  }
  EXPECT_TRUE(harness.dialogs.asked().empty());
  // The mark of a command that came from a request must not outlast that request.
  EXPECT_FALSE(app.requests.command_from_request);
}

TEST(DesktopCommands, OpenWithUnsavedChangesAndNoKeepsTheDocument) {
  AppHarness harness("commands-open-no");
  App& app = harness.start();
  harness.frame();
  // Adding a layer marks the document as modified, which is what makes Open ask before it goes on.
  ASSERT_TRUE(run_desktop_action(app, "layer.add", json::Value::object()));
  ASSERT_TRUE(app.session().document.modified);
  const std::uint64_t revision = app.session().revision;
  harness.dialogs.answer_confirmation(false);
  run(app, CommandVariant::open);
  EXPECT_EQ(app.session().revision, revision);
  // One question, and it is the confirmation: after a No the file dialog must not follow. The
  // unchanged revision shows that the document was left alone.
  ASSERT_EQ(harness.dialogs.asked().size(), 1u);
  EXPECT_TRUE(std::holds_alternative<windowing::ScriptedDialogs::AskedConfirmation>(harness.dialogs.asked()[0]));
}

// Ctrl+S and Ctrl+Shift+S as a painter presses them. The system's dialog
// runs beside the frames and answers in a later frame than the one that
// opened it; only that answer saves.
void press(AppHarness& harness, ui::Key key, ui::Modifiers modifiers) {
  // Both events go in before the next frame, so one frame may see the press and the release
  // together. Callers have to run frames for the keys to take effect.
  harness.ui.key(key, true, modifiers);
  harness.ui.key(key, false, modifiers);
}

TEST(DesktopCommands, SaveAndSaveAsThroughTheDialog) {
  AppHarness harness("commands-save");
  App& app = harness.start();
  harness.frames(2);
  const ui::Modifiers ctrl{true, false, false};
  const ui::Modifiers ctrl_shift{true, true, false};
  const std::filesystem::path file = harness.folder / "art.tvl";
  // The answer is held back for a later frame, so the state between question and answer can be
  // checked.
  harness.dialogs.answer_file_later(file);
  press(harness, ui::Key::S, ctrl);
  harness.frame();
  ASSERT_EQ(harness.dialogs.asked().size(), 1u);
  // The dialog has been opened but not answered, so nothing may have been written yet.
  EXPECT_FALSE(std::filesystem::exists(file));
  harness.frames(3);
  EXPECT_EQ(app.status_text, "Project Saved");
  EXPECT_TRUE(std::filesystem::exists(file));
  // With a project path Save asks nothing.
  app.status_text = "kept";
  press(harness, ui::Key::S, ctrl);
  harness.frames(3);
  // Still the one question from the first Save; the second went straight to the file whose path
  // the session now has.
  EXPECT_EQ(harness.dialogs.asked().size(), 1u);
  EXPECT_EQ(app.status_text, "Project Saved");
  // A cancelled Save As ends silently.
  harness.dialogs.answer_file_later(std::nullopt);
  // A marker text: if it is still there at the end, the cancelled dialog reported nothing.
  app.status_text = "kept";
  press(harness, ui::Key::S, ctrl_shift);
  harness.frames(4);
  EXPECT_EQ(harness.dialogs.asked().size(), 2u);
  EXPECT_EQ(app.status_text, "kept");
  // A cancelled dialog must also be let go, not only ignored, or it would still count as open.
  EXPECT_FALSE(dialog_open(app));
}

TEST(DesktopCommands, ExportAfterAReplayFailureNeverOpensTheExportDialog) {
  AppHarness harness("commands-export");
  App& app = harness.start();
  harness.frames(2);
  // The replay is put into its failed state by hand, with no real writer behind it.
  app.session().replay.journal_error = "writer failed";
  // No path is chosen, so the command runs up to the file dialog and writes no image.
  harness.dialogs.answer_file_later(std::nullopt);
  press(harness, ui::Key::W, ui::Modifiers{true, true, true});
  harness.frames(4);
  EXPECT_FALSE(app.actions.dialogs.export_png.has_value());
  ASSERT_EQ(harness.dialogs.asked().size(), 1u);
  // get_if gives null for a confirmation, so the next check also proves that the question was for
  // a file. The export goes straight to that dialog, with a name made for a project that has not
  // been saved.
  const auto* asked = std::get_if<windowing::ScriptedDialogs::AskedFile>(&harness.dialogs.asked()[0]);
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ(asked->request.default_name, "Untitled.png");
  EXPECT_FALSE(dialog_open(app));
}

TEST(DesktopCommands, CancelEndsTheInnermostStateFirst) {
  AppHarness harness("commands-cancel");
  App& app = harness.start();
  harness.frame();
  // Three states that Cancel can end are set at once. Each run of Cancel may end one of them, in
  // the order placement, brush drag, palette, and must leave the ones behind it alone.
  app.actions.placement = SymmetryPlacementStart{};
  app.canvas.input.brush_adjust.phase = BrushAdjustPhase::live;
  app.actions.dialogs.palette = CommandPaletteState{};
  run(app, CommandVariant::cancel);
  EXPECT_FALSE(app.actions.placement.has_value());
  EXPECT_EQ(app.canvas.input.brush_adjust.phase, BrushAdjustPhase::live);
  EXPECT_TRUE(app.actions.dialogs.palette.has_value());
  // The drag stops following the pointer but waits for its release.
  run(app, CommandVariant::cancel);
  // The phase becomes ended and not none, because the button may still be down.
  EXPECT_EQ(app.canvas.input.brush_adjust.phase, BrushAdjustPhase::ended);
  EXPECT_TRUE(app.actions.dialogs.palette.has_value());
  // Until its release the drag takes every Cancel.
  run(app, CommandVariant::cancel);
  EXPECT_EQ(app.canvas.input.brush_adjust.phase, BrushAdjustPhase::ended);
  EXPECT_TRUE(app.actions.dialogs.palette.has_value());
  // Stands in for the release of the drag, after which Cancel reaches the palette.
  app.canvas.input.brush_adjust.phase = BrushAdjustPhase::none;
  run(app, CommandVariant::cancel);
  EXPECT_FALSE(app.actions.dialogs.palette.has_value());
}

TEST(DesktopCommands, CancelDropsAnOpenPolygonWithoutSelecting) {
  AppHarness harness("commands-cancel-polygon");
  App& app = harness.start();
  harness.frame();
  SelectionGesture polygon;
  polygon.kind = SelectionShapeKind::polygon;
  polygon.points = {{1, 1}, {20, 1}, {20, 20}};
  // The gesture carries the identity and revision of the open document, so it counts as belonging
  // to it and not as a leftover from an earlier state.
  polygon.document_identity = app.session().document.identity;
  polygon.revision = app.session().revision;
  app.canvas.input.selection_shape = polygon;
  app.canvas.input.contact = true;
  run(app, CommandVariant::cancel);
  EXPECT_FALSE(app.canvas.input.selection_shape.has_value());
  EXPECT_FALSE(app.canvas.input.contact);
  // Three points would already make a triangle, so a Cancel that closed the polygon instead of
  // dropping it would leave a selection here.
  EXPECT_EQ(app.session().document.selection.current, nullptr);
}

TEST(DesktopCommands, OpacityDigitsFromTheQueue) {
  AppHarness harness("commands-opacity");
  App& app = harness.start();
  harness.frame();
  // The second field is the digit. Both commands are drained in one call, so they fall within the
  // time for a pair and 4 and 5 give 0.45, not 0.4 followed by 0.5.
  app.commands.queued.emplace_back(configuration::DesktopCommand{25, 4, 0});
  app.commands.queued.emplace_back(configuration::DesktopCommand{25, 5, 0});
  process_desktop_commands(app);
  EXPECT_FLOAT_EQ(app.brush_mirror.opacity, 0.45f);
  // A lone 0 later is full opacity.
  app.commands.opacity_digits = {};
  // The digit memory was emptied instead of waiting for it to run out, so this 0 is a first digit
  // and not the end of a pair.
  run(app, configuration::DesktopCommand{25, 0, 0});
  EXPECT_FLOAT_EQ(app.brush_mirror.opacity, 1.0f);
}

TEST(DesktopCommands, UndoThroughTheFramesShortcut) {
  AppHarness harness("commands-undo-key");
  App& app = harness.start();
  harness.frame();
  ASSERT_TRUE(run_desktop_action(app, "layer.add", json::Value::object()));
  // Counted after the layer was added, so the undo has to bring the number down by one.
  const std::size_t layers = app.session().document.layers.records.size();
  // The key goes through the frame's input and not through the queue, so this also covers finding
  // the command for the shortcut.
  harness.ui.key(ui::Key::Z, true, ui::Modifiers{true, false, false});
  harness.frames(2);
  EXPECT_EQ(app.session().document.layers.records.size(), layers - 1);
}

TEST(DesktopCommands, AFailingKeymapRebuildRunsOncePerCatalog) {
  AppHarness harness("commands-rebuild-once");
  App& app = harness.start();
  harness.frame();
  // Without catalog rows (as when the rebuild failed) the dispatcher
  // rebuilds once, not in every frame.
  app.settings.keybindings = configuration::default_keymap();
  // Clearing this mark lets the next frame rebuild the keymap once; the rebuild sets it again.
  app.commands.keymap_watch.rebuilt_for_catalog.reset();
  harness.frame();
  // The default keymap has one row for each built-in command, so more rows than that show that the
  // catalog's rows were added.
  EXPECT_GT(app.settings.keybindings.bindings.size(), configuration::kBuiltinCommandCount);
  app.settings.keybindings = configuration::default_keymap();
  app.status_text = "kept";
  harness.frames(3);
  // The keymap lacks the catalog's rows again, but the mark is still set, so three more frames
  // must leave it at its default size.
  EXPECT_EQ(app.settings.keybindings.bindings.size(), configuration::kBuiltinCommandCount);
  EXPECT_EQ(app.status_text, "kept");
}

}  // namespace
}  // namespace tavelu::desktop

namespace tavelu::desktop {
namespace {

TEST(CommandPalette, TheSearchBoxOpensItAndTypingNarrowsIt) {
  AppHarness harness("commands-search-box");
  App& app = harness.start();
  harness.frames(2);
  // The position comes from the app's own layout functions and settings, so the click still lands
  // on the box when a size setting changes.
  const CaptionRect content = caption_content(1360, app.settings.ui.title_height, app.settings.ui.outer_padding);
  const SearchBoxLayout box = search_box_layout(content, app.settings.ui.control_height);
  harness.ui.click(ImVec2((box.box.min_x + box.box.max_x) / 2, (box.box.min_y + box.box.max_y) / 2));
  harness.frames(3);
  ASSERT_TRUE(app.actions.dialogs.palette.has_value());
  // Nothing has been typed yet, so no row is filtered out, and the plugin commands are counted
  // from the settings because their number can vary.
  EXPECT_EQ(app.actions.dialogs.palette->ranked_rows.size(),
            std::size_t{137} + app.settings.keybindings.plugin_commands.size());
  harness.ui.type("new layer");
  harness.frames(3);
  ASSERT_TRUE(app.actions.dialogs.palette.has_value());
  EXPECT_EQ(app.actions.dialogs.palette->query_text, "new layer");
  ASSERT_FALSE(app.actions.dialogs.palette->ranked_rows.empty());
  // The front row matters most, since Enter below runs it without any arrow key.
  EXPECT_EQ(app.actions.dialogs.palette->ranked_rows.front(), configuration::builtin_command_index("layer.new"));
  // Typing went to the field, not to the tool shortcuts.
  EXPECT_TRUE(app.commands.queued.empty());
  const std::size_t layers = app.session().document.layers.records.size();
  harness.ui.tap(ui::Key::Enter);
  harness.frames(3);
  EXPECT_FALSE(app.actions.dialogs.palette.has_value());
  // One more layer proves that Enter ran the ranked command and did not merely close the palette.
  EXPECT_EQ(app.session().document.layers.records.size(), layers + 1);
}

}  // namespace
}  // namespace tavelu::desktop

namespace tavelu::desktop {
namespace {

TEST(MainMenuBar, ChoosingNewCanvasQueuesItsIdAndOpensTheDialog) {
  AppHarness harness("commands-menu-click");
  App& app = harness.start();
  harness.frames(2);
  const CaptionRect content = caption_content(1360, app.settings.ui.title_height, app.settings.ui.outer_padding);
  const CaptionRect area = caption_menu_area(content);
  // A little in from the left edge of the menu area, which falls on the first menu's title.
  harness.ui.click(ImVec2(area.min_x + 12, (area.min_y + area.max_y) / 2));
  harness.frames(3);
  const std::vector<ImGuiWindow*> popups = test::open_popups(harness.ui);
  ASSERT_EQ(popups.size(), 1u);
  // The window belongs to ImGui. Its position is read right away to place the next click, before
  // more frames can move or close the menu.
  const ImGuiWindow* menu = popups.front();
  // The first row, "New Canvas", below the menu's padding.
  harness.ui.click(ImVec2(menu->Pos.x + 60, menu->Pos.y + menu->WindowPadding.y + 14));
  harness.frames(3);
  EXPECT_TRUE(app.actions.dialogs.new_canvas.has_value());
  // Choosing a row must also close the menu it was in.
  EXPECT_TRUE(test::open_popups(harness.ui).empty());
}

}  // namespace
}  // namespace tavelu::desktop

namespace tavelu::desktop {
namespace {

TEST(ShortcutFrames, CtrlSWithRepeatsSavesOnceAndBracketsStepEveryRepeat) {
  AppHarness harness("commands-shortcut-frames");
  App& app = harness.start();
  harness.frames(2);
  const ui::Modifiers ctrl{true, false, false};
  harness.dialogs.answer_file_later(harness.folder / "saved.tvl");
  harness.ui.key(ui::Key::S, true, ctrl);
  // The last argument marks the event as a repeat of a held key. One press and two repeats of
  // Ctrl+S must open one dialog.
  harness.ui.key(ui::Key::S, true, ctrl, true);
  harness.ui.key(ui::Key::S, true, ctrl, true);
  harness.ui.key(ui::Key::S, false, ctrl);
  harness.frames(5);
  EXPECT_EQ(harness.dialogs.asked().size(), 1u);
  EXPECT_EQ(app.status_text, "Project Saved");

  app.brush_mirror.radius = 50;  // diameter 100
  // Unlike Ctrl+S, the bracket key acts on its repeats too: a press and two repeats make three
  // steps down the ladder.
  harness.ui.key(ui::Key::OpenBracket);
  harness.ui.key(ui::Key::OpenBracket, true, {}, true);
  harness.ui.key(ui::Key::OpenBracket, true, {}, true);
  harness.ui.key(ui::Key::OpenBracket, false);
  harness.frames(2);
  // 100 -> 90 -> 80 -> 70
  EXPECT_FLOAT_EQ(app.brush_mirror.radius, 35);

  // With the palette open, keys are its own.
  app.actions.dialogs.palette = CommandPaletteState{};
  harness.ui.key(ui::Key::S, true, ctrl);
  harness.frames(2);
  EXPECT_EQ(harness.dialogs.asked().size(), 1u);
}

}  // namespace
}  // namespace tavelu::desktop

namespace tavelu::desktop {
namespace {

TEST(DesktopCommands, ResetAllShortcutsWritesTheDefaults) {
  AppHarness harness("commands-reset-bindings");
  App& app = harness.start();
  harness.frame();
  const std::size_t save = configuration::builtin_command_index("file.save").value();
  // A shortcut other than the default is set first, and checked, so the reset has something to
  // undo.
  ASSERT_EQ(set_command_shortcuts(app, save, "Ctrl+Alt+F9"), std::nullopt);
  ASSERT_EQ(configuration::format_command_shortcuts(app.settings.keybindings.bindings, save), "Ctrl+Alt+F9");
  run(app, CommandVariant::reset_bindings);
  EXPECT_EQ(configuration::format_command_shortcuts(app.settings.keybindings.bindings, save), "Ctrl+S");
  // The file is read afresh, so the defaults must have reached the disk and not only the settings
  // in memory.
  auto written = configuration::load_settings_file(app.settings.path);
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_EQ(configuration::format_command_shortcuts(written->keybindings.bindings, save), "Ctrl+S");
  // Reload takes the file as it stands.
  run(app, CommandVariant::reload_bindings);
  EXPECT_EQ(app.status_text, "UI and Shortcuts Reloaded");
}

}  // namespace
}  // namespace tavelu::desktop

namespace tavelu::desktop {
namespace {

// Runs an action on the session directly, without queue, keys or frames. A failed assertion ends
// only this function, and the calling test goes on.
void act(App& app, std::string action, json::Value args = json::Value::object()) {
  auto done = application::execute_action(app.session(), Action{std::move(action), std::move(args), std::nullopt}, true);
  ASSERT_TRUE(done.ok()) << action_error_text(done.error());
}

// The x of the leftmost painted pixel of each raster, bottom first; -1 for
// none.
std::vector<int> leftmost_painted(const engine::Document& document) {
  std::vector<int> columns;
  for (const engine::Raster& raster : document.layers.rasters) {
    int found = -1;
    // Rows follow one another, so the x is the index modulo the width. All pixels are looked at,
    // because the leftmost one may be in any row. The top eight bits are the alpha, and a pixel
    // counts as painted when they are not zero.
    for (std::uint64_t i = 0; i < raster.pixels.size(); ++i) {
      const int x = static_cast<int>(i % document.width);
      if ((raster.pixels[i] >> 24) != 0 && (found < 0 || x < found)) found = x;
    }
    columns.push_back(found);
  }
  return columns;
}

TEST(DesktopCommands, ShiftLeftThreeTimesMovesBothLinkedLayersThirtyPixels) {
  AppHarness harness("commands-nudge-linked");
  App& app = harness.start();
  harness.frame();
  // Two layers, each with a 10 × 10 square at x = 50 (then the second at
  // 60), linked.
  act(app, "layer.add");
  for (const int index : {0, 1}) {
    act(app, "layer.select", json::Value{{"index", index}});
    // The first square covers x 50 to 59 and the second 60 to 69. The fill points, x = 55 and x =
    // 65 at y = 25, lie inside their own squares, so each fill stays within the selection just
    // made.
    act(app, "selection.shape", json::Value{{"kind", "rectangle"}, {"mode", "replace"}, {"x", 50 + 10 * index},
                                            {"y", 20}, {"width", 10}, {"height", 10}});
    act(app, "layer.fill", json::Value{{"x", 55 + 10 * index}, {"y", 25}, {"color", "#3366CC"}});
  }
  // The selection has done its work of shaping the fills and must not take part in the nudge.
  act(app, "selection.deselect");
  const std::uint64_t first = app.session().document.layers.records[0].id;
  const std::uint64_t second = app.session().document.layers.records[1].id;
  act(app, "layer.links.set", json::Value{{"layer_ids", {first, second}}, {"linked", true}});
  // Checks the starting point, so a wrong fill is not mistaken for a wrong move.
  ASSERT_EQ(leftmost_painted(app.session().document), (std::vector<int>{50, 60}));
  harness.frame();

  // The Move tool takes the nudge keys.
  harness.ui.tap(ui::Key::V);
  harness.frames(2);
  const ui::Modifiers shift{false, true, false};
  for (int i = 0; i < 3; ++i) {
    // Each press with Shift moves by ten pixels, so three take 50 to 20 and 60 to 30. If the link
    // were ignored, one of the two squares would stay where it was.
    harness.ui.tap(ui::Key::ArrowLeft, shift);
    harness.frames(2);
  }
  EXPECT_EQ(leftmost_painted(app.session().document), (std::vector<int>{20, 30})) << app.status_text;
}

TEST(DesktopCommands, CtrlGGroupsThroughTheLayersPanelAndShowsIt) {
  AppHarness harness("commands-group-selected");
  App& app = harness.start();
  harness.frame();
  act(app, "layer.add");
  // The panel is hidden first, and checked to be hidden, so the last line can show that grouping
  // brought it back.
  run(app, CommandVariant::toggle_layers);
  ASSERT_FALSE(find_tab(app.dock.layout, builtin_tab(PanelKind::layers)).has_value());
  const ui::Modifiers ctrl{true, false, false};
  harness.ui.tap(ui::Key::G, ctrl);
  harness.frames(2);
  ASSERT_TRUE(app.session().document.layers.groups.has_value()) << app.status_text;
  // An assertion, because the group is read by its position below.
  ASSERT_EQ(app.session().document.layers.groups->groups.size(), 1u);
  // The panel follows: the new group is its active item, and it is shown.
  ActiveItemRead active;
  // The panel's memory is read inside a frame, for this document's identity, and copied out so
  // that it can be checked after the frame has ended.
  harness.ui.frame([&](const ui::FrameInput&) { active = read_active_group_in_layers_panel(app.session().document.identity); });
  EXPECT_TRUE(active.is_set);
  EXPECT_EQ(active.id, app.session().document.layers.groups->groups.at(0).id);
  EXPECT_TRUE(find_tab(app.dock.layout, builtin_tab(PanelKind::layers)).has_value());
}

}  // namespace
}  // namespace tavelu::desktop
