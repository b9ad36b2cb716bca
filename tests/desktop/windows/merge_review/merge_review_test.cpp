// The Merge Selected Layers review: the plan reader's answers, the texts
// the window shows, and over a real App the stale plan, refreshes that
// succeed or fail, and plans that never open a window.

#include "desktop/windows/merge_review/merge_review.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

#include "application/session/executor.h"
#include "desktop/app/app_fixture.h"
#include "desktop/requests/merge_plan_reader.h"
#include "engine/document/document.h"

namespace tavelu::desktop {
namespace {

// Plain functions are tested first with tables of cases: the plan reader, the texts and the window
// size. The App tests then follow one path: run asks the session's executor for a plan,
// ReviewScene wraps it with the document's identity and revision, and open_merge_review either
// fills the merge_layers dialog slot or leaves a status text. From there settle feeds clicks in
// and reports whether the review stays open. A refused action in run fails the test but does not
// stop it, and the caller gets a null value.
json::Value run(App& app, std::string_view action, json::Value args) {
  auto answer = application::execute_action(app.session(), Action{std::string(action), std::move(args), std::nullopt}, true);
  EXPECT_TRUE(answer.ok()) << action << ": " << (answer.ok() ? "" : answer.error().message);
  return answer.ok() ? *answer : json::Value();
}

// The first count elements of a list of ten, in the order the reader expects. Nine make a whole
// plan, ending with the backdrop policy; the 7 after it exists only to make an array too long.
// count must not exceed ten, since the loop indexes the list directly.
json::Value plan_array(std::size_t count) {
  const json::Value all = json::Value::array({json::Value::array({1, 2}), 0, 1, 2, json::Value::array(),
                                              json::Value::array(), false, 64, "selected_only_transparent", 7});
  json::Value out = json::Value::array();
  for (std::size_t i = 0; i < count; ++i) out.push_back(all[i]);
  return out;
}

TEST(MergePlanReader, AnswersForArraysAndObjects) {
  // The same members by name, plus "other", which the reader passes over. An object may carry
  // extras, while an array with a tenth element is refused.
  json::Value object{{"layer_ids", {1, 2}},          {"common_parent_id", 0},
                     {"parent_index", 1},            {"layer_id", 2},
                     {"consumed_hidden_ids", {3}},   {"interleaved_unselected_ids", json::Value::array()},
                     {"changes_stacking", true},     {"output_buffer_bytes", 64},
                     {"backdrop_policy", "selected_only_transparent"}, {"other", "ignored"}};
  json::Value missing = object;
  missing.erase("backdrop_policy");
  json::Value fraction = object;
  fraction["output_buffer_bytes"] = 1.5;
  const struct {
    const char* name;
    json::Value value;
    std::string fault;  // empty: read
  } cases[] = {
      {"eight elements", plan_array(8), "invalid length 8, expected struct Plan with 9 elements"},
      {"nine elements", plan_array(9), ""},
      {"ten elements", plan_array(10), "invalid length 10, expected fewer elements in array"},
      {"object", object, ""},
      {"missing member", missing, "missing field `backdrop_policy`"},
      {"fraction", fraction, "invalid type: "},
      {"text", json::Value("all"), "invalid type: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto plan = read_merge_plan(c.value);
    if (c.fault.empty()) {
      ASSERT_TRUE(plan.ok()) << plan.error();
      // A plan that was read has no error to look at, so the checks below are for refused cases
      // only.
      continue;
    }
    ASSERT_FALSE(plan.ok());
    // Only the beginning is compared, because the type faults go on to describe the value found.
    // The ending is checked once, after the loop.
    EXPECT_TRUE(plan.error().starts_with(c.fault)) << plan.error();
  }
  const auto nine = read_merge_plan(plan_array(9));
  ASSERT_TRUE(nine.ok());
  EXPECT_EQ(nine->layer_ids, (std::vector<std::uint64_t>{1, 2}));
  // Elements three and four are 1 and 2, so a reader that mixed up neighbouring positions would be
  // caught here.
  EXPECT_EQ(nine->parent_index, 1u);
  EXPECT_EQ(nine->layer_id, 2u);
  EXPECT_EQ(nine->output_buffer_bytes, 64u);
  EXPECT_EQ(nine->backdrop_policy, "selected_only_transparent");
  EXPECT_TRUE(read_merge_plan(json::Value("all")).error().ends_with(", expected struct Plan"));
}

TEST(MergeReviewTexts, BufferSizeDestinationAndLayerNames) {
  const struct {
    std::uint64_t bytes;
    // 3145728 is 3 times 1048576. 5242 bytes are about 0.004999 MiB, just under half a hundredth,
    // and so still round down to 0.00.
    const char* text;
  } sizes[] = {{3145728, "3.00 MiB"}, {0, "0.00 MiB"}, {1572864, "1.50 MiB"}, {5242, "0.00 MiB"}};
  for (const auto& c : sizes) EXPECT_EQ(merge_review_buffer_text(c.bytes), c.text) << c.bytes;

  engine::Document document = engine::create_blank_document(8, 8);
  // Ten records are needed to see a two-digit number. The new ids start above 100, so a name built
  // from the id instead of the position would show, and a raster is added with each record to keep
  // the two lists the same length.
  while (document.layers.records.size() < 10) {
    engine::LayerRecord record;
    record.id = 100 + document.layers.records.size();
    document.layers.records.push_back(record);
    document.layers.rasters.push_back(document.layers.rasters.back());
  }
  document.layers.records[1].name = "Ink";
  const auto names = merge_review_layer_names(document);
  // An unnamed layer is called by its position counted from one and padded to two digits: index 0
  // gives 01, index 9 gives 10.
  EXPECT_EQ(names.at(document.layers.records[0].id), "Layer 01");
  EXPECT_EQ(names.at(document.layers.records[1].id), "Ink");
  EXPECT_EQ(names.at(document.layers.records[9].id), "Layer 10");

  MergeLayersDialogState state;
  state.layer_names = names;
  // An id with no entry in the captured names falls back to its number.
  EXPECT_EQ(merge_review_layer_text(state, 4242), "#4242");
  const struct {
    std::uint64_t parent;
    std::optional<std::string> name;
    // Parent 0 is the root and needs no name; another parent shows its captured name, or its id
    // when there is none.
    const char* shown;
  } destinations[] = {{0, std::nullopt, "Root Stack"}, {5, "Face", "Face"}, {9, std::nullopt, "#9"}};
  for (const auto& c : destinations) {
    state.plan.common_parent_id = c.parent;
    state.destination_name = c.name;
    EXPECT_EQ(merge_review_destination_text(state), c.shown);
  }
}

// Members are initialised in the order they are declared, so harness must stay above app, whose
// initialiser starts it.
struct ReviewScene {
  AppHarness harness{"merge-review"};
  App& app = harness.start();
  std::vector<std::uint64_t> ids;

  ReviewScene() {
    for (int i = 0; i < 3; ++i) run(app, "layer.add", json::Value::object());
    for (const auto& record : app.session().document.layers.records) ids.push_back(record.id);
    // A new document has one layer, so three additions make four records. The first is left out,
    // and the other three are the ones to merge.
    ids.erase(ids.begin());
    run(app, "layer.selection.set", json::Value{{"layer_ids", ids}, {"active_layer_id", ids.back()}});
  }
  // Identity and revision are read at the moment of the call. A request built before an edit
  // therefore carries the older revision and describes the document as it was.
  json::Value request(json::Value plan) const {
    return json::Value{{"id", "layer.merge_selected.open"},
                       {"document_identity", app.session().document.identity},
                       {"revision", app.session().revision},
                       {"value", std::move(plan)}};
  }
  json::Value plan() { return run(app, "layer.merge_selected.plan", json::Value{{"layer_ids", ids}})["result"]; }
  // The clicks of one frame acted on inside that frame.
  bool settle(MergeLayersDialogState& state, MergeReviewClicks clicks) {
    bool open = false;
    harness.ui.frame([&](const ui::FrameInput&) { open = settle_merge_review(app, state, clicks); });
    return open;
  }
};

// The window's width and body height with the default appearance
// (control height h = 26, outer padding 6, panel padding 8 as the margin,
// title height 36), a 1-point frame stroke, a 19-point title bar and item
// spacing 4: width min(22 h, max(screen − 12 − 18, 6 h)); body between h
// and 14 h within the screen less 6, 1.5 title heights and the title bar
// (73), the frame (18), three spacings (12) and the button row (6 + h).
TEST(MergeReviewWindow, WidthAndBodyHeightFollowTheScreen) {
  struct Case {
    float width, height;
    float expected_width, expected_body;
  };
  const configuration::Appearance look;
  // On the large screen both upper limits hold: 22 × 26 = 572 and 14 × 26 = 364. At 400 by 300 the
  // screen decides: 400 − 30 = 370 and 300 − 141 = 159. At 120 by 100 both results would fall too
  // low, so the minimums of 156 and 26 apply, even though 156 is wider than the screen.
  for (const Case& c : {Case{1360, 920, 572, 364}, Case{400, 300, 370, 159}, Case{120, 100, 156, 26}}) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const DialogSize size = merge_review_size(look, c.width, c.height, 1, 19, 4);
    EXPECT_FLOAT_EQ(size.width, c.expected_width);
    EXPECT_FLOAT_EQ(size.content_height, c.expected_body);
  }
}

// Opened by its request in the running frames, the review stands centred
// across the window, its top 1.5 title heights (54) below the top.
TEST(MergeReviewWindow, OpensCentredBelowTheTitleStrip) {
  ReviewScene scene;
  open_merge_review(scene.app, scene.request(scene.plan()));
  ASSERT_TRUE(scene.app.actions.dialogs.merge_layers.has_value()) << scene.app.status_text;
  scene.harness.frames(3);
  ImGui::SetCurrentContext(scene.harness.ui.context());
  const ImGuiWindow* window = ImGui::FindWindowByName("###merge-selected-review");
  ASSERT_NE(window, nullptr);
  const ImGuiViewport* screen = ImGui::GetMainViewport();
  // Within a point, which leaves room for positions rounded to whole pixels.
  EXPECT_NEAR(window->Pos.y, screen->WorkPos.y + 54, 1.0f);
  EXPECT_NEAR(window->Pos.x + window->Size.x / 2, screen->WorkPos.x + screen->WorkSize.x / 2, 1.0f);
}

TEST(MergeReview, AStalePlanBlocksTheMergeUntilARefreshSucceeds) {
  ReviewScene scene;
  App& app = scene.app;
  open_merge_review(app, scene.request(scene.plan()));
  ASSERT_TRUE(app.actions.dialogs.merge_layers.has_value()) << app.status_text;
  // A reference into the dialog slot, so it follows what settling does to the live state, and it
  // is valid only while the slot holds this review.
  MergeLayersDialogState& state = *app.actions.dialogs.merge_layers;
  EXPECT_EQ(state.requested_ids, scene.ids);
  EXPECT_TRUE(merge_review_can_merge(app, state));

  // Another edit: the plan no longer describes the document.
  run(app, "layer.set", json::Value{{"layer_id", scene.ids[0]}, {"opacity", 0.5}});
  EXPECT_TRUE(merge_review_stale(app, state));
  EXPECT_FALSE(merge_review_can_merge(app, state));
  const std::size_t layers = app.session().document.layers.records.size();
  // The click is answered with a message and the review stays open; the layer count below shows
  // that nothing was merged.
  EXPECT_TRUE(scene.settle(state, MergeReviewClicks{.merge = true}));
  EXPECT_EQ(state.error, "The document changed. Refresh the captured layer plan before merging.");
  EXPECT_EQ(app.session().document.layers.records.size(), layers);

  // Refresh and merge in one frame: the merge uses the refreshed plan.
  EXPECT_FALSE(scene.settle(state, MergeReviewClicks{.refresh = true, .merge = true}));
  // Three layers become one, so the document goes from four to two. This also shows that the
  // refresh is handled before the merge, which would otherwise be blocked again.
  EXPECT_EQ(app.session().document.layers.records.size(), layers - 2);
}

TEST(MergeReview, AFailedRefreshKeepsTheOldPlanWithItsMessage) {
  ReviewScene scene;
  App& app = scene.app;
  open_merge_review(app, scene.request(scene.plan()));
  ASSERT_TRUE(app.actions.dialogs.merge_layers.has_value());
  MergeLayersDialogState& state = *app.actions.dialogs.merge_layers;
  // A copy, not a reference, since the state it is compared with later is the one the refresh
  // works on.
  const MergePlan before = state.plan;
  const std::uint64_t planned_at = state.opened_on.revision;
  // One of the planned layers is now gone, so a new plan for the same ids has to be refused.
  run(app, "layer.delete", json::Value{{"layer_id", scene.ids[1]}});
  // What the document itself answers for the same layers now.
  auto refused = application::execute_action(
      app.session(), Action{"layer.merge_selected.plan", json::Value{{"layer_ids", scene.ids}}, app.session().revision},
      true);
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(scene.settle(state, MergeReviewClicks{.refresh = true}));
  EXPECT_EQ(state.error, refused.error().message);
  EXPECT_EQ(state.plan.layer_ids, before.layer_ids);
  // The recorded revision must not move on a failed refresh. If it did, the old plan would look
  // current and the merge would be allowed for a layer that no longer exists.
  EXPECT_EQ(state.opened_on.revision, planned_at);
  EXPECT_FALSE(merge_review_can_merge(app, state));
  // Cancel ends the review.
  EXPECT_FALSE(scene.settle(state, MergeReviewClicks{.cancel = true}));
}

TEST(MergeReview, PlansThatOpenNoWindow) {
  ReviewScene scene;
  App& app = scene.app;
  json::Value other = scene.plan();
  other["backdrop_policy"] = "only_transparent";
  json::Value foreign = scene.request(scene.plan());
  // Any identity but the open document's will do. Such a request is dropped without a word, unlike
  // the two faulty plans, which each leave their reason on the status line.
  foreign["document_identity"] = app.session().document.identity + 1;
  const struct {
    const char* name;
    json::Value request;
    const char* status;
  } cases[] = {
      {"another backdrop policy", scene.request(other), "Invalid selected-layer merge backdrop policy"},
      {"eight elements", scene.request(plan_array(8)),
       "Invalid selected-layer merge plan: invalid length 8, expected struct Plan with 9 elements"},
      {"another document", foreign, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each case, so that the empty text expected for the foreign document means
    // silence and not a message left by the case before.
    app.status_text.clear();
    open_merge_review(app, c.request);
    EXPECT_FALSE(app.actions.dialogs.merge_layers.has_value());
    EXPECT_EQ(app.status_text, c.status);
  }
}

}  // namespace
}  // namespace tavelu::desktop
