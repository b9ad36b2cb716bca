// The Layers panel over a real App and headless frames: the end-of-frame
// run of queued requests, the group query cache, the group operations'
// follow-ups, and a row dragged onto another.

#include "desktop/panels/layers/layers_panel.h"

#include <gtest/gtest.h>

#include <map>
#include <imgui_internal.h>

#include <string>
#include <string_view>
#include <vector>

#include "application/session/executor.h"
#include "../../app/app_fixture.h"
#include "desktop/app/desktop_action.h"
#include "desktop/canvas/canvas_input.h"
#include "desktop/panels/layers/adjustment_inspector.h"
#include "desktop/panels/layers/drop_step.h"
#include "desktop/panels/layers/filter_area.h"
#include "desktop/panels/layers/group_operations.h"
#include "desktop/panels/layers/layer_inspector.h"
#include "desktop/panels/layers/layer_queries.h"
#include "desktop/panels/layers/panel_memory.h"
#include "desktop/panels/layers/request_runner.h"
#include "desktop/panels/layers/requests.h"
#include "desktop/panels/layers/rows.h"
#include "desktop/panels/layers/shared_adjustment_preview.h"
#include "engine/edits/layer_selection.h"
#include "support/item_walk.h"
#include "support/rgba_image.h"

namespace tavelu::desktop {
namespace {

// Runs one action through the session's executor, past the panel and its queue. A refusal is
// recorded with EXPECT, so the test goes on with a null value in place of an answer; most callers
// drop the return value and let later checks show the effect.
json::Value run(App& app, std::string_view action, json::Value args) {
  auto answer = application::execute_action(app.session(), Action{std::string(action), std::move(args), std::nullopt}, true);
  EXPECT_TRUE(answer.ok()) << action << ": " << (answer.ok() ? "" : answer.error().message);
  return answer.ok() ? *answer : json::Value();
}

// Ids in record order, which runs from the bottom of the stack to the top: index 0 is the lowest
// layer, while row 0 of the panel is the highest.
std::vector<std::uint64_t> layer_ids(const App& app) {
  std::vector<std::uint64_t> ids;
  for (const auto& record : app.session().document.layers.records) ids.push_back(record.id);
  return ids;
}

// Three requests go in as one batch and the middle one fails. The add before it must stand and the
// add after it must not run, so a failure neither rolls back nor skips ahead.
TEST(LayersPanelRun, TheFirstFailureStopsTheRest) {
  AppHarness harness("layers-run");
  App& app = harness.start();
  const std::size_t before = app.session().document.layers.records.size();
  // No layer of the fresh document has id 999, so the executor refuses this request by itself,
  // whatever the panel does around it.
  const Action failing = new_action_request("layer.delete", json::Value{{"layer_id", 999}});
  // What the executor answers to the failing request on its own.
  auto refused = application::execute_action(app.session(), failing, true);
  // The refusal is needed below as the expected text. Taking code and message from the executor
  // keeps the test independent of their wording.
  ASSERT_FALSE(refused.ok());
  harness.ui.frame([&](const ui::FrameInput&) {
    run_layers_panel_requests(app,
                              {new_action_request("layer.add", json::Value::object()), failing,
                               new_action_request("layer.add", json::Value::object())},
                              PanelRunFacts{});
  });
  // Starting from n layers, the batch ends at n + 1: n would mean the first add was undone, n + 2
  // that the run went on after the failure.
  EXPECT_EQ(app.session().document.layers.records.size(), before + 1);
  EXPECT_EQ(app.status_text, refused.error().code + ": " + refused.error().message);
}

// Renames that reach the run while Liquify holds the canvas become name
// drafts; once it is closed they run like any request.
TEST(LayersPanelRun, RenamesWaitAsDraftsWhileTheCanvasIsHeld) {
  AppHarness harness("layers-renames");
  App& app = harness.start();
  harness.frame();
  // A fresh document's layer has an empty name, which the check after the first rename relies on.
  const std::uint64_t id = app.session().document.layers.records[0].id;
  ASSERT_TRUE(run_desktop_action(app, "canvas.liquify.open", json::Value{{"layer_ids", json::Value::array({id})}}));
  // Opening goes through a desktop action and takes frames to show; the dialog is asserted to
  // exist before any rename is tried.
  harness.frames(2);
  ASSERT_TRUE(app.actions.dialogs.liquify.has_value()) << app.status_text;
  harness.ui.frame([&](const ui::FrameInput&) {
    // The facts are read from the app at the moment of the call, so this run sees Liquify open and
    // diverts the rename.
    run_layers_panel_requests(app, {new_action_request("layer.rename", json::Value{{"layer_id", id}, {"name", "Ink"}})},
                              panel_run_facts(app));
    // The draft is keyed by document identity and layer id together, so the same layer id in
    // another document would find a different draft or none.
    const auto* draft =
        ui::find_widget_state<LayerNameDraft>(document_widget_id("layer-name", app.session().document.identity, id));
    ASSERT_NE(draft, nullptr);
    EXPECT_EQ(draft->text, "Ink");
    // The document's own name is still empty: the text went to the draft instead of the document,
    // not to both.
    EXPECT_EQ(app.session().document.layers.records[0].name, "");
    // Clearing the dialog by hand stands in for closing it. The next call evaluates
    // panel_run_facts again, so within the same frame the identical request now runs as an
    // ordinary one.
    app.actions.dialogs.liquify.reset();
    run_layers_panel_requests(app, {new_action_request("layer.rename", json::Value{{"layer_id", id}, {"name", "Ink"}})},
                              panel_run_facts(app));
  });
  EXPECT_EQ(app.session().document.layers.records[0].name, "Ink");
}

// The Layers tab's properties area, wherever the dock put the tab.
const ImGuiWindow* properties_area(const test::HeadlessUi& ui) {
  // ImGui hashes a child window's id with its parent's ID as the seed. Hashing the name against
  // each window's own parent therefore finds the area without knowing which window hosts the tab.
  // Windows that are not Active are skipped, because ImGui keeps windows in this list after they
  // stop being drawn. The result is null when the area is not on screen.
  for (const ImGuiWindow* each : ui.context()->Windows)
    if (each->ParentWindow != nullptr && each->Active &&
        each->ChildId == ImHashStr("layer-properties", 0, each->ParentWindow->ID))
      return each;
  return nullptr;
}

// A rename whose field lets go while Liquify holds the canvas (a script
// opened it as the user typed) waits in the field as a draft; after
// Cancel, Enter in the field applies it.
TEST(LayersPanelRun, ARenameWaitsWhileLiquifyIsOpenAndAppliesAfterCancel) {
  AppHarness harness("layers-rename-liquify");
  App& app = harness.start();
  // Here the whole application frame runs, not just the request runner, so keyboard focus and the
  // dialog's window behave as they do in use.
  const test::HeadlessUi::Body frame = [&](const ui::FrameInput& input) { update(app, *harness.main, input); };
  harness.ui.frame(frame);
  // The ImGui calls made between frames, such as FindWindowByName, work on the current context, so
  // it has to be the harness's own.
  ImGui::SetCurrentContext(harness.ui.context());
  const std::uint64_t layer = app.session().document.layers.records[0].id;
  // The area and field are looked up anew on each call, since the window may have moved or been
  // laid out differently since the last click. An ASSERT in here only leaves the lambda; the test
  // body carries on and fails at its later checks.
  const auto click_name_field = [&] {
    const ImGuiWindow* area = properties_area(harness.ui);
    ASSERT_NE(area, nullptr);
    // The field's id is rebuilt the way ImGui nests ids: the area's ID seeds "layer-inspector",
    // and that result seeds "##layer-name". Renaming either string in the inspector breaks this
    // lookup.
    const ImGuiID field = ImHashStr("##layer-name", 0, ImHashStr("layer-inspector", 0, area->ID));
    const auto items = test::walk_items(harness.ui, frame, area, 3.0f, 40.0f);
    ASSERT_TRUE(items.contains(field));
    harness.ui.click(items.at(field));
    harness.ui.frames(2, frame);
  };
  click_name_field();
  // The text is typed but not confirmed: no Enter is pressed, so the field is still being edited
  // when Liquify opens.
  harness.ui.type("Ink");
  harness.ui.frame(frame);
  // The action comes from outside the user interface, which is how a dialog can open without first
  // taking the focus away from the name field.
  ASSERT_TRUE(run_desktop_action(app, "canvas.liquify.open", json::Value{{"layer_ids", json::Value::array({layer})}}))
      << app.status_text;
  harness.ui.frames(3, frame);
  ASSERT_TRUE(app.actions.dialogs.liquify.has_value()) << app.status_text;
  // A click into the Liquify window takes the keyboard from the field.
  const ImGuiWindow* liquify = ImGui::FindWindowByName("###multi-layer-liquify");
  ASSERT_NE(liquify, nullptr);
  // The point lies 30 to the right of the window's left edge and 12 below its title bar, so the
  // click lands in the window's body and does not start a title bar drag.
  harness.ui.click(ImVec2(liquify->Pos.x + 30, liquify->Pos.y + liquify->TitleBarHeight() + 12));
  harness.ui.frames(3, frame);
  // Losing the focus would normally commit the rename. The name is still empty, so the commit was
  // held back.
  EXPECT_EQ(app.session().document.layers.records[0].name, "");
  std::string draft;
  // Widget state is read inside a frame, and the text is copied out so that no pointer to the
  // state outlives the frame.
  harness.ui.frame([&](const ui::FrameInput&) {
    if (const auto* kept = ui::find_widget_state<LayerNameDraft>(
            document_widget_id("layer-name", app.session().document.identity, layer)))
      draft = kept->text;
  });
  // Only containment is checked, so any text the field held before the typing does not matter.
  EXPECT_NE(draft.find("Ink"), std::string::npos);

  // Cancel stands in the button row after the history buttons and Reset.
  const ImGuiID cancel = test::item_id(liquify, "Cancel");
  std::map<ImGuiID, ImVec2> buttons;
  // One walk covers one inset from the window's left edge, and where Cancel stands depends on the
  // widths of the buttons before it. So the insets 16, 40, 64 and so on are tried until a walk
  // meets the button or the window's width is used up; the ASSERT after the loop catches the
  // second case.
  for (float inset = 16; inset < liquify->Size.x && !buttons.contains(cancel); inset += 24)
    buttons = test::walk_items(harness.ui, frame, liquify, 3.0f, inset);
  ASSERT_TRUE(buttons.contains(cancel));
  harness.ui.click(buttons.at(cancel));
  harness.ui.frames(3, frame);
  ASSERT_FALSE(app.actions.dialogs.liquify.has_value());

  click_name_field();
  // Nothing is typed this time. Enter alone has to apply the text, which shows that the field took
  // it back from the draft.
  harness.ui.tap(ui::Key::Enter);
  harness.ui.frames(3, frame);
  EXPECT_NE(app.session().document.layers.records[0].name.find("Ink"), std::string::npos) << app.status_text;
}

// A plugin action of the geometry class ends the canvas contact before it
// runs; the panel's own requests leave the canvas alone.
TEST(LayersPanelRun, AGeometryPluginActionEndsTheCanvasContactFirst) {
  // One row of the table: the action to run, and whether the pointer flag must be cleared once it
  // has run.
  struct Case {
    const char* action;
    bool ends_contact;
  };
  for (const Case& c : {Case{"layer.flip_horizontal", true}, Case{"layer.set", false}}) {
    SCOPED_TRACE(c.action);
    // Each case gets an application of its own, so the flipped document and its revision do not
    // carry over into the second case.
    AppHarness harness("layers-class-two");
    App& app = harness.start();
    const std::uint64_t layer = app.session().document.layers.records[0].id;
    const std::uint64_t revision = app.session().revision;
    // layer.set needs to know its layer and what to change; the flip is sent with an empty object.
    json::Value args = std::string_view(c.action) == "layer.set" ? json::Value{{"layer_id", layer}, {"visible", false}}
                                                                   : json::Value::object();
    harness.ui.frame([&](const ui::FrameInput&) {
      // Setting the flag by hand in the same frame, just before the run, stands for a pointer held
      // on the canvas at that moment.
      app.canvas.input.pointer = true;
      run_layers_panel_requests(app, {new_action_request(c.action, std::move(args))}, panel_run_facts(app));
    });
    // Both actions must really run, and each moves the revision by exactly one. Without this
    // check, a refused layer.set would also leave the pointer held and pass the check below.
    EXPECT_EQ(app.session().revision, revision + 1) << app.status_text;
    EXPECT_EQ(canvas_pointer_held(app.canvas.input), !c.ends_contact);
  }
}

// A failed adjustment request leaves its code and message in the
// controller's draft (Retry Apply); the draft's own Apply, its revision
// and its arguments, clears the status line that showed that text.
TEST(LayersPanelRun, AnAdjustmentDraftKeepsTheCodedErrorUntilItsOwnApply) {
  AppHarness harness("layers-adjustment-errors");
  App& app = harness.start();
  // The creation goes straight through the executor because the test needs the new controller's id
  // out of the answer.
  const json::Value created = application::execute_action(
      app.session(), Action{"adjustment.create", json::Value{{"node_type", "compositing.levels"}, {"name", "Tone"}}, {}},
      true).value();
  const std::uint64_t id = created["result"]["adjustment_id"].get<std::uint64_t>();
  const std::uint64_t identity = app.session().document.identity;
  // Read after the creation, so this is the document's current revision. The stale request below
  // uses it minus one, the matching request uses it as it is.
  const std::uint64_t revision = app.session().revision;
  harness.ui.frame([&](const ui::FrameInput&) {
    // The pointer leads into the session's own list and is used only to fill the draft, before any
    // request can change that list.
    const engine::Adjustment* controller = nullptr;
    for (const engine::Adjustment& each : app.session().document.layers.groups->adjustments)
      if (each.id == id) controller = &each;
    ASSERT_NE(controller, nullptr);
    // The controller is copied twice, once as the state the draft started from and once as the
    // state being edited; only the second gets the new name. The error starts out empty and the
    // revision is the current one.
    AdjustmentDraft draft{*controller, *controller, {}, revision};
    draft.draft.body.name = "Tone 2";
    ui::widget_state<AdjustmentDraft>(adjustment_draft_id(identity, id)) = draft;

    // An eye click made against an older revision.
    Action eye = new_action_request("adjustment.set", json::Value{{"adjustment_id", id}, {"visible", false}});
    // With the document at revision r, the request claims r - 1, so the executor must refuse it as
    // a conflict. The draft has done nothing wrong, yet it is the place where the error is kept.
    eye.expected_revision = revision - 1;
    run_layers_panel_requests(app, {eye}, panel_run_facts(app));
    const std::string refused = "revision_conflict: Current revision is " + std::to_string(revision);
    // Only the start of the message is compared, up to the current revision number; what follows
    // it may change freely.
    EXPECT_EQ(app.status_text.text().substr(0, refused.size()), refused);
    const auto* kept = ui::find_widget_state<AdjustmentDraft>(adjustment_draft_id(identity, id));
    ASSERT_NE(kept, nullptr);
    // The whole status line is compared with the stored error. That equality matters later,
    // because it is how the status line can be recognized as showing this draft's error.
    EXPECT_EQ(kept->error, app.status_text);

    // The arguments are built from the draft's edited body, and the revision is the one the draft
    // was made at. Together they mark this request as the draft's own Apply, unlike the eye click,
    // which carried one field and an older revision.
    Action apply = new_action_request("adjustment.set", adjustment_set_arguments(kept->draft.body, id));
    apply.expected_revision = revision;
    run_layers_panel_requests(app, {apply}, panel_run_facts(app));
    EXPECT_EQ(app.status_text, "");
    // The state is looked up again instead of going through the earlier pointer: a successful
    // Apply removes the draft, and the pointer must not be used after that.
    EXPECT_EQ(ui::find_widget_state<AdjustmentDraft>(adjustment_draft_id(identity, id)), nullptr);
  });
}

// "group.inspect" through the desktop's requests inspects the group of
// this document; once another document has replaced it, nothing.
TEST(LayersPanelRequests, GroupInspectionNamesAGroupOfThisDocument) {
  AppHarness harness("layers-group-inspect");
  App& app = harness.start();
  run(app, "layer.add", json::Value::object());
  // The layer just added is the selected one, so the new group holds that layer and the document's
  // first layer stays outside.
  run(app, "group.create_selected", json::Value::object());
  const std::uint64_t group = app.session().document.layers.groups->groups.at(0).id;
  // The panel's active item is kept as widget state, so it is read from within a frame and
  // returned by value.
  const auto inspected = [&] {
    LayersPanelActiveItem item;
    harness.ui.frame([&](const ui::FrameInput&) { item = read_layers_panel_item(app.session().document.identity); });
    return item;
  };
  run(app, "ui.dispatch", json::Value{{"id", "group.inspect"}, {"value", group}});
  // The dispatched request is not carried out on the spot; the application's frames pick it up, so
  // the result is read only after they have run.
  harness.frames(2);
  EXPECT_EQ(inspected(), (LayersPanelActiveItem{ActiveItemKind::group, group, {}}));

  // No frame runs between these two lines, so the inspection is still waiting when the new
  // document takes the place of the old one. Running a frame in between would test the ordinary
  // case a second time.
  run(app, "ui.dispatch", json::Value{{"id", "group.inspect"}, {"value", group}});
  run(app, "canvas.new", json::Value{{"width", 32}, {"height", 32}});
  harness.frames(2);
  EXPECT_EQ(inspected().kind, ActiveItemKind::none);
}

// Results are compared by address. The variables keep the earlier records alive, so a newly made
// record cannot land on the same address, and a differing pointer does mean that the query ran
// again.
TEST(LayersPanelQueries, TheGroupQueryRunsOncePerState) {
  AppHarness harness("layers-query");
  App& app = harness.start();
  run(app, "layer.add", json::Value::object());
  const std::uint64_t first = app.session().document.layers.records[0].id;
  run(app, "group.create", json::Value{{"members", {{{"kind", "layer"}, {"id", first}}}}, {"name", "Face"}});
  ASSERT_TRUE(app.session().document.layers.groups.has_value());
  harness.ui.frame([&](const ui::FrameInput&) {
    application::PaintingSession& session = app.session();
    auto once = group_query(session, LayerFilter{});
    ASSERT_TRUE(once.ok()) << once.error();
    auto twice = group_query(session, LayerFilter{});
    ASSERT_TRUE(twice.ok());
    // The same shared record: the query did not run again.
    EXPECT_EQ(once->get(), twice->get());
    EXPECT_EQ((*once)->groups.size(), 1u);

    // The revision is raised by hand with no other change to the document. The cached record must
    // survive it, so the cache may not be keyed on the revision alone.
    session.revision += 1;
    EXPECT_EQ(group_query(session, LayerFilter{})->get(), once->get());

    // A filter that differs gets a record of its own, and the unfiltered one stays beside it. The
    // next checks ask for both in turn and must get the same two records back; a cache with a
    // single slot would fail them.
    auto filtered = group_query(session, LayerFilter{"face", 2, 2, 0, 255});
    ASSERT_TRUE(filtered.ok()) << filtered.error();
    EXPECT_NE(filtered->get(), once->get());
    EXPECT_EQ(group_query(session, LayerFilter{})->get(), once->get());
    EXPECT_EQ(group_query(session, LayerFilter{"face", 2, 2, 0, 255})->get(), filtered->get());
    // One letter less in the filter text is a different filter, so "fac" may not be answered with
    // the record for "face".
    EXPECT_NE(group_query(session, LayerFilter{"fac", 2, 2, 0, 255})->get(), filtered->get());

    // A rename made through the executor changes what the query could return, so the old record
    // must no longer be served, even for the empty filter.
    run(app, "layer.rename", json::Value{{"layer_id", first}, {"name", "Ink"}});
    auto renamed = group_query(session, LayerFilter{});
    ASSERT_TRUE(renamed.ok());
    EXPECT_NE(renamed->get(), once->get());

    // The compositing generation is raised by hand as well, but unlike the revision it has to
    // renew the record.
    session.document.compositing.generation += 1;
    EXPECT_NE(group_query(session, LayerFilter{})->get(), renamed->get());
  });
}

TEST(LayersPanelQueries, AFlatDocumentsMatchesAreCachedToo) {
  AppHarness harness("layers-flat-query");
  App& app = harness.start();
  run(app, "layer.add", json::Value::object());
  // Index 1 is the added layer, which lies on top. No group is made in this test, so the document
  // has a plain list of layers.
  run(app, "layer.rename", json::Value{{"layer_id", app.session().document.layers.records[1].id}, {"name", "Ink"}});
  harness.ui.frame([&](const ui::FrameInput&) {
    auto all = query_filtered_layers(app.session(), LayerFilter{});
    ASSERT_TRUE(all.ok()) << all.error();
    // Positions are indices into the layer records, counted from the bottom, and not layer ids.
    EXPECT_EQ(*all->positions, (std::vector<std::uint64_t>{0, 1}));
    auto ink = query_filtered_layers(app.session(), LayerFilter{"ink", 2, 2, 0, 255});
    ASSERT_TRUE(ink.ok()) << ink.error();
    // The filter text is lower case and the layer is called "Ink", so letter case does not matter.
    // The unnamed layer at index 0 drops out and position 1 remains.
    EXPECT_EQ(*ink->matches, std::vector<std::uint64_t>{1});
    // The first answer is still held while the second is asked for, so equal addresses mean a
    // shared result and not a list rebuilt in the same place.
    EXPECT_EQ(query_filtered_layers(app.session(), LayerFilter{"ink", 2, 2, 0, 255})->matches.get(), ink->matches.get());
  });
}

TEST(LayersPanelGroups, FollowUpsOfGroupActions) {
  AppHarness harness("layers-groups");
  App& app = harness.start();
  run(app, "layer.add", json::Value::object());
  harness.ui.frame([&](const ui::FrameInput&) {
    const std::uint64_t identity = app.session().document.identity;
    // run_group_action does more than run the request: after a success it also brings the panel's
    // own state up to date. Here the new group becomes the active one without the test asking for
    // it.
    ASSERT_TRUE(run_group_action(app, new_action_request("group.create_selected", json::Value::object())));
    const ActiveItemRead active = read_active_group_in_layers_panel(identity);
    ASSERT_TRUE(active.is_set);
    const std::uint64_t group = active.id;
    ASSERT_TRUE(app.session().document.layers.groups.has_value());
    EXPECT_EQ(app.session().document.layers.groups->groups.at(0).id, group);

    // A name draft goes with a rename; an opacity draft stays current
    // through a visibility change and goes with an opacity change.
    ui::widget_state<GroupNameDraft>(document_widget_id("group-name", identity, group)).text = "Typed";
    ui::widget_state<GroupOpacityDraft>(document_widget_id("group-opacity", identity, group)) =
        GroupOpacityDraft{0.25f, app.session().revision, app.session().document.compositing.generation};
    // Only the name changes, so only the name draft is used up. The opacity draft planted beside
    // it must last until the next two requests.
    ASSERT_TRUE(run_group_action(app, new_action_request("group.set", json::Value{{"group_id", group}, {"name", "Face"}})));
    EXPECT_EQ(ui::find_widget_state<GroupNameDraft>(document_widget_id("group-name", identity, group)), nullptr);
    ASSERT_TRUE(run_group_action(app, new_action_request("group.set", json::Value{{"group_id", group}, {"visible", false}})));
    const auto* opacity = ui::find_widget_state<GroupOpacityDraft>(document_widget_id("group-opacity", identity, group));
    ASSERT_NE(opacity, nullptr);
    // The visibility change moved the document's revision on. The draft's stored revision has to
    // move with it, or the unfinished opacity edit would look like one made against an older
    // document.
    EXPECT_EQ(opacity->revision, app.session().revision);
    ASSERT_TRUE(run_group_action(app, new_action_request("group.set", json::Value{{"group_id", group}, {"opacity", 0.5}})));
    EXPECT_EQ(ui::find_widget_state<GroupOpacityDraft>(document_widget_id("group-opacity", identity, group)), nullptr);

    // A move into a collapsed group expands it.
    LayersPanelActiveItem item = read_layers_panel_item(identity);
    // The panel's item is read, changed and written back as a whole, so the active group stored in
    // the same item is kept.
    item.collapsed_groups = {group};
    write_layers_panel_item(identity, item);
    // There are two layers and one of them is the group's only child. If record 0 is that child,
    // record 1 is the loose layer, and otherwise record 0 is; the choice does not depend on which
    // layer was selected at creation.
    const std::uint64_t loose = app.session().document.layers.records[0].id == app.session().document.layers.groups->groups[0].children[0].id
                                    ? app.session().document.layers.records[1].id
                                    : app.session().document.layers.records[0].id;
    ASSERT_TRUE(run_group_action(
        app, new_action_request("group.move", json::Value{{"items", {{{"kind", "layer"}, {"id", loose}}}},
                                                          {"parent_id", group},
                                                          {"index", 0}})));
    EXPECT_TRUE(read_layers_panel_item(identity).collapsed_groups.empty());

    // A refused delete keeps the group active and tells why.
    EXPECT_FALSE(run_group_action(app, new_action_request("group.delete", json::Value{{"group_id", 999}})));
    EXPECT_TRUE(read_active_group_in_layers_panel(identity).is_set);
    EXPECT_NE(app.status_text.text().find(": "), std::string::npos);
    // After ungrouping, the id no longer names a group, so the panel must not go on treating it as
    // the active one.
    ASSERT_TRUE(run_group_action(app, new_action_request("group.ungroup", json::Value{{"group_id", group}})));
    EXPECT_FALSE(read_active_group_in_layers_panel(identity).is_set);
  });
}

TEST(LayersPanelMatches, SelectAndAddMatches) {
  AppHarness harness("layers-matches");
  App& app = harness.start();
  // The document starts with one layer, so three adds make the four that the positions 0 to 3
  // below count on.
  for (int i = 0; i < 3; ++i) run(app, "layer.add", json::Value::object());
  const std::vector<std::uint64_t> ids = layer_ids(app);
  ASSERT_EQ(ids.size(), 4u);
  harness.ui.frame([&](const ui::FrameInput&) {
    engine::Document& document = app.session().document;
    const std::uint64_t identity = document.identity;
    // The topmost layer is made active first because it is outside the matches used next, which
    // forces a new active layer to be chosen.
    run(app, "layer.select", json::Value{{"layer_id", ids[3]}});
    // The active layer lies outside the matches: the topmost match becomes active.
    const std::vector<std::uint64_t> lower = {0, 1};
    // The matches are passed as positions, not ids. The last argument 0 replaces the selection,
    // and 1, used further down, adds to it.
    EXPECT_TRUE(select_filter_matches(app, lower, 0));
    EXPECT_EQ(engine::collect_selected_layer_ids(app.session().document), (std::vector<std::uint64_t>{ids[0], ids[1]}));
    // The active layer is also an index. Of the matches 0 and 1 the higher is 1, so that one is
    // active.
    EXPECT_EQ(app.session().document.layers.active, 1u);

    // Adding keeps the selection and the active layer.
    const std::vector<std::uint64_t> top = {3};
    EXPECT_TRUE(select_filter_matches(app, top, 1));
    // Layer 2 is neither selected before nor matched, so it stays out: 0 and 1 from before plus 3
    // now.
    EXPECT_EQ(engine::collect_selected_layer_ids(app.session().document),
              (std::vector<std::uint64_t>{ids[0], ids[1], ids[3]}));
    EXPECT_EQ(app.session().document.layers.active, 1u);

    // The same selection again runs nothing but still clears the active
    // group and the shift-click anchor.
    remember_active_group_in_layers_panel(identity, true, 5);
    ui::widget_state<int>(document_widget_id("layer-selection-anchor", identity)) = 2;
    const std::uint64_t revision = app.session().revision;
    const std::vector<std::uint64_t> same = {0, 1, 3};
    // Positions 0, 1 and 3 are what is selected already. False here means that no request ran, not
    // that the call did nothing, as the cleared group and anchor show.
    EXPECT_FALSE(select_filter_matches(app, same, 0));
    EXPECT_EQ(app.session().revision, revision);
    EXPECT_FALSE(read_active_group_in_layers_panel(identity).is_set);
    EXPECT_EQ(ui::find_widget_state<int>(document_widget_id("layer-selection-anchor", identity)), nullptr);
    const std::vector<std::uint64_t> none;
    // An empty list of matches runs nothing either; the selection is not emptied.
    EXPECT_FALSE(select_filter_matches(app, none, 0));
  });
}

// The panel's filter area, rows and drop step in a window of their own.
struct PanelScene {
  // Holds the rows' rectangles from the latest draw. Tests aim the pointer by it, so one frame
  // must have been drawn before at() is used.
  RowDragRegistry registry;
  // The order matters. The filter area decides which rows exist, the rows fill the registry, and
  // the drop step reads it to find the row under the pointer. The requests collected on the way
  // run after the window has ended, so the document does not change while its rows are still being
  // drawn.
  void draw(App& app) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(320, 600));
    ImGui::Begin("layers-test", nullptr, ImGuiWindowFlags_NoDecoration);
    std::vector<Action> requests;
    const FilterArea filtered = show_layer_filter_area(app);
    // Taken before the child window begins, so the id comes from the outer window. The rows and
    // the drop step get the same value.
    const std::uint32_t panel_id = ImGui::GetID("layers-panel");
    // Started afresh in each frame; otherwise rows would pile up and positions of rows long gone
    // would still count as drop targets.
    registry = RowDragRegistry{};
    ImGui::BeginChild("layer-rows", ImVec2(0, 0));
    show_layer_rows(app, filtered, registry, requests, panel_id);
    show_row_drop(app, registry, filtered.filter.active(), requests, panel_id);
    ImGui::EndChild();
    ImGui::End();
    run_layers_panel_requests(app, std::move(requests), panel_run_facts(app));
  }
  // A point in the middle of the row's width, with the fraction running from 0 at its top edge to
  // 1 at its bottom edge. For a row from y = 100 to y = 120, 0.8 gives 116, in the lower part,
  // where a drop means below the row. A row that was not drawn makes at() throw.
  ImVec2 at(std::size_t row, float fraction) const {
    const RowDragRecord& r = registry.rows.at(row);
    return ImVec2((r.min_x + r.max_x) / 2, r.min_y + fraction * (r.max_y - r.min_y));
  }
};

TEST(LayersPanelDrag, ARowDroppedBelowAnotherReordersTheStack) {
  AppHarness harness("layers-drag");
  App& app = harness.start();
  run(app, "layer.add", json::Value::object());
  run(app, "layer.add", json::Value::object());
  const std::vector<std::uint64_t> before = layer_ids(app);
  ASSERT_EQ(before.size(), 3u);
  PanelScene scene;
  const auto frame = [&] { harness.ui.frame([&](const ui::FrameInput&) { scene.draw(app); }); };
  // This first frame is there to fill the registry, from which both pointer positions are taken
  // before the drag starts.
  frame();
  ASSERT_EQ(scene.registry.rows.size(), 3u);
  // Rows run from the top: row 0 is the topmost layer.
  EXPECT_EQ(scene.registry.rows[0].item.id, before[2]);
  const ImVec2 start = scene.at(0, 0.5f);
  const ImVec2 drop = scene.at(2, 0.8f);
  // Hover, press, move and release each get a frame of their own, so the row sees them one after
  // another, as from a real mouse.
  harness.ui.move_pointer(start);
  frame();
  harness.ui.press();
  frame();
  // A press by itself is still a click. The 12 points of movement turn it into a drag, which the
  // next check confirms before the pointer goes on to its target.
  harness.ui.move_pointer(ImVec2(start.x, start.y + 12));
  frame();
  EXPECT_NE(app.layers_panel.drag, nullptr);
  harness.ui.move_pointer(drop);
  frame();
  harness.ui.release();
  // The drop queues its request and the same draw runs it at its end, so the new order can be read
  // right after this frame.
  frame();
  EXPECT_EQ(app.layers_panel.drag, nullptr);
  // The topmost layer now lies at the bottom.
  EXPECT_EQ(layer_ids(app), (std::vector<std::uint64_t>{before[2], before[0], before[1]})) << app.status_text;
}

// While a row is dragged, the label under the pointer lies on the
// palette's hovered surface (graphite #2F2C37), outlined in the accent.
TEST(LayersPanelDrag, TheDropLabelLiesOnTheHoveredSurface) {
  AppHarness harness("layers-drag-label");
  App& app = harness.start();
  run(app, "layer.add", json::Value::object());
  run(app, "layer.add", json::Value::object());
  PanelScene scene;
  const auto frame = [&] { harness.ui.frame([&](const ui::FrameInput&) { scene.draw(app); }); };
  frame();
  const ImVec2 start = scene.at(0, 0.5f);
  harness.ui.move_pointer(start);
  frame();
  harness.ui.press();
  frame();
  harness.ui.move_pointer(ImVec2(start.x, start.y + 12));
  frame();
  ASSERT_NE(app.layers_panel.drag, nullptr);
  const ImVec2 over = scene.at(2, 0.8f);
  harness.ui.move_pointer(over);
  frame();
  // Copied from the frame that is about to be captured, so the row's right edge matches what the
  // picture shows.
  const RowDragRecord target = scene.registry.rows.at(2);
  const test::RgbaImage picture = harness.ui.picture();
  // Below the pointer by twice the item spacing, right of its text.
  const float pad = 2 * app.settings.ui.item_spacing;
  // The sample lies 6 points inside the row's right edge and 6 points below the label's upper
  // edge, clear of outline and text. The last byte of the expected value is the alpha, fully
  // opaque.
  EXPECT_EQ(picture.pixel(static_cast<std::uint32_t>(target.max_x - 6), static_cast<std::uint32_t>(over.y + pad + 6)),
            0x2F2C37FFu);
  harness.ui.release();
  frame();
}

// Back over its own row, the dragged row shows the drop's refusal, not
// its own hover text on top of it: layer and group rows alike.
TEST(LayersPanelDrag, TheDraggedRowsHoverTextLeavesTheDropLabelClear) {
  AppHarness harness("layers-drag-own-row");
  App& app = harness.start();
  run(app, "layer.add", json::Value::object());
  run(app, "group.create_selected", json::Value::object());
  PanelScene scene;
  const auto frame = [&] { harness.ui.frame([&](const ui::FrameInput&) { scene.draw(app); }); };
  // Looks for ImGui tooltip windows drawn in the latest frame. The drop label must not be one of
  // them, or the check during the drag would fail on the label itself.
  const auto tooltip_shown = [&] {
    for (ImGuiWindow* window : harness.ui.context()->Windows)
      if (window->Active && (window->Flags & ImGuiWindowFlags_Tooltip) != 0) return true;
    return false;
  };
  frame();
  frame();
  // Rows from the top: the group, its layer, the bottom layer.
  ASSERT_EQ(scene.registry.rows.size(), 3u);
  // Row 0 is the group and row 2 the layer outside it. Row 1, the layer inside the group, is a
  // layer row like row 2 and is left out.
  for (const std::size_t row : {std::size_t{0}, std::size_t{2}}) {
    SCOPED_TRACE(row == 0 ? "group row" : "layer row");
    const ImVec2 start = scene.at(row, 0.4f);
    harness.ui.move_pointer(start);
    frame();
    // Shows that the row does have hover text when nothing is dragged; without this, its absence
    // later on would prove nothing.
    EXPECT_TRUE(tooltip_shown());
    harness.ui.press();
    frame();
    harness.ui.move_pointer(ImVec2(start.x + 12, start.y + 6));
    frame();
    ASSERT_NE(app.layers_panel.drag, nullptr);
    // Back onto the row where the drag began, at nearly the same height, so the pointer hovers
    // just where the tooltip appeared before.
    harness.ui.move_pointer(scene.at(row, 0.45f));
    frame();
    frame();
    EXPECT_FALSE(tooltip_shown());
    harness.ui.release();
    frame();
    frame();
  }
}

TEST(LayersPanelDrag, LosingTheWindowsFocusEndsTheDrag) {
  AppHarness harness("layers-focus-drag");
  App& app = harness.start();
  run(app, "layer.add", json::Value::object());
  run(app, "layer.add", json::Value::object());
  const std::vector<std::uint64_t> before = layer_ids(app);
  PanelScene scene;
  const auto frame = [&] {
    harness.ui.frame([&](const ui::FrameInput& input) {
      // Passes the harness's focus state to the panel before drawing, so the loss of focus is
      // noticed in the very frame that brings it.
      app.layers_panel.window_focused = input.focused;
      scene.draw(app);
    });
  };
  frame();
  const ImVec2 start = scene.at(0, 0.5f);
  harness.ui.move_pointer(start);
  frame();
  harness.ui.press();
  frame();
  harness.ui.move_pointer(ImVec2(start.x, start.y + 12));
  frame();
  ASSERT_NE(app.layers_panel.drag, nullptr);
  // The focus goes while the button is still down, so there is no release that could end the drag
  // in the usual way.
  harness.ui.focus(false);
  frame();
  EXPECT_EQ(app.layers_panel.drag, nullptr);
  harness.ui.focus(true);
  // With the focus back and the button still held, the pointer goes to a spot where a live drag
  // would reorder the stack. The unchanged order shows that the drag does not resume and that the
  // late release drops nothing.
  harness.ui.move_pointer(scene.at(2, 0.8f));
  frame();
  harness.ui.release();
  frame();
  EXPECT_EQ(layer_ids(app), before);
}

TEST(LayersPanelDrag, AStaleDragIsRefusedAndQueuesNothing) {
  AppHarness harness("layers-stale-drag");
  App& app = harness.start();
  run(app, "layer.add", json::Value::object());
  run(app, "layer.add", json::Value::object());
  const std::vector<std::uint64_t> before = layer_ids(app);
  PanelScene scene;
  const auto frame = [&] { harness.ui.frame([&](const ui::FrameInput&) { scene.draw(app); }); };
  frame();
  const ImVec2 start = scene.at(0, 0.5f);
  harness.ui.move_pointer(start);
  frame();
  harness.ui.press();
  frame();
  harness.ui.move_pointer(ImVec2(start.x, start.y + 12));
  frame();
  ASSERT_NE(app.layers_panel.drag, nullptr);
  // Another client changes the document meanwhile.
  run(app, "layer.set", json::Value{{"layer_id", before[0]}, {"visible", false}});
  // The same target as in the reordering test, where this drop is carried out; the only difference
  // is the change made during the drag.
  harness.ui.move_pointer(scene.at(2, 0.8f));
  frame();
  harness.ui.release();
  frame();
  EXPECT_EQ(layer_ids(app), before);
}

// Each of the canvas's pointer flags, and a contact's recording still
// waiting for the journal, keep the matches unselected.
TEST(LayersPanelMatches, AHeldCanvasPointerKeepsTheSelection) {
  AppHarness harness("layers-matches-held");
  App& app = harness.start();
  run(app, "layer.add", json::Value::object());
  const std::vector<std::uint64_t> both = {0, 1};
  // The pointers to members let one loop set each flag in turn, so that each is shown to block the
  // selection by itself.
  for (bool CanvasInputState::*flag : {&CanvasInputState::contact, &CanvasInputState::stroke,
                                       &CanvasInputState::pointer}) {
    // Clears the flag of the round before, so exactly one is set.
    app.canvas.input = CanvasInputState{};
    app.canvas.input.*flag = true;
    harness.ui.frame([&](const ui::FrameInput&) { EXPECT_FALSE(select_filter_matches(app, both, 0)); });
    // Two layers match, and a single selected one means the selection was left as it was.
    EXPECT_EQ(engine::collect_selected_layer_ids(app.session().document).size(), 1u);
  }
  app.canvas.input = CanvasInputState{};
  // A finished contact whose recording the journal has not taken yet.
  app.session().contact.recording.emplace();
  harness.ui.frame([&](const ui::FrameInput&) { EXPECT_FALSE(select_filter_matches(app, both, 0)); });
  app.session().contact.recording.reset();
  // The same call with nothing held succeeds, so the refusals above came from the canvas state and
  // not from the matches.
  harness.ui.frame([&](const ui::FrameInput&) { EXPECT_TRUE(select_filter_matches(app, both, 0)); });
}

TEST(LayersPanelMatches, EnterInTheSearchFieldSelectsTheTopmostMatch) {
  AppHarness harness("layers-enter");
  App& app = harness.start();
  for (int i = 0; i < 3; ++i) run(app, "layer.add", json::Value::object());
  const std::vector<std::uint64_t> ids = layer_ids(app);
  run(app, "layer.rename", json::Value{{"layer_id", ids[1]}, {"name", "Ink"}});
  run(app, "layer.rename", json::Value{{"layer_id", ids[3]}, {"name", "Ink line"}});
  // The lowest layer is made active, and it matches nothing, so the selection has to change for
  // the final checks to hold.
  run(app, "layer.select", json::Value{{"layer_id", ids[0]}});
  PanelScene scene;
  // The frame's events where the frame body puts them for the panels.
  const test::HeadlessUi::Body body = [&](const ui::FrameInput& input) {
    // The pointer is valid only while this frame's input exists, so it is set just for the draw
    // and cleared straight after.
    app.frame.input = &input;
    scene.draw(app);
    app.frame.input = nullptr;
  };
  harness.ui.frame([&](const ui::FrameInput&) {
    // The filter is stored under the document's identity, where the filter area reads it in the
    // next frame, instead of being typed letter by letter.
    store_layer_filter(app.session().document.identity, LayerFilter{"ink", 2, 2, 0, 255});
  });
  harness.ui.frame(body);
  // Only the matches are rows, the topmost first.
  ASSERT_EQ(scene.registry.rows.size(), 2u);
  EXPECT_EQ(scene.registry.rows[0].item.id, ids[3]);
  // The scene's window starts at the origin, so this point near its top hits the search field,
  // which needs the keyboard before Enter can reach it.
  harness.ui.click(ImVec2(100, 17));
  harness.ui.frames(3, body);
  harness.ui.tap(ui::Key::Enter);
  harness.ui.frames(3, body);
  // Both "Ink" and "Ink line" match, but Enter takes only the upper one; it does not select all
  // matches.
  EXPECT_EQ(engine::collect_selected_layer_ids(app.session().document), std::vector<std::uint64_t>{ids[3]});
  EXPECT_EQ(app.session().document.layers.active, 3u);
}

// The Layers panel's rows with the top row's menu opened by a right click,
// and where the pointer first took its "Offset Layer" entry.
struct OffsetMenu {
  explicit OffsetMenu(std::string_view name) : harness(name), app(harness.start()) {}

  // The ASSERTs in here end only this method, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
  // stop the test as well. It leaves exactly one popup, the menu, and stores the place of its
  // submenu entry for later pointer moves.
  void open() {
    harness.ui.frame(body);
    harness.ui.click(scene.at(0, 0.5f), ui::PointerButton::secondary);
    harness.ui.frames(3, body);
    const auto popups = test::open_popups(harness.ui);
    ASSERT_EQ(popups.size(), 1u);
    const ImGuiID offset = test::item_id(popups.back(), "Offset Layer");
    const auto items = test::walk_items(harness.ui, body, popups.back());
    ASSERT_TRUE(items.contains(offset));
    entry = items.at(offset);
  }
  // Escape pressed and let go, then `frames` more frames.
  void escape(int frames) {
    // Both events are queued before a frame runs. ImGui spreads a press and a release of one key
    // over separate frames, so frames are drawn until both have arrived.
    harness.ui.key(ui::Key::Escape, true);
    harness.ui.key(ui::Key::Escape, false);
    harness.ui.frames_until_delivered(body);
    harness.ui.frames(frames, body);
  }

  // The order of these members matters: app refers into harness, so harness has to be constructed
  // first and destroyed last.
  AppHarness harness;
  App& app;
  PanelScene scene;
  // Captures this, so a copy of the object would go on drawing the original's scene; use the
  // object where it was constructed.
  const test::HeadlessUi::Body body = [this](const ui::FrameInput& input) {
    app.frame.input = &input;
    scene.draw(app);
    app.frame.input = nullptr;
  };
  ImVec2 entry{};
};

// The row menu's Offset Layer submenu opens on hover; with the pointer in
// it, Escape closes it first, then the menu.
TEST(LayersPanelMenu, EscapeClosesTheOffsetSubmenuThenTheMenu) {
  OffsetMenu menu("layers-menu-escape");
  ASSERT_NO_FATAL_FAILURE(menu.open());
  test::HeadlessUi& ui = menu.harness.ui;
  ui.move_pointer(menu.entry);
  ui.frames(4, menu.body);
  const auto popups = test::open_popups(ui);
  ASSERT_EQ(popups.size(), 2u);
  // The last popup is the innermost, here the submenu. The pointer moves 20 points inside its
  // corner, so the submenu is no longer held open by hovering the entry.
  ui.move_pointer(ImVec2(popups.back()->Pos.x + 20, popups.back()->Pos.y + 20));
  ui.frames(2, menu.body);
  ASSERT_EQ(test::open_popups(ui).size(), 2u);
  // One Escape for each level: two popups become one, then none. Closing both at once would fail
  // in the first round.
  for (const std::size_t left : {1u, 0u}) {
    menu.escape(2);
    EXPECT_EQ(test::open_popups(ui).size(), left);
  }
}

// The pointer rests on the "Offset Layer" entry itself, so its submenu is
// open by hover: Escape closes the submenu and it stays closed under the
// resting pointer; the next Escape closes the menu. Moving off the entry
// and back opens it again.
TEST(LayersPanelMenu, EscapeOnTheOffsetEntryClosesItsSubmenuForGood) {
  OffsetMenu menu("layers-menu-escape-entry");
  ASSERT_NO_FATAL_FAILURE(menu.open());
  test::HeadlessUi& ui = menu.harness.ui;
  ui.move_pointer(menu.entry);
  ui.frames(4, menu.body);
  ASSERT_EQ(test::open_popups(ui).size(), 2u);
  // Four frames with the pointer at rest are as many as it took the hover to open the submenu
  // above, so a submenu that came back by itself would show up in the count.
  menu.escape(4);
  EXPECT_EQ(test::open_popups(ui).size(), 1u);
  // Off the entry and back: the hover opens it as before.
  ui.move_pointer(ImVec2(menu.entry.x, menu.entry.y - 30));
  ui.frames(3, menu.body);
  ui.move_pointer(menu.entry);
  ui.frames(4, menu.body);
  EXPECT_EQ(test::open_popups(ui).size(), 2u);
  menu.escape(4);
  EXPECT_EQ(test::open_popups(ui).size(), 1u);
  menu.escape(4);
  EXPECT_EQ(test::open_popups(ui).size(), 0u);
}

// A tool shortcut held down (B, the Brush Tool) while a panel request runs:
// the brush copy waits to be read again until the key is let go; the
// commands that shortcuts queued earlier play no part.
TEST(LayersPanelRun, AHeldToolShortcutPostponesTheBrushReread) {
  AppHarness harness("layers-held-shortcut");
  App& app = harness.start();
  ImVec2 lock{};
  // Draws just the layer inspector in a window of its own and runs its requests at the end of the
  // frame, with the frame's input at hand so that held keys can be seen.
  const test::HeadlessUi::Body body = [&](const ui::FrameInput& input) {
    app.frame.input = &input;
    ImGui::SetNextWindowPos(ImVec2(400, 0));
    ImGui::SetNextWindowSize(ImVec2(300, 600));
    ImGui::Begin("inspector", nullptr, ImGuiWindowFlags_NoDecoration);
    std::vector<Action> requests;
    show_layer_inspector(app, requests);
    ImGui::End();
    run_layers_panel_requests(app, std::move(requests), panel_run_facts(app));
    app.frame.input = nullptr;
  };
  harness.ui.frames(2, body);
  ImGui::SetCurrentContext(harness.ui.context());
  const ImGuiWindow* inspector = ImGui::FindWindowByName("inspector");
  const auto items = test::walk_items(harness.ui, body, inspector);
  // With "###" in a label, ImGui takes the id only from that part on, so the visible text before
  // it may change. The id is nested under "layer-inspector", as in the inspector itself.
  const ImGuiID checkbox = test::item_id(inspector, "###Lock Layer Transparency", {"layer-inspector"});
  ASSERT_TRUE(items.contains(checkbox));
  lock = items.at(checkbox);
  struct Case {
    const char* name;
    bool held;
    bool pending_after;
  };
  for (const Case& c : {Case{"B held", true, true}, Case{"nothing held", false, false}}) {
    SCOPED_TRACE(c.name);
    // Cleared before each case, so that a value left by the first cannot pass for a result of the
    // second.
    app.layers_panel.brush_resync_pending = false;
    // The checkbox toggles and the cases share one application, so the expected state is the
    // opposite of the current one and not a fixed value.
    const bool locked = app.session().document.layers.records[0].alpha_locked;
    if (c.held) {
      harness.ui.key(ui::Key::B, true);
      // The key has to be down before the click arrives, so its event is delivered first.
      harness.ui.frames_until_delivered(body);
    }
    harness.ui.click(lock);
    harness.ui.frames(2, body);
    // The lock changes in both cases: a held key postpones only the reading of the brush, not the
    // request.
    EXPECT_NE(app.session().document.layers.records[0].alpha_locked, locked);
    EXPECT_EQ(app.layers_panel.brush_resync_pending, c.pending_after);
    if (c.held) {
      // Let go before the next round, which needs no key held.
      harness.ui.key(ui::Key::B, false);
      harness.ui.frames_until_delivered(body);
    }
  }
}

TEST(LayersPanelHint, TakesTheRowsWidthOrNoSpaceAtAll) {
  test::HeadlessUi ui;
  const configuration::Appearance look;
  ui.frame([&](const ui::FrameInput&) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(200, 400));
    ImGui::Begin("hints", nullptr, ImGuiWindowFlags_NoDecoration);
    const float top = ImGui::GetCursorPosY();
    show_panel_hint(look, "A hint long enough to wrap onto a second line in two hundred points");
    const float after = ImGui::GetCursorPosY();
    // One and a half line heights tell one line of text from two, so the hint did wrap in the 200
    // point window.
    EXPECT_GT(after - top, 1.5f * ImGui::GetTextLineHeight());
    // A row already full: nothing drawn, the cursor stays on the row.
    ImGui::Button("wide", ImVec2(ImGui::GetContentRegionAvail().x, 0));
    ImGui::SameLine();
    const ImVec2 before = ImGui::GetCursorPos();
    show_panel_hint(look, "gone");
    // Neither coordinate may move. A changed y would mean the hint had opened a new line and
    // pushed down whatever follows.
    EXPECT_EQ(ImGui::GetCursorPos().x, before.x);
    EXPECT_EQ(ImGui::GetCursorPos().y, before.y);
    ImGui::End();
  });
}

TEST(LayersPanelMenu, AClickedEntryRunsAtTheEndOfTheFrame) {
  AppHarness harness("layers-menu");
  App& app = harness.start();
  run(app, "layer.add", json::Value::object());
  // The lower layer is selected so that the clicked top row is not part of the selection.
  run(app, "layer.select", json::Value{{"layer_id", app.session().document.layers.records[0].id}});
  const std::vector<std::uint64_t> before = layer_ids(app);
  PanelScene scene;
  const test::HeadlessUi::Body body = [&](const ui::FrameInput&) { scene.draw(app); };
  harness.ui.frame(body);
  // The top row is not selected: its menu acts on that layer alone.
  harness.ui.click(scene.at(0, 0.5f), ui::PointerButton::secondary);
  harness.ui.frames(3, body);
  const auto popups = test::open_popups(harness.ui);
  ASSERT_FALSE(popups.empty());
  const ImGuiID duplicate = test::item_id(popups.back(), "Duplicate Layer");
  const auto items = test::walk_items(harness.ui, body, popups.back());
  ASSERT_TRUE(items.contains(duplicate));
  harness.ui.click(items.at(duplicate));
  // The click needs a frame to be pressed and one to be released; the entry's request runs at the
  // end of the draw that takes it.
  harness.ui.frames(2, body);
  EXPECT_TRUE(test::open_popups(harness.ui).empty());
  const std::vector<std::uint64_t> after = layer_ids(app);
  ASSERT_EQ(after.size(), 3u) << app.status_text;
  // The two old layers keep indices 0 and 1, so the copy is at index 2, directly above the top
  // layer whose menu was used.
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[1], before[1]);
}

}  // namespace
}  // namespace tavelu::desktop
