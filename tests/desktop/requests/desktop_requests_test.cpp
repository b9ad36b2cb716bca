// The presentation requests as the frame performs them: the desktop
// command values, which requests are looked at, the queue's limit, the
// dialogs a request opens at the next frame, the colour adjustment checks
// and the settings reloads for the application's own file only.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../app/app_fixture.h"
#include "desktop/app/desktop_action.h"
#include "desktop/docking/layout_validation.h"
#include "desktop/docking/tree_edits.h"
#include "desktop/requests/desktop_command_value.h"
#include "desktop/requests/desktop_requests.h"
#include "desktop/requests/settings_reloads.h"

namespace tavelu::desktop {
namespace {

namespace fs = std::filesystem;

// Takes the value without checking the parse, so it is for well-formed JSON only. The refusals
// tested below come from the readers and not from the parser.
json::Value parsed(std::string_view text) { return json::parse(text).value(); }

TEST(DesktopCommandValue, ReadsTheTaggedFormsAndThePackedWord) {
  struct Case {
    const char* text;
    // The low byte names the command. An opacity digit sits in the byte above it, so digit 7 gives
    // 0x0719, and a UiCommand number fills the upper 32 bits.
    std::uint64_t word;
  };
  // A command without a payload reads the same as a plain string or as an object holding null. For
  // UiCommand, 4294967295 is the largest number that fits its 32 bits.
  const Case accepted[] = {
      {R"("Brush")", 0},
      {R"({"Brush":null})", 0},
      {R"("Undo")", 5},
      {R"({"OpacityDigit":7})", 0x0719},
      {R"({"OpacityDigit":0})", 0x0019},
      {R"({"OpacityDigit":9})", 0x0919},
      {R"({"UiCommand":10161})", (std::uint64_t{10161} << 32) | 32},
      {R"({"UiCommand":4294967295})", (std::uint64_t{4294967295} << 32) | 32},
      {R"("Cancel")", 31},
  };
  for (const Case& c : accepted) {
    SCOPED_TRACE(c.text);
    auto command = read_desktop_command(parsed(c.text));
    ASSERT_TRUE(command.ok()) << command.error();
    EXPECT_EQ(command->packed(), c.word);
  }
  // Each text breaks one rule: one past 32 bits, no tag or two, a type that is no command, the
  // wrong letter case, a payload where none belongs, a missing payload, a digit outside 0 to 9 or
  // with a fraction, or a number given as a string.
  const char* refused[] = {
      R"({"UiCommand":4294967296})", R"({})", "5", "[]", "true", "null", R"("brush")", R"({"Brush":1})",
      R"("OpacityDigit")", R"({"OpacityDigit":10})", R"({"OpacityDigit":200})", R"({"OpacityDigit":-1})",
      R"({"OpacityDigit":7.5})", R"({"Undo":null,"Redo":null})", R"({"UiCommand":"1"})",
  };
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    auto command = read_desktop_command(parsed(text));
    ASSERT_FALSE(command.ok());
    // The error must have text, since a refused command request is reported to the user in the
    // status line.
    EXPECT_FALSE(command.error().empty());
  }
}

TEST(DesktopRequests, OnlyRequestsWithAnIdOfFiveToTwentyFiveBytesAreLookedAt) {
  AppHarness harness("requests-ids");
  App& app = harness.start();
  // The first two ids are 4 and 26 bytes long, just outside the limits. The last has a fitting
  // length but names no known request, and it is passed over just as silently.
  const char* ignored[] = {
      R"({"id":"comm","value":null})", R"({"id":"commandcommandcommandcomma","value":null})",
      R"({"id":5,"value":null})", R"("command")", R"({"value":null})", R"({"id":"no.such.request"})",
  };
  for (const char* text : ignored) {
    SCOPED_TRACE(text);
    // A marker text: any request that was looked at and refused would overwrite it.
    app.status_text = "kept";
    handle_desktop_request(app, parsed(text));
    EXPECT_EQ(app.status_text, "kept");
  }
  // A missing value is treated like null. The id is 7 bytes long, so the request is looked at, and
  // its empty command is refused aloud.
  for (const char* text : {R"({"id":"command","value":null})", R"({"id":"command"})"}) {
    SCOPED_TRACE(text);
    handle_desktop_request(app, parsed(text));
    EXPECT_TRUE(app.status_text.text().starts_with("Invalid UI Action: ")) << app.status_text;
    // The prefix alone is not enough; the reader's reason has to follow it.
    EXPECT_GT(app.status_text.text().size(), std::string_view("Invalid UI Action: ").size());
  }
}

// The requests run on one app and build on each other: a refused value is recognised by the
// setting of the accepted request before it staying in place.
TEST(DesktopRequests, SmallRequestsAndTheirRefusals) {
  AppHarness harness("requests-small");
  App& app = harness.start();
  handle_desktop_request(app, parsed(R"({"id":"selection.combine","value":"subtract"})"));
  EXPECT_EQ(app.requests.selection_combine, "subtract");
  handle_desktop_request(app, parsed(R"({"id":"selection.combine","value":"xor"})"));
  EXPECT_EQ(app.requests.selection_combine, "subtract");
  handle_desktop_request(app, parsed(R"({"id":"painting.mode","value":"selection_lasso"})"));
  EXPECT_EQ(app.requests.painting_mode, 5);
  // Only the full name is known. A shortened one leaves the mode as it was instead of falling back
  // to a default.
  handle_desktop_request(app, parsed(R"({"id":"painting.mode","value":"lasso"})"));
  EXPECT_EQ(app.requests.painting_mode, 5);
  handle_desktop_request(app, parsed(R"({"id":"replay.open"})"));
  EXPECT_TRUE(app.replay_window.open && app.replay_window.reset);
  // One request opens the window, fills in the search text and selects the first page, so the user
  // lands on the results.
  handle_desktop_request(app, parsed(R"({"id":"settings.search","value":"opacity"})"));
  EXPECT_TRUE(app.settings_window.open);
  EXPECT_EQ(app.actions.settings.search, "opacity");
  EXPECT_EQ(app.settings_window.page, 0);
  handle_desktop_request(app, parsed(R"({"id":"settings.close"})"));
  EXPECT_FALSE(app.settings_window.open);
}

TEST(DesktopRequests, TheQueueHoldsAtMost128AndTheFrameEmptiesIt) {
  AppHarness harness("requests-queue");
  App& app = harness.start();
  harness.frame();
  const json::Value combine{{"id", "selection.combine"}, {"value", "add"}};
  // No frame runs inside the loop, so nothing is taken out and the limit is reached by the 128th
  // request.
  for (int i = 0; i < 128; ++i) ASSERT_TRUE(run_desktop_action(app, "ui.dispatch", combine)) << i;
  EXPECT_FALSE(run_desktop_action(app, "ui.dispatch", combine));
  EXPECT_TRUE(app.status_text.text().starts_with(
      "presentation_queue_full: Wait for queued presentation commands before retrying"))
      << app.status_text;
  // The refused request was not stored, and none of the waiting ones was pushed out to make room.
  EXPECT_EQ(app.session().presentation.size(), 128u);
  harness.frame();
  // One frame works through the whole queue, not one request per frame, and the next dispatch
  // finds room again.
  EXPECT_EQ(app.session().presentation.size(), 0u);
  EXPECT_EQ(app.requests.selection_combine, "add");
  EXPECT_TRUE(run_desktop_action(app, "ui.dispatch", combine));
}

// The macro action sends nodes.open with the workflow mode; other values of
// the request show the Nodes tab. Each tab opens once and stays shown.
TEST(DesktopRequests, NodesOpenShowsTheWorkflowOrTheNodesTab) {
  AppHarness harness("requests-nodes-open");
  App& app = harness.start();
  harness.frame();
  constexpr PanelTab workflow = builtin_tab(PanelKind::workflow);
  constexpr PanelTab nodes = builtin_tab(PanelKind::nodes);
  // Both tabs must be absent at first, or the test would show only that an existing tab is brought
  // forward.
  ASSERT_FALSE(find_tab(app.dock.layout, workflow));
  ASSERT_FALSE(find_tab(app.dock.layout, nodes));
  // The action only queues its request; the tab appears when the following frame performs it.
  ASSERT_TRUE(run_desktop_action(app, "workflow.open", json::Value::object()));
  harness.frame();
  const auto shown = find_tab(app.dock.layout, workflow);
  ASSERT_TRUE(shown);
  // Being in the layout is not enough: the tab must also be the active one of its leaf, or another
  // tab would cover it.
  EXPECT_EQ(leaf_at(app.dock.layout, shown->surface, shown->node)->active, shown->tab);
  EXPECT_FALSE(find_tab(app.dock.layout, nodes));
  struct Case {
    const char* request;
    PanelTab tab;
  };
  // The cases share one layout. The first opens Nodes and the later ones switch between two tabs
  // that exist. Only an object whose mode is exactly "workflow" selects the workflow; a capital
  // letter or a bare string leads to Nodes.
  const Case cases[] = {
      {R"({"id":"nodes.open"})", nodes},
      {R"({"id":"nodes.open","value":{"mode":"workflow"}})", workflow},
      {R"({"id":"nodes.open","value":{"mode":"Workflow"}})", nodes},
      {R"({"id":"nodes.open","value":"workflow"})", nodes},
      {R"({"id":"nodes.open","value":{"mode":"workflow"}})", workflow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    handle_desktop_request(app, parsed(c.request));
    const auto found = find_tab(app.dock.layout, c.tab);
    ASSERT_TRUE(found);
    EXPECT_EQ(leaf_at(app.dock.layout, found->surface, found->node)->active, found->tab);
    // Focus has two levels, the surface within the layout and the node within that surface's tree.
    // Both must follow the tab that is shown.
    EXPECT_EQ(app.dock.layout.focused_surface, std::optional<std::size_t>(found->surface));
    EXPECT_EQ(surface_tree(app.dock.layout, found->surface)->focused_node, std::optional<std::size_t>(found->node));
    // Adding or activating a tab must leave a layout that still passes the check for saved
    // layouts.
    EXPECT_TRUE(validate_saved_dock_layout(app.dock.layout.surfaces));
  }
  // A layout held aside comes back, then gets the tab.
  DockLayout aside = app.dock.layout;
  // Each tab is looked up just before it is removed, because the first removal can change where
  // the second one sits.
  remove_tab(aside, *find_tab(aside, workflow));
  remove_tab(aside, *find_tab(aside, nodes));
  // The held layout has neither tab while the live one has both, which lets the checks below tell
  // which of the two was used.
  app.dock.held = aside;
  handle_desktop_request(app, parsed(R"({"id":"nodes.open"})"));
  EXPECT_FALSE(app.dock.held.has_value());
  // The live layout had this tab, so its absence proves that the held layout replaced it before
  // Nodes was added.
  EXPECT_FALSE(find_tab(app.dock.layout, workflow));
  ASSERT_TRUE(find_tab(app.dock.layout, nodes));
  handle_desktop_request(app, parsed(R"({"id":"nodes.open","value":{"mode":"workflow"}})"));
  // Counted over all surfaces, because find_tab gives a single place and would not reveal a second
  // copy.
  std::size_t workflow_tabs = 0;
  for (const DockSurface& surface : app.dock.layout.surfaces)
    for (const PanelTab& tab : surface_tabs(*tree_of(surface))) if (tab == workflow) ++workflow_tabs;
  EXPECT_EQ(workflow_tabs, 1u);
}

TEST(DesktopRequests, ACommandRequestOpensTheNewCanvasDialogAtTheNextFrame) {
  AppHarness harness("requests-new-canvas");
  App& app = harness.start();
  harness.frame();
  ASSERT_TRUE(run_desktop_action(app, "ui.dispatch", json::Value{{"id", "command"}, {"value", "New"}}));
  // Dispatching must not open the dialog by itself; the command waits for the frame.
  EXPECT_FALSE(app.actions.dialogs.new_canvas.has_value());
  harness.frame();
  ASSERT_TRUE(app.actions.dialogs.new_canvas.has_value());
  // The settings' default preset.
  EXPECT_EQ(app.actions.dialogs.new_canvas->preset_id, app.settings.new_canvas.default_preset);
  // The dialog notes the revision it was opened on, so it can be matched against the document
  // later.
  EXPECT_EQ(app.actions.dialogs.new_canvas->opened_on.revision, app.session().revision);
  // The command has to leave the queue once performed, or the next frame would run it again.
  EXPECT_TRUE(app.commands.queued.empty());
  // A second frame keeps it shown.
  harness.frame();
  EXPECT_TRUE(app.actions.dialogs.new_canvas.has_value());
}

TEST(DesktopRequests, AColourAdjustmentOpensOnlyForTheCurrentState) {
  AppHarness harness("requests-colour");
  App& app = harness.start();
  const application::PaintingSession& session = app.session();
  // The active layer is stored as an index into the records, while requests name a layer by its
  // id.
  const std::uint64_t layer = session.document.layers.records[session.document.layers.active].id;
  // The identity is a JSON value and not a number, so that a case can also send it as a string.
  auto request = [&](json::Value identity, std::uint64_t revision, std::uint64_t layer_id) {
    json::Value r{{"id", "hsl.open"}, {"document_identity", identity}, {"revision", revision}, {"layer_id", layer_id}};
    return r;
  };
  const std::string moved = "Document changed; reopen Hue/Saturation.";
  // Identity and revision are right and only the layer is off by one: a single mismatch is enough
  // to refuse.
  handle_desktop_request(app, request(session.document.identity, session.revision, layer + 1));
  EXPECT_EQ(app.status_text, moved);
  EXPECT_FALSE(app.actions.dialogs.draft.has_value());
  // The same digits as a string do not count as the document's identity.
  handle_desktop_request(app, request(std::to_string(session.document.identity), session.revision, layer));
  EXPECT_FALSE(app.actions.dialogs.draft.has_value());
  // Cleared so that the empty text at the end shows that the accepted request reports nothing.
  app.status_text.clear();
  handle_desktop_request(app, request(session.document.identity, session.revision, layer));
  ASSERT_TRUE(app.actions.dialogs.draft.has_value());
  EXPECT_EQ(app.actions.dialogs.draft->action, "layer.hue_saturation");
  EXPECT_EQ(app.actions.dialogs.draft->values, nullptr);
  EXPECT_TRUE(app.status_text.empty());
}

TEST(DialogsByRequest, ExportTransformMergeAndLiquifyOpenOrSayWhy) {
  AppHarness harness("requests-dialogs");
  App& app = harness.start();
  // Read once for the whole test. The merge plan further down is still accepted with these values,
  // so opening the dialogs before it does not change the document.
  const std::uint64_t identity = app.session().document.identity;
  const std::uint64_t revision = app.session().revision;

  // The size reader knows px, mm and in only: "cm" never opens the dialog.
  handle_desktop_request(app, json::Value{{"id", "canvas.export.open"}, {"value", json::Value{{"unit", "cm"}}}});
  // The refusal comes before the dialog is created, so a bad unit leaves nothing half open.
  EXPECT_TRUE(app.status_text.text().starts_with("invalid_export_size: ")) << app.status_text;
  EXPECT_FALSE(app.actions.dialogs.export_png.has_value());
  handle_desktop_request(app, json::Value{{"id", "canvas.export.open"},
                                          {"value", json::Value{{"height", 300}, {"path", "x.png"}}}});
  ASSERT_TRUE(app.actions.dialogs.export_png.has_value()) << app.status_text;
  EXPECT_EQ(app.actions.dialogs.export_png->unit, CanvasUnit::pixels);
  // Only a height was sent, so the height leads and the width follows from it. With no unit given
  // the size is in pixels.
  EXPECT_FALSE(app.actions.dialogs.export_png->width_driven);
  EXPECT_EQ(app.actions.dialogs.export_png->height, 300.0);
  EXPECT_EQ(app.actions.dialogs.export_png->opened_on, (DocumentStamp{identity, revision}));
  handle_desktop_request(app, json::Value{{"id", "canvas.export.open"},
                                          {"value", json::Value{{"unit", "mm"}, {"width", 300}}}});
  // A new request takes over the dialog that is already open: the unit changes to millimetres and
  // the width now leads.
  EXPECT_EQ(app.actions.dialogs.export_png->unit, CanvasUnit::millimeters);
  EXPECT_TRUE(app.actions.dialogs.export_png->width_driven);

  // One revision ahead of the session is as stale as one behind; the number must match exactly.
  handle_desktop_request(app, json::Value{{"id", "transform.parameters"},
                                          {"document_identity", identity},
                                          {"revision", revision + 1},
                                          {"value", json::Value::object()}});
  EXPECT_EQ(app.status_text, "Document changed; reopen Free Transform.");
  EXPECT_FALSE(app.actions.dialogs.free_transform.has_value());
  // Without an identity and a revision there is nothing to compare, so the request is accepted for
  // the document as it stands.
  handle_desktop_request(app, json::Value{{"id", "transform.parameters"}, {"value", json::Value::object()}});
  ASSERT_TRUE(app.actions.dialogs.free_transform.has_value());
  EXPECT_FALSE(app.actions.dialogs.free_transform->owner_mode);
  // No selection: Auto is the active layer.
  EXPECT_EQ(app.actions.dialogs.free_transform->parameters.target, engine::MovementTarget::layer);

  // A complete plan that merges layers 1 and 2. The refused variants differ from it, so each
  // refusal can be traced to its change.
  const json::Value plan{{"layer_ids", json::Value::array({1, 2})},
                         {"interleaved_unselected_ids", json::Value::array()},
                         {"consumed_hidden_ids", json::Value::array()},
                         {"common_parent_id", 0},
                         {"parent_index", 0},
                         {"output_buffer_bytes", 64},
                         {"backdrop_policy", "selected_only_transparent"},
                         {"changes_stacking", false},
                         {"layer_id", 2}};
  json::Value other_policy = plan;
  other_policy["backdrop_policy"] = "merged";
  // Identity and revision always match here, which leaves the plan as the only possible reason for
  // a refusal.
  const auto merge = [&](json::Value value) {
    return json::Value{{"id", "layer.merge_selected.open"},
                       {"document_identity", identity},
                       {"revision", revision},
                       {"value", std::move(value)}};
  };
  handle_desktop_request(app, merge(other_policy));
  EXPECT_EQ(app.status_text, "Invalid selected-layer merge backdrop policy");
  EXPECT_FALSE(app.actions.dialogs.merge_layers.has_value());
  // The ids are a string instead of a list and the other fields are missing. This counts as an
  // unreadable plan and gets another message than a readable plan with the wrong policy.
  handle_desktop_request(app, merge(json::Value{{"layer_ids", "all"}}));
  EXPECT_TRUE(app.status_text.text().starts_with("Invalid selected-layer merge plan: ")) << app.status_text;
  EXPECT_FALSE(app.actions.dialogs.merge_layers.has_value());
  handle_desktop_request(app, merge(plan));
  ASSERT_TRUE(app.actions.dialogs.merge_layers.has_value());
  EXPECT_EQ(app.actions.dialogs.merge_layers->plan.layer_ids, (std::vector<std::uint64_t>{1, 2}));

  app.status_text.clear();
  handle_desktop_request(app, json::Value{{"id", "liquify.open"}, {"request", "no"}});
  // Only some message is required here, because the next case sends the same request and must get
  // a different answer.
  EXPECT_FALSE(app.status_text.empty());
  EXPECT_FALSE(app.actions.dialogs.liquify.has_value());
  // A busy Liquify draft is never replaced.
  app.actions.dialogs.liquify.emplace().busy = true;
  // The busy draft is checked before the request itself: the same faulty request now gets the busy
  // message and not its own error.
  handle_desktop_request(app, json::Value{{"id", "liquify.open"}, {"request", "no"}});
  EXPECT_EQ(app.status_text, "Apply or cancel the current Liquify draft first.");
  EXPECT_TRUE(app.actions.dialogs.liquify->busy);
}

TEST(SettingsReload, PathsCompareByComponent) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  // Repeated slashes, "." and ".." make no difference. Letter case does, and so do a longer file
  // name, a parent folder alone and a missing leading slash.
  const Case cases[] = {
      {"/c/TaVeLu/settings.json", "/c/TaVeLu/settings.json", true},
      {"/c//TaVeLu///settings.json", "/c/TaVeLu/settings.json", true},
      {"/c/./TaVeLu/settings.json", "/c/TaVeLu/settings.json", true},
      {"/c/other/../TaVeLu/settings.json", "/c/TaVeLu/settings.json", true},
      {"/c/tavelu/settings.json", "/c/TaVeLu/settings.json", false},
      {"/c/TaVeLu/settings.json.bak", "/c/TaVeLu/settings.json", false},
      {"/c/TaVeLu", "/c/TaVeLu/settings.json", false},
      {"c/TaVeLu/settings.json", "/c/TaVeLu/settings.json", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(same_settings_file(c.a, c.b), c.same);
  }
}

TEST(SettingsReload, OnlyTheActiveFileIsReadAgain) {
  AppHarness harness("requests-reload");
  App& app = harness.start();
  const fs::path path = app.settings.path;
  // The file on disk now asks for a movement step of 7.
  configuration::Settings changed = app.settings;
  changed.movement.step = 7;
  // The copy carries the path of the active file, so this changes the file on disk while the app
  // keeps its old step in memory.
  ASSERT_TRUE(configuration::save_settings(changed).ok());
  // Without this difference the checks below could not tell a reload from no reload.
  ASSERT_NE(app.settings.movement.step, 7u);

  const fs::path other = harness.folder / "elsewhere" / "settings.json";
  handle_desktop_request(app, json::Value{{"id", "settings.reload"}, {"value", other.string()}});
  EXPECT_NE(app.settings.movement.step, 7u);
  // A value that is no string names no file and is ignored, even though the file on disk has
  // changed.
  handle_desktop_request(app, json::Value{{"id", "settings.reload"}, {"value", 7}});
  EXPECT_NE(app.settings.movement.step, 7u);

  // The doubled slash spells the same file differently, so a plain comparison of the strings would
  // miss this reload.
  const std::string doubled = path.parent_path().string() + "//" + path.filename().string();
  handle_desktop_request(app, json::Value{{"id", "settings.reload"}, {"value", doubled}});
  EXPECT_EQ(app.settings.movement.step, 7u);
  // The reload must also reach the running session, which holds its own movement defaults.
  EXPECT_EQ(app.session().movement_defaults.step, 7u);
}

TEST(SettingsReload, APresetReloadKeepsAnEditorTextThatIsNoObject) {
  AppHarness harness("requests-presets");
  App& app = harness.start();
  ASSERT_TRUE(configuration::save_settings(app.settings).ok());
  app.settings_window.open = true;
  // Valid JSON, but an array has no keys, so there is no place to put the presets without
  // discarding what the user typed.
  app.actions.settings.text = "[1, 2]";
  handle_desktop_request(app, json::Value{{"id", "brush.presets.changed"}, {"value", app.settings.path.string()}});
  EXPECT_EQ(app.actions.settings.text, "[1, 2]");
  EXPECT_EQ(app.status_text, "Preset library updated; the invalid settings JSON draft was kept");

  // An object can take the presets as one more key, so the user's other, unsaved keys survive the
  // reload.
  app.actions.settings.text = R"({"kept": true})";
  handle_desktop_request(app, json::Value{{"id", "brush.presets.changed"}, {"value", app.settings.path.string()}});
  const json::Value editor = json::parse(app.actions.settings.text).value();
  EXPECT_EQ(editor["kept"], true);
  EXPECT_TRUE(editor.contains("brush_presets"));
  // The editor text is written out anew with the presets in it, and it has to end with a line
  // break.
  EXPECT_EQ(app.actions.settings.text.back(), '\n');
}

}  // namespace
}  // namespace tavelu::desktop
