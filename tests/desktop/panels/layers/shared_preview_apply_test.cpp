// A bound controller's draft in the inspector of a real App: its preview
// renders 150 ms after the last edit, the canvas takes its texture, and
// Apply leaves the document showing exactly the preview's pixels.

#include <gtest/gtest.h>

#include "../panel_harness.h"
#include "application/session/executor.h"
#include "desktop/canvas/document_texture.h"
#include "desktop/panels/layers/adjustment_inspector.h"
#include "desktop/panels/layers/panel_memory.h"
#include "desktop/panels/layers/request_runner.h"
#include "desktop/panels/layers/shared_adjustment_preview.h"
#include "ui/widgets/widget_memory.h"

namespace tavelu::desktop {
namespace {

// Runs one action with no expected revision. A failure is reported through EXPECT, because the
// ASSERT macros need a function returning void; the caller then gets a null value and carries on.
json::Value run(App& app, std::string_view action, json::Value args) {
  auto answer = application::execute_action(app.session(), Action{std::string(action), std::move(args), std::nullopt}, true);
  EXPECT_TRUE(answer.ok()) << action << ": " << (answer.ok() ? "" : answer.error().message);
  return answer.ok() ? *answer : json::Value();
}

TEST(SharedAdjustmentPreviewApp, ApplyLeavesThePixelsOfThePreview) {
  PanelHarness panel("preview-apply", ImVec2(272, 700));
  App& app = panel.app();
  run(app, "canvas.new", json::Value{{"width", 64}, {"height", 48}});
  run(app, "canvas.stroke", json::Value{{"points", {{{"x", 4}, {"y", 4}}, {{"x", 60}, {"y", 40}}}}});
  const std::uint64_t layer = app.session().document.layers.records[0].id;
  const json::Value created = run(app, "adjustment.create", json::Value{{"node_type", "compositing.filter"}, {"name", "Flip"}});
  const std::uint64_t controller = created["result"]["adjustment_id"].get<std::uint64_t>();
  // The controller starts at amount 0 and the edit below goes to 1, so the document and the
  // preview have different pixels until Apply.
  run(app, "adjustment.set", json::Value{{"adjustment_id", controller}, {"scope", "targets"}, {"target_layer_ids", {layer}},
                                         {"parameters", {{"filter", "invert"}, {"amount", 0.0}}}});
  const std::uint64_t identity = app.session().document.identity;

  std::vector<Action> queued;
  // Every frame that should advance the preview has to call this. It marks the controller as the
  // active adjustment before showing the inspector. A failed ASSERT_TRUE leaves only this lambda,
  // not the test.
  const auto inspect = [&](App& shown) {
    remember_active_adjustment_in_layers_panel(identity, true, controller);
    std::vector<Action> requests;
    ASSERT_TRUE(show_adjustment_inspector(shown, requests, controller));
    queued = std::move(requests);
  };
  panel.frame(inspect);
  // The user's edit: the full inversion.
  panel.frame([&](App& shown) {
    // The earlier frame changed nothing, so there may be no stored draft yet. In that case one is
    // built from the document's adjustment, which fills both of its first two members, together
    // with the current revision.
    auto* draft = ui::find_widget_state<AdjustmentDraft>(adjustment_draft_id(identity, controller));
    AdjustmentDraft edited = draft != nullptr ? *draft : AdjustmentDraft{};
    if (draft == nullptr) {
      for (const auto& adjustment : shown.session().document.layers.groups->adjustments)
        if (adjustment.id == controller) edited = AdjustmentDraft{adjustment, adjustment, {}, shown.session().revision};
    }
    edited.draft.body.amount = 1.0f;
    // The edited draft is stored before the inspector runs, so that this same frame already works
    // with amount 1.
    ui::widget_state<AdjustmentDraft>(adjustment_draft_id(identity, controller)) = edited;
    inspect(shown);
  });
  const auto preview_id = shared_preview_id(identity, controller);
  std::optional<SharedAdjustmentPreview> record;
  panel.frame([&](App& shown) {
    inspect(shown);
    record = read_shared_adjustment_preview(preview_id);
  });
  ASSERT_TRUE(record);
  // The record exists as soon as the draft differs, but the quiet wait is not over, so there are
  // no pixels yet.
  EXPECT_FALSE(record->rendered);
  panel.harness.clock().advance(ui::Milliseconds(150));
  std::optional<ui::TextureInfo> shown_texture;
  panel.frame([&](App& shown) {
    inspect(shown);
    record = read_shared_adjustment_preview(preview_id);
    // Read after the inspector in the same frame, so that the canvas is asked once the due render
    // has had its turn.
    shown_texture = canvas_shared_preview_texture(shown);
  });
  ASSERT_TRUE(record);
  ASSERT_TRUE(record->rendered);
  ASSERT_TRUE(record->error.empty()) << record->error;
  ASSERT_TRUE(shown_texture);
  EXPECT_EQ(shown_texture, record->texture);
  test::FakeTextureRegistry& textures = panel.harness.windows.fake_textures();
  // A copy and not a reference, because these bytes are compared again after Apply, when the
  // canvas no longer offers a preview texture.
  const std::vector<std::uint8_t> preview = *textures.pixels(shared_preview_texture_name);

  // Before Apply the document still shows the old amount.
  panel.frame([&](App& shown) {
    inspect(shown);
    // This uploads the document itself, without the draft, under a texture name of its own; the
    // preview's texture is left alone.
    DocumentTextureSlot slot;
    upload_document_texture(slot, shown.session().document, shown.session().drawing_performance.display, textures,
                            shown.clock());
  });
  ASSERT_NE(textures.pixels(document_texture_name), nullptr);
  // Shows that the draft has not leaked into the document. It also gives the equality after Apply
  // its meaning, since the two pictures differ beforehand.
  EXPECT_NE(*textures.pixels(document_texture_name), preview);
  // The Apply button's request, as the action row builds it.
  panel.frame([&](App& shown) {
    const auto* draft = ui::find_widget_state<AdjustmentDraft>(adjustment_draft_id(identity, controller));
    ASSERT_NE(draft, nullptr);
    // The draft's revision goes along as the expected one, which ties the request to the document
    // state the draft was made from.
    Action apply{"adjustment.set", adjustment_set_arguments(draft->draft.body, controller), draft->revision};
    run_layers_panel_requests(shown, {std::move(apply)}, PanelRunFacts{});
    // Running the request removed the stored draft, so the draft pointer taken above must not be
    // read from here on. The canvas drops the preview in the same step, in time for the document's
    // texture to take over.
    EXPECT_EQ(ui::find_widget_state<AdjustmentDraft>(adjustment_draft_id(identity, controller)), nullptr);
    EXPECT_FALSE(canvas_shared_preview_texture(shown));
    DocumentTextureSlot slot;
    upload_document_texture(slot, shown.session().document, shown.session().drawing_performance.display, textures,
                            shown.clock());
  });
  const std::vector<std::uint8_t>* document = textures.pixels(document_texture_name);
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(*document, preview);
  EXPECT_NE(preview, std::vector<std::uint8_t>(preview.size(), preview[0])) << "the stroke shows";
}

TEST(AdjustmentDraftFaults, TheRegistryAndTheSchemaJudgeADraft) {
  PanelHarness panel("draft-faults", ImVec2(272, 300));
  App& app = panel.app();
  // The order matters: below, index 0 is taken to be the levels controller and index 1 the filter.
  for (const char* type : {"compositing.levels", "compositing.filter", "compositing.hsl"})
    run(app, "adjustment.create", json::Value{{"node_type", type}, {"name", type}});
  const application::SessionRegistry* registry = app.session().registry;
  // Controllers as created apply as they stand.
  for (const engine::Adjustment& made : app.session().document.layers.groups->adjustments)
    EXPECT_EQ(adjustment_draft_fault(registry, made.body), std::nullopt) << made.body.node_type;
  // The body is copied, so the faults planted here and below never reach the document.
  engine::AdjustmentBody unknown = app.session().document.layers.groups->adjustments[0].body;
  unknown.node_type = "nowhere.filter";
  EXPECT_EQ(adjustment_draft_fault(registry, unknown), std::optional<std::string>("The registered adjustment filter is unavailable"));
  // A filter amount the schema refuses names its path.
  engine::AdjustmentBody filter = app.session().document.layers.groups->adjustments[1].body;
  filter.amount = 7.0f;
  const auto refused = adjustment_draft_fault(registry, filter);
  ASSERT_TRUE(refused);
  // Only the path is looked for, which leaves the rest of the message free to change.
  EXPECT_NE(refused->find("args.amount"), std::string::npos) << *refused;
}

}  // namespace
}  // namespace tavelu::desktop
