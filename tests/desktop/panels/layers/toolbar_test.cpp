// The Layers panel's toolbar, Arrange popup, Offset Layer submenu, search
// field and groups menu over a real App in headless frames: what a click
// queues, and what it leaves alone.

#include "desktop/panels/layers/toolbar.h"

#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../panel_harness.h"
#include "application/session/executor.h"
#include "desktop/panels/layers/arrange_popup.h"
#include "desktop/panels/layers/color_labels.h"
#include "desktop/panels/layers/filter_area.h"
#include "desktop/panels/layers/layer_queries.h"
#include "desktop/panels/layers/panel_memory.h"
#include "desktop/panels/layers/text_focus.h"
#include "desktop/requests/desktop_command_value.h"
#include "engine/edits/layer_selection.h"
#include "layer_documents.h"
#include "support/frame_text.h"
#include "support/item_walk.h"

namespace tavelu::desktop {
namespace {

// Runs an action straight on the session, past the panel and its queues, so a test can set up the
// document between frames. A refused action records a non-fatal failure naming the action and
// returns a default JSON value, so the test goes on.
json::Value run(App& app, std::string_view action, json::Value args) {
  auto answer = application::execute_action(app.session(), Action{std::string(action), std::move(args), std::nullopt}, true);
  EXPECT_TRUE(answer.ok()) << action << ": " << (answer.ok() ? "" : answer.error().message);
  return answer.ok() ? *answer : json::Value();
}

// `count` layers in all; their ids bottom first.
std::vector<std::uint64_t> with_layers(App& app, std::size_t count) {
  while (app.session().document.layers.records.size() < count) run(app, "layer.add", json::Value::object());
  // The ids are read from the records after the loop, so layers the document already had are
  // included. A document that starts with more than `count` layers gives a longer list.
  std::vector<std::uint64_t> ids;
  for (const auto& record : app.session().document.layers.records) ids.push_back(record.id);
  return ids;
}

// The last id becomes the active layer, so the order of `ids` matters and the list must not be
// empty: `back()` on an empty vector is undefined.
void select(App& app, std::vector<std::uint64_t> ids) {
  run(app, "layer.selection.set", json::Value{{"layer_ids", ids}, {"active_layer_id", ids.back()}});
}

// Copies out just the desktop commands and passes over the queue's other kinds. An empty result
// therefore does not prove that `app.commands.queued` is empty.
std::vector<configuration::DesktopCommand> queued(const App& app) {
  std::vector<configuration::DesktopCommand> commands;
  for (const QueuedCommand& command : app.commands.queued)
    if (const auto* desktop = std::get_if<configuration::DesktopCommand>(&command)) commands.push_back(*desktop);
  return commands;
}

// The toolbar in the harness's window; what it queued in `pending`.
struct ToolbarScene {
  PanelHarness panel;
  // Gathers over all frames and is not emptied between them, so a size of one means one request
  // since the scene began, or since a test cleared it.
  std::vector<Action> pending;
  explicit ToolbarScene(std::string_view name) : panel(name, ImVec2(480, 600)) {}
  // The lambda holds `this`, so the scene must stay in place and outlive the body. The toolbar
  // fills a fresh list in each frame, which is then appended to `pending`; a request made in an
  // earlier frame is not lost.
  test::HeadlessUi::Body body() {
    return panel.body([this](App& app) {
      std::vector<Action> requests;
      show_layers_toolbar(app, layers_toolbar_inputs(app), requests);
      for (Action& request : requests) pending.push_back(std::move(request));
    });
  }
  // Clicks the `slot`th square button of the row (New Layer 0, Clear 1).
  void click_button(float slot) {
    const auto body_ = body();
    // One frame goes first so that the toolbar is laid out before the pointer reaches it.
    panel.harness.ui.frame(body_);
    const float h = panel.app().settings.ui.control_height;
    const float gap = panel.harness.ui.context()->Style.ItemSpacing.x;
    // Aims at the middle of a square button in a row starting at the origin. With a control height
    // of 24 and a gap of 8, slot 1 gives x = 1 × 32 + 12 = 44 and y = 12. A change in the row's
    // order or spacing moves the target.
    panel.harness.ui.click(ImVec2(slot * (h + gap) + h / 2, h / 2));
    panel.harness.ui.frames(2, body_);
  }
};

// Clear has two ways out: several layers go as one `layer.batch` request in `pending`, a single
// layer as a desktop command on the app's queue. Each case checks both places, so a click that
// used both would fail.
TEST(LayersToolbar, ClearQueuesOneBatchForSeveralLayersAndTheCommandForOne) {
  struct Case {
    const char* name;
    std::vector<std::size_t> selected;  // positions
    bool alpha_lock_first;
    bool batch;
    bool command;
  };
  const Case cases[] = {
      {"three selected", {1, 4, 8}, false, true, false},
      {"one selected", {4}, false, false, true},
      {"one of them alpha-locked", {1, 4, 8}, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene for each case keeps requests, selection and the alpha lock of one case out of
    // the next.
    ToolbarScene scene("toolbar-clear");
    App& app = scene.panel.app();
    const std::vector<std::uint64_t> ids = with_layers(app, 10);
    std::vector<std::uint64_t> chosen;
    for (std::size_t position : c.selected) chosen.push_back(ids[position]);
    select(app, chosen);
    // The lock goes on one of the three chosen layers. That is enough to stop the whole batch: the
    // two unlocked layers are not cleared on their own.
    if (c.alpha_lock_first) run(app, "layer.set", json::Value{{"layer_id", chosen[0]}, {"alpha_locked", true}});
    // Emptied after the setup, so that what is counted below comes from the click.
    app.commands.queued.clear();
    scene.click_button(1);
    if (c.batch) {
      ASSERT_EQ(scene.pending.size(), 1u);
      EXPECT_EQ(scene.pending[0].action, "layer.batch");
      EXPECT_EQ(scene.pending[0].args,
                (json::Value{{"action", "layer.clear"}, {"layer_ids", chosen}, {"args", json::Value::object()}}));
    } else {
      EXPECT_TRUE(scene.pending.empty());
    }
    const auto commands = queued(app);
    if (c.command) {
      ASSERT_EQ(commands.size(), 1u);
      EXPECT_EQ(commands[0], ui_command(43));
    } else {
      EXPECT_TRUE(commands.empty());
    }
  }
}

TEST(LayersToolbar, NewLayerGoesIntoTheActiveGroupOrThroughTheCommand) {
  ToolbarScene scene("toolbar-new");
  App& app = scene.panel.app();
  with_layers(app, 3);
  // The document has no remembered active group at this point, so the click is expected on the
  // command queue and not in `pending`.
  app.commands.queued.clear();
  scene.click_button(0);
  EXPECT_TRUE(scene.pending.empty());
  EXPECT_EQ(queued(app), std::vector<configuration::DesktopCommand>{named_command(CommandVariant::new_layer)});
  // The count of raster layers at the row's right end.
  EXPECT_EQ(raster_layer_count_text(app.session().document), "3 / 16");

  app.commands.queued.clear();
  // No group 7 is created here. The request still carries that id as `parent_id`, because the
  // toolbar takes the remembered group as it stands.
  scene.panel.frame([](App& shown) { remember_active_group_in_layers_panel(shown.session().document.identity, true, 7); });
  scene.click_button(0);
  ASSERT_EQ(scene.pending.size(), 1u);
  EXPECT_EQ(scene.pending[0].action, "layer.add");
  EXPECT_EQ(scene.pending[0].args, (json::Value{{"parent_id", 7}}));
  EXPECT_TRUE(queued(app).empty());
}


// The Arrange button alone at the window's origin.
struct ArrangeScene {
  PanelHarness panel{"toolbar-arrange", ImVec2(480, 600)};
  std::vector<Action> pending;
  // A copy of the popup's state, renewed in each frame and emptied when there is none. Tests can
  // read it after the frame without holding a pointer into the panel's own state.
  std::optional<ArrangePopupState> captured;
  test::HeadlessUi::Body body() {
    return panel.body([this](App& app) {
      show_arrange_button(app, pending, 60.0f);
      const ArrangePopupState* kept = arrange_popup_state();
      captured = kept != nullptr ? std::optional<ArrangePopupState>(*kept) : std::nullopt;
    });
  }
  // The result is true whatever the click did, so callers look at the popup or at `captured` to
  // learn whether Arrange opened.
  bool click() {
    panel.harness.ui.frame(body());
    panel.harness.ui.click(ImVec2(12, 8));
    // A popup finds its size in its first frames.
    panel.harness.ui.frames(4, body());
    return true;
  }
};

// The popup window drawn last, and the Align Left button's id inside it.
ImGuiWindow* arrange_popup(ArrangeScene& scene) {
  // Any open popup counts here, not just Arrange. With several open the innermost is returned,
  // with none a null pointer, which callers check before using it.
  const auto popups = test::open_popups(scene.panel.harness.ui);
  return popups.empty() ? nullptr : popups.back();
}

TEST(LayersToolbar, ArrangeWorksOnTheCaptureUntilTheDocumentChanges) {
  ArrangeScene scene;
  App& app = scene.panel.app();
  std::vector<std::uint64_t> ids = with_layers(app, 8);
  // Layer 7 lies below layer 3 in the stack.
  auto& records = app.session().document.layers.records;
  auto& rasters = app.session().document.layers.rasters;
  // Finds an id's place in the stack. An unknown id gives `records.size()`, which is no valid
  // index, so it is called with existing ids alone.
  const auto at = [&](std::uint64_t id) {
    return static_cast<std::size_t>(std::find_if(records.begin(), records.end(),
                                                 [&](const auto& r) { return r.id == id; }) - records.begin());
  };
  const std::uint64_t low = ids[6], high = ids[2];
  const std::size_t a = at(low), b = at(high);
  // Records and rasters go together by index, so both lists are swapped alike; swapping one alone
  // would give each of the two layers the other's pixels. With ids 1 to 8, layer 7 moves from
  // index 6 to 2 and layer 3 from 2 to 6.
  std::swap(records[a], records[b]);
  std::swap(rasters[a], rasters[b]);
  select(app, {low, high});
  // After the swap stack order and id order differ: 7 then 3, not 3 then 7. A capture sorted by id
  // would fail the checks below.
  ASSERT_EQ(engine::collect_selected_layer_ids(app.session().document), (std::vector<std::uint64_t>{low, high}));

  ASSERT_TRUE(scene.click());
  ImGuiWindow* popup = arrange_popup(scene);
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(scene.captured.has_value());
  EXPECT_EQ(scene.captured->layer_ids, (std::vector<std::uint64_t>{low, high}));
  const ImGuiID left = test::item_id(popup, "##arrange", {"left"});
  auto items = test::walk_items(scene.panel.harness.ui, scene.body(), popup, 2.0f, 16.0f);
  ASSERT_TRUE(items.contains(left));
  // Read before the click, since the request must name the revision the popup was opened on.
  const std::uint64_t revision = app.session().revision;
  scene.panel.harness.ui.click(items.at(left));
  scene.panel.harness.ui.frames(2, scene.body());
  ASSERT_EQ(scene.pending.size(), 1u);
  EXPECT_EQ(scene.pending[0].action, "layer.arrange");
  EXPECT_EQ(scene.pending[0].args,
            (json::Value{{"layer_ids", {low, high}}, {"mode", "left"}, {"reference", "targets"}}));
  EXPECT_EQ(scene.pending[0].expected_revision, std::optional<std::uint64_t>(revision));
  EXPECT_TRUE(test::open_popups(scene.panel.harness.ui).empty());

  // Opened again, then the document changes under it.
  scene.pending.clear();
  ASSERT_TRUE(scene.click());
  popup = arrange_popup(scene);
  ASSERT_NE(popup, nullptr);
  // Hiding the layer leaves the selection alone but moves the session to a new revision, and that
  // alone must make the capture stale.
  run(app, "layer.set", json::Value{{"layer_id", low}, {"visible", false}});
  scene.panel.harness.ui.frames(2, scene.body());
  ASSERT_TRUE(scene.captured.has_value());
  // The open popup keeps its old capture instead of taking a new one, which is how it can tell
  // that the document has changed.
  EXPECT_NE(scene.captured->document_revision, app.session().revision);
  items = test::walk_items(scene.panel.harness.ui, scene.body(), popup, 2.0f, 16.0f);
  // The button may be absent from the walk or present without effect. Both are accepted; what
  // counts is that no request leaves the popup.
  if (items.contains(left)) {
    scene.panel.harness.ui.click(items.at(left));
    scene.panel.harness.ui.frames(2, scene.body());
  }
  EXPECT_TRUE(scene.pending.empty());
}

// Choosing "Canvas" keeps Arrange open: one captured layer then aligns to
// the canvas; the next opening starts from the selected layers again.
TEST(LayersToolbar, ChoosingCanvasKeepsArrangeOpenForItsButtons) {
  ArrangeScene scene;
  App& app = scene.panel.app();
  const std::vector<std::uint64_t> ids = with_layers(app, 2);
  // With a single layer Align Left has nothing to align to until the canvas is the reference, so
  // the request below also shows that the choice took effect.
  select(app, {ids[1]});
  ASSERT_TRUE(scene.click());
  // Read where the popup settled under its button.
  scene.panel.harness.ui.frames(4, scene.body());
  ASSERT_NE(arrange_popup(scene), nullptr);
  const auto canvas = test::find_drawn_text(test::drawn_texts(scene.panel.harness.ui), "Canvas");
  ASSERT_TRUE(canvas.has_value());
  scene.panel.harness.ui.click(canvas->centre());
  scene.panel.harness.ui.frames(2, scene.body());
  ImGuiWindow* popup = arrange_popup(scene);
  ASSERT_NE(popup, nullptr) << "choosing the reference closed Arrange";
  ASSERT_TRUE(scene.captured.has_value());
  EXPECT_TRUE(scene.captured->canvas_reference);
  const ImGuiID left = test::item_id(popup, "##arrange", {"left"});
  const auto items = test::walk_items(scene.panel.harness.ui, scene.body(), popup, 2.0f, 16.0f);
  ASSERT_TRUE(items.contains(left));
  scene.panel.harness.ui.click(items.at(left));
  scene.panel.harness.ui.frames(2, scene.body());
  ASSERT_EQ(scene.pending.size(), 1u);
  EXPECT_EQ(scene.pending[0].args, (json::Value{{"layer_ids", {ids[1]}}, {"mode", "left"}, {"reference", "canvas"}}));
  // The click on Align Left closed the popup, so this one opens it anew. The reference is back at
  // its default, not kept from the last use.
  ASSERT_TRUE(scene.click());
  ASSERT_TRUE(scene.captured.has_value());
  EXPECT_FALSE(scene.captured->canvas_reference);
}

TEST(LayersToolbar, ArrangeButtonsEnableByCountAndReference) {
  // Indexes 0 to 5 align, 6 to 9 distribute. In these rows aligning needs two targets, or one with
  // the canvas as reference; distributing needs three and is off with the canvas. A changed
  // document turns off both, even with three targets.
  struct Case {
    std::size_t targets;
    bool canvas;
    bool changed;
    bool align;
    bool distribute;
  };
  const Case cases[] = {
      {1, false, false, false, false}, {1, true, false, true, false}, {2, false, false, true, false},
      {3, false, false, true, true},   {3, true, false, true, false}, {3, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.targets << " targets, canvas " << c.canvas << ", changed " << c.changed);
    for (std::size_t index = 0; index < 10; ++index)
      EXPECT_EQ(arrangement_button_enabled(index, c.targets, c.canvas, c.changed), index < 6 ? c.align : c.distribute)
          << index;
  }
}

TEST(LayersOffsetMenu, ATypedOffsetIsClampedAndSentAsOneAtomicPipeline) {
  PanelHarness panel("offset-menu", ImVec2(320, 200));
  App& app = panel.app();
  const std::uint64_t layer = app.session().document.layers.records[0].id;
  std::optional<Action> sent;
  ImGuiID apply = 0;
  ImGuiID x_field = 0;
  const auto body = panel.body([&](App& shown) {
    // ImGui makes an id from the label and the current window's id stack, so both ids are taken
    // inside the body, where the menu itself is drawn.
    apply = ImGui::GetID("Apply Offset");
    x_field = ImGui::GetID("##offset-x");
    // Stored only when there is a request. Later frames return none, and a plain assignment would
    // wipe the one that was caught.
    if (auto request = show_layer_offset_menu(shown, layer, false, false)) sent = std::move(request);
  });
  panel.harness.ui.frames(2, body);
  // `FindWindowByName` looks in the current ImGui context, so the harness's own context is set
  // first.
  ImGui::SetCurrentContext(panel.harness.ui.context());
  const auto fields = test::walk_items(panel.harness.ui, body, ImGui::FindWindowByName("panel"), 2.0f, 40.0f);
  ASSERT_TRUE(fields.contains(x_field));
  // A double click makes the drag value a text field.
  panel.harness.ui.click(fields.at(x_field));
  panel.harness.ui.frames(2, body);
  panel.harness.ui.click(fields.at(x_field));
  panel.harness.ui.frames(2, body);
  panel.harness.ui.tap(ui::Key::Backspace);
  panel.harness.ui.frames(2, body);
  // 5000 lies beyond the limit and arrives as `dx` 4096. The y field is not touched and stays 0.
  panel.harness.ui.type("5000");
  panel.harness.ui.frames(2, body);
  panel.harness.ui.tap(ui::Key::Enter);
  panel.harness.ui.frames(2, body);
  const auto items = test::walk_items(panel.harness.ui, body, ImGui::FindWindowByName("panel"), 2.0f, 20.0f);
  ASSERT_TRUE(items.contains(apply));
  panel.harness.ui.click(items.at(apply));
  panel.harness.ui.frames(2, body);
  ASSERT_TRUE(sent.has_value());
  EXPECT_EQ(sent->action, "pipeline.run");
  // `layer.translate` names no layer in its arguments, so the `layer.select` step before it
  // decides what moves. The order of the steps is part of the contract, and `atomic` binds them
  // together.
  const json::Value expected{
      {"atomic", true},
      {"steps",
       {{{"id", "select"}, {"action", "layer.select"}, {"args", {{"layer_id", layer}}}},
        {{"id", "translate"}, {"action", "layer.translate"}, {"args", {{"dx", 4096}, {"dy", 0}}}}}}};
  EXPECT_EQ(sent->args, expected);
}

// The search field alone, with its filter stored per document.
struct SearchScene {
  PanelHarness panel;
  ImGuiID field = 0;
  explicit SearchScene(std::string_view name) : panel(name, ImVec2(320, 400)) {}
  test::HeadlessUi::Body body() {
    return panel.body([this](App& app) {
      // Taken in the same window as the search field, so that it can be compared with ImGui's
      // active id.
      field = ImGui::GetID("##layer-search");
      show_layer_filter_area(app);
      drop_text_field_focus();
    });
  }
};

TEST(LayersSearchField, EscapeEmptiesTheQueryAndKeepsTheOtherFilters) {
  SearchScene scene("search-escape");
  App& app = scene.panel.app();
  const std::uint64_t identity = app.session().document.identity;
  // The filter starts with a query and other settings, so the test can tell emptying the text from
  // resetting the whole filter.
  scene.panel.frame([&](App&) { store_layer_filter(identity, LayerFilter{"ink", 1, 2, 0, 255}); });
  scene.panel.harness.ui.frame(scene.body());
  // Escape acts on the search field only while it is being edited, so a click gives it the
  // keyboard first.
  scene.panel.harness.ui.click(ImVec2(40, app.settings.ui.control_height / 2));
  scene.panel.harness.ui.frames(2, scene.body());
  scene.panel.harness.ui.tap(ui::Key::Escape);
  scene.panel.harness.ui.frames(2, scene.body());
  LayerFilter after;
  scene.panel.frame([&](App&) { after = read_layer_filter(identity); });
  EXPECT_EQ(after.query, "");
  EXPECT_EQ(after.visible, 1);
}

// Each Escape closes the innermost popup of the toolbar and search row: the
// filter popup's colour list first, then the popup; the Arrange popup.
TEST(LayersPopups, EscapeClosesTheInnermostFilterOrArrangePopup) {
  // Sends one press and one release, waits until both are delivered, then draws two more frames
  // for the popup to close. Each call thus stands for exactly one Escape.
  const auto escape = [](PanelHarness& panel, const test::HeadlessUi::Body& body) {
    panel.harness.ui.key(ui::Key::Escape, true);
    panel.harness.ui.key(ui::Key::Escape, false);
    panel.harness.ui.frames_until_delivered(body);
    panel.harness.ui.frames(2, body);
  };
  {
    SCOPED_TRACE("filter");
    SearchScene scene("escape-filter");
    const test::HeadlessUi::Body body = scene.body();
    const float side = scene.panel.app().settings.ui.control_height;
    scene.panel.harness.ui.frame(body);
    // The filter button sits at the right end of the 320 wide window. With a control height of 24
    // the click lands at x = 320 − 12 − 1 = 307, y = 12.
    scene.panel.harness.ui.click(ImVec2(320 - side / 2 - 1, side / 2));
    scene.panel.harness.ui.frames(4, body);
    auto popups = test::open_popups(scene.panel.harness.ui);
    ASSERT_EQ(popups.size(), 1u);
    const ImGuiID colour = test::item_id(popups.back(), "##filter-color");
    const auto items = test::walk_items(scene.panel.harness.ui, body, popups.back(), 2.0f, 30.0f);
    ASSERT_TRUE(items.contains(colour));
    scene.panel.harness.ui.click(items.at(colour));
    scene.panel.harness.ui.frames(3, body);
    // The filter popup and its colour list are both open. The counts then go 2, 1, 0, so an Escape
    // that closed both at once would fail.
    ASSERT_EQ(test::open_popups(scene.panel.harness.ui).size(), 2u);
    escape(scene.panel, body);
    EXPECT_EQ(test::open_popups(scene.panel.harness.ui).size(), 1u);
    escape(scene.panel, body);
    EXPECT_TRUE(test::open_popups(scene.panel.harness.ui).empty());
  }
  {
    SCOPED_TRACE("arrange");
    ArrangeScene scene;
    ASSERT_TRUE(scene.click());
    ASSERT_NE(arrange_popup(scene), nullptr);
    escape(scene.panel, scene.body());
    EXPECT_EQ(arrange_popup(scene), nullptr);
    // Closed, its capture goes.
    EXPECT_FALSE(scene.captured.has_value());
  }
}

TEST(LayersSearchField, AFindRequestIsDroppedOnceTheDocumentChanged) {
  for (const bool edit : {false, true}) {
    SCOPED_TRACE(edit ? "edited before the frame" : "unchanged");
    SearchScene scene("search-focus");
    App& app = scene.panel.app();
    scene.panel.harness.ui.frame(scene.body());
    // This frame draws no search field, so the request is still waiting when the document is
    // edited or left alone. The next frames with the field show whether it was honoured.
    scene.panel.harness.ui.frame([&](const ui::FrameInput&) { focus_layers_text_field(app, true); });
    if (edit) run(app, "layer.add", json::Value::object());
    scene.panel.harness.ui.frames(2, scene.body());
    // One check for both cases: the field is active exactly when no edit came between.
    EXPECT_EQ(scene.panel.harness.ui.context()->ActiveId == scene.field, !edit);
  }
}

// Ctrl+F gives Find Layers the keyboard with its text selected: what is
// typed next replaces the search.
TEST(LayersSearchField, FindLayersSelectsTheSearchTextForTheNextTyping) {
  // The shortcut belongs to the whole app, so this test runs the full harness and not the search
  // field alone.
  AppHarness harness("search-find-shortcut");
  harness.start();
  harness.frames(2);
  const auto field = test::find_drawn_text(test::drawn_texts(harness.ui), "Find Layers");
  ASSERT_TRUE(field.has_value());
  harness.ui.click(field->centre());
  harness.frames(3);
  harness.ui.type("01");
  harness.frames(3);
  // Enter leaves the field and keeps its text.
  harness.ui.tap(ui::Key::Enter);
  harness.frames(3);
  harness.ui.key(ui::Key::LeftCtrl, true);
  // F is tapped while Ctrl is held; the release follows, so that the digits typed later are plain
  // text.
  harness.ui.tap(ui::Key::F);
  harness.ui.key(ui::Key::LeftCtrl, false, ui::Modifiers{}, false, 2);
  harness.frames(6);
  harness.ui.type("06");
  harness.frames(3);
  const std::vector<test::DrawnText> texts = test::drawn_texts(harness.ui);
  // The field held "01". Replacing it gives "06", while typing at the end would give "0106"; the
  // second check rules that out.
  EXPECT_TRUE(test::find_drawn_text(texts, "06").has_value());
  EXPECT_FALSE(test::find_drawn_text(texts, "0106").has_value());
}

TEST(LayersSearchField, PastedTextLosesControlsAndEndsWithinTheLimit) {
  const std::string long_ascii(600, 'a');
  // The limit is 512 bytes. 511 letters and a two-byte character make 513, and cutting at 512
  // would split the character, so it is dropped whole and 511 bytes remain.
  std::string crossing(511, 'b');
  crossing += "\xC3\xA9";  // two bytes that would end at byte 513
  // Some literals are written in pieces because a hex escape takes in every hex digit after it:
  // "\x7Fb" would be read as one escape.
  const struct {
    std::string given;
    std::string kept;
  } cases[] = {
      {"a\tb", "ab"},
      {"a\x7F" "b\xC2\x85" "c", "abc"},
      {long_ascii, std::string(512, 'a')},
      {crossing, std::string(511, 'b')},
      {"Ink \xE7\xB7\x9A", "Ink \xE7\xB7\x9A"},
  };
  for (const auto& c : cases) EXPECT_EQ(clean_layer_search_text(c.given), c.kept) << c.given.substr(0, 16);
}

TEST(LayersGroupsMenu, TheSelectionSharesAParentAndMovesAfterTheStayingChildren) {
  engine::Document document = testing::layer_document(9);
  engine::GroupTree tree;
  // Layers 1, 4 and 7 are at the root and 9 is in group 20, so {4, 7} share a parent and {4, 7, 9}
  // do not. Layers 2 and 3 are not named in the tree at all, yet they count as sharing one.
  tree.roots = {testing::layer_item(1), testing::layer_item(4), testing::layer_item(7), testing::group_item(20)};
  tree.groups = {testing::group(20, "Face", {testing::layer_item(9)})};
  document.layers.groups = tree;
  const struct {
    std::vector<std::uint64_t> selected;
    bool shares;
  } cases[] = {{{4, 7}, true}, {{4, 7, 9}, false}, {{9}, true}, {{2, 3}, true}};
  for (const auto& c : cases) {
    document.layers.selected_ids = c.selected;
    document.layers.active = c.selected.back() - 1;
    EXPECT_EQ(selection_shares_parent(document), c.shares) << c.selected.size();
  }

  GroupQueryResult query;
  QueryGroup g;
  g.id = 30;
  g.children = {{"layer", 2}, {"layer", 5}, {"group", 8}};
  query.groups = {g};
  // Layer 5 leaves its old place, so layer 2 and group 8 stay and the index is 2. Layer 6 is not a
  // child of group 30 and changes nothing. An unknown group, such as 31, gives 0.
  const std::vector<std::uint64_t> moving = {5, 6};
  EXPECT_EQ(move_here_index(query, 30, moving), 2u);
  EXPECT_EQ(move_here_index(query, 31, moving), 0u);
  // A group id equal to a moving layer's id stays.
  const std::vector<std::uint64_t> eight = {8};
  // Children match by kind as well as id: moving layer 8 does not take out group 8, so all three
  // children stay and the index is 3.
  EXPECT_EQ(move_here_index(query, 30, eight), 3u);
}

}  // namespace
}  // namespace tavelu::desktop

namespace tavelu::desktop {
namespace {

TEST(LayersGroupsMenu, AFailedGroupQueryInMoveHereIsSaidOnTheStatusLine) {
  ToolbarScene scene("groups-move-here");
  App& app = scene.panel.app();
  const std::vector<std::uint64_t> ids = with_layers(app, 3);
  run(app, "group.create", json::Value{{"members", {{{"kind", "layer"}, {"id", ids[0]}}}}, {"name", "Face"}});
  ASSERT_TRUE(app.session().document.layers.groups.has_value());
  const std::uint64_t group_id = app.session().document.layers.groups->groups.at(0).id;
  // Without a registry every query is refused.
  const auto* registry = app.session().registry;
  // The registry is put back only after the expected message has been read, since that message
  // comes from the same refused query.
  app.session().registry = nullptr;
  scene.panel.frame([&](App& shown) {
    // The group is remembered as the active one, so that the menu has somewhere to move the layers
    // to.
    remember_active_group_in_layers_panel(shown.session().document.identity, true, group_id);
    EXPECT_FALSE(group_query(shown.session(), LayerFilter{}).ok());
  });
  // Emptied first, so that the text compared at the end was written by this click.
  app.status_text.clear();
  scene.click_button(2);
  scene.panel.harness.ui.frames(3, scene.body());
  const auto popups = test::open_popups(scene.panel.harness.ui);
  ASSERT_FALSE(popups.empty());
  const ImGuiID move_here = test::item_id(popups.back(), "Move Selected Layers Here");
  const auto items = test::walk_items(scene.panel.harness.ui, scene.body(), popups.back());
  ASSERT_TRUE(items.contains(move_here));
  scene.panel.harness.ui.click(items.at(move_here));
  scene.panel.harness.ui.frames(2, scene.body());
  EXPECT_TRUE(scene.pending.empty());
  std::string expected;
  // The expected text is taken from the query itself, so a change of its wording does not break
  // the test.
  scene.panel.frame([&](App& shown) { expected = group_query(shown.session(), LayerFilter{}).error(); });
  app.session().registry = registry;
  // The status line was emptied above, so without this check two empty strings would pass as
  // equal.
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(app.status_text, expected);
}

// An alpha-locked layer among those chosen leaves Clear disabled; its icon
// still names it under the pointer.
TEST(LayersToolbar, TheDisabledClearIconStillNamesItselfOnHover) {
  ToolbarScene scene("toolbar-clear-tip");
  App& app = scene.panel.app();
  const std::vector<std::uint64_t> ids = with_layers(app, 3);
  select(app, {ids[0], ids[2]});
  run(app, "layer.set", json::Value{{"layer_id", ids[0]}, {"alpha_locked", true}});
  const auto body = scene.body();
  scene.panel.harness.ui.frame(body);
  const float h = app.settings.ui.control_height;
  const float gap = scene.panel.harness.ui.context()->Style.ItemSpacing.x;
  // The same spot `click_button(1)` aims at, but the pointer only rests there: the name must
  // appear without a press, although the button is disabled.
  scene.panel.harness.ui.move_pointer(ImVec2(h + gap + h / 2, h / 2));
  scene.panel.harness.ui.frames(3, body);
  // The harness's font draws the title's ellipsis as "?".
  bool named = false;
  for (const test::DrawnText& text : test::drawn_texts(scene.panel.harness.ui))
    named = named || text.text.starts_with("Clear Current Layer");
  EXPECT_TRUE(named);
}

}  // namespace
}  // namespace tavelu::desktop
