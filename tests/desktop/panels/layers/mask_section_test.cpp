// The mask section's density and feather edit, frame by frame, and the
// mask thumbnail of a layer row in a real App.

#include "desktop/panels/layers/mask_section.h"

#include <gtest/gtest.h>

#include "../panel_harness.h"
#include "application/session/executor.h"
#include "desktop/panels/layers/filter_area.h"
#include "desktop/panels/layers/layer_queries.h"
#include "desktop/panels/layers/panel_memory.h"
#include "desktop/panels/layers/rows.h"
#include "support/item_walk.h"

namespace tavelu::desktop {
namespace {

// The mask that edits are compared with: 255 is the top of the density byte, so a density fraction
// of 1.0 with feather 0 equals its own values. The id 3 comes back in the expected arguments.
engine::MaskMetadata full_mask() {
  engine::MaskMetadata mask;
  mask.id = 3;
  mask.density = 255;
  mask.feather_radius_px = 0;
  return mask;
}

// One frame's input to the edit: density is a fraction of 255, feather is in pixels. A test that
// passes another revision plays a document that moved on between two frames.
MaskEditFrame frame_at(float density, float feather, bool down, bool changed, std::uint64_t revision = 20) {
  MaskEditFrame frame;
  frame.changed = changed;
  frame.density_fraction = density;
  frame.feather = feather;
  frame.pointer_down = down;
  frame.revision = revision;
  return frame;
}

// Each step takes the draft the step before returned, the only state carried from frame to frame.
TEST(MaskPropertyEdit, ADragSendsOneRequestOnRelease) {
  const engine::MaskMetadata mask = full_mask();
  MaskEditStep step = step_mask_properties(std::nullopt, mask, frame_at(0.8f, 0, true, true), mask.id);
  EXPECT_FALSE(step.request);
  ASSERT_TRUE(step.draft);
  // The revision moves to 21 in the middle of the drag, while the draft has to keep 20 for the
  // request it will send.
  step = step_mask_properties(step.draft, mask, frame_at(0.5f, 0, true, true, 21), mask.id);
  EXPECT_FALSE(step.request);
  // Released without a further change.
  step = step_mask_properties(step.draft, mask, frame_at(0.5f, 0, false, false, 21), mask.id);
  ASSERT_TRUE(step.request);
  EXPECT_EQ(step.request->action, "mask.set");
  // round(0.5 × 255) = 128, against the revision the drag began at.
  EXPECT_EQ(step.request->args, (json::Value{{"mask_id", 3}, {"density", 128}, {"feather_radius_px", 0}}));
  EXPECT_EQ(step.request->expected_revision, 20u);
  // The draft outlives its request because the mask still holds 255. Marked as committed, it keeps
  // the next idle frame from sending the same edit again.
  ASSERT_TRUE(step.draft);
  EXPECT_TRUE(step.draft->committed);
  // Nothing more until the document shows it.
  EXPECT_FALSE(step_mask_properties(step.draft, mask, frame_at(0.5f, 0, false, false, 21), mask.id).request);
}

TEST(MaskPropertyEdit, TypedValuesAndReturnsToTheMasksOwn) {
  const engine::MaskMetadata mask = full_mask();
  struct Case {
    const char* what;
    float density, feather;
    // Empty where neither a request nor a draft may come out of the step.
    std::optional<json::Value> args;
  };
  // Feather 12.4 rounds to 12. Density 1.4 would give 357, is clamped to 255 and so equals the
  // mask's own value, which leaves nothing to send.
  const Case cases[] = {
      {"a typed feather goes at once", 1.0f, 12.4f, json::Value{{"mask_id", 3}, {"density", 255}, {"feather_radius_px", 12}}},
      {"the mask's own values send nothing", 1.0f, 0.0f, std::nullopt},
      {"the density byte is clamped", 1.4f, 0.0f, std::nullopt},
      {"a zero density", 0.0f, 0.0f, json::Value{{"mask_id", 3}, {"density", 0}, {"feather_radius_px", 0}}},
  };
  for (const Case& c : cases) {
    // Changed with the pointer up is how a typed value arrives. Every case starts without a draft,
    // so none depends on the one before.
    const MaskEditStep step = step_mask_properties(std::nullopt, mask, frame_at(c.density, c.feather, false, true), mask.id);
    EXPECT_EQ(step.request.has_value(), c.args.has_value()) << c.what;
    // The expectation above doesn't stop the test on a mismatch, so both optionals are checked
    // before they are read.
    if (step.request && c.args) {
      EXPECT_EQ(step.request->args, *c.args) << c.what;
    }
    if (!c.args) {
      EXPECT_FALSE(step.draft) << c.what;
    }
  }
}

// Executes an action directly on the session, past the panel's request list. A failure is recorded
// and gives a null value, and the calling test goes on.
json::Value run(App& app, std::string_view action, json::Value args) {
  auto answer = application::execute_action(app.session(), Action{std::string(action), std::move(args), std::nullopt}, true);
  EXPECT_TRUE(answer.ok()) << action << ": " << (answer.ok() ? "" : answer.error().message);
  return answer.ok() ? *answer : json::Value();
}

TEST(MaskThumbnailFrames, AClickOnALayersMaskTargetsIt) {
  PanelHarness panel("mask-thumbnail", ImVec2(272, 300));
  App& app = panel.app();
  const std::uint64_t layer = app.session().document.layers.records[0].id;
  run(app, "mask.create", json::Value{{"owner", {{"kind", "layer"}, {"id", layer}}}, {"source", "hide_all"}, {"select", false}});
  ASSERT_EQ(app.session().document.masks.state.items.size(), 1u);
  const std::uint64_t mask = app.session().document.masks.state.items[0].id;
  std::vector<Action> requests;
  RowDragRegistry registry;
  // Draws the rows as one frame and leaves what they registered and asked for in the captured
  // variables. A failed assertion in here ends only the lambda, not the test.
  const auto draw = [&](App& shown) {
    FilterArea area;
    auto result = query_filtered_layers(shown.session(), area.filter);
    ASSERT_TRUE(result.ok());
    area.result = std::move(result).value();
    // Both start empty in every frame; otherwise the rows would pile up and an old request would
    // be counted again.
    registry = RowDragRegistry{};
    requests.clear();
    show_layer_rows(shown, area, registry, requests, 1);
  };
  panel.frame(draw);
  ASSERT_EQ(registry.rows.size(), 1u);
  // A copy, since the next draw replaces the registry.
  const RowDragRecord row = registry.rows[0];
  const configuration::Appearance& look = app.settings.ui;
  // Eye, pixel thumbnail (32), then the mask thumbnail of the same side.
  const float side = std::min(0.75f * look.panel_padding + look.control_height,
                              45.5f - 2 * look.item_spacing);
  // From the row's left edge: a gap, the eye as wide as a control is high, a gap, the pixel
  // thumbnail, a gap.
  const float mask_left = row.min_x + look.item_spacing + look.control_height + look.item_spacing + side + look.item_spacing;
  panel.harness.ui.click(ImVec2(mask_left + side / 2, (row.min_y + row.max_y) / 2));
  std::vector<Action> seen;
  for (int i = 0; i < 2; ++i) {
    panel.frame(draw);
    // Gathered over both frames, because each draw clears the requests. One entry in total also
    // shows that the click isn't answered twice.
    for (const Action& request : requests) seen.push_back(request);
  }
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].action, "mask.target");
  EXPECT_EQ(seen[0].args, (json::Value{{"target", {{"kind", "mask"}, {"id", mask}}}}));
  // No selection click went with it.
  EXPECT_EQ(app.session().document.layers.selected_ids.size(), 0u);
}

TEST(MaskSectionFrames, AFeatherTypedPastItsRangeClampsTo256) {
  PanelHarness panel("mask-feather", ImVec2(272, 500));
  App& app = panel.app();
  const std::uint64_t layer = app.session().document.layers.records[0].id;
  // Selected: the mask is painted, so its section starts open.
  run(app, "mask.create", json::Value{{"owner", {{"kind", "layer"}, {"id", layer}}}, {"source", "reveal_all"}, {"select", true}});
  const std::uint64_t mask = app.session().document.masks.state.items[0].id;
  std::vector<Action> sent;
  ImGuiID field = 0;
  // Rebuilds the section's id stack to learn the feather field's id, then draws the section. The
  // order, the values and the integer casts of the pushes must match the section's own, or the id
  // is never found among the walked items.
  const auto body = panel.body([&](App& shown) {
    ImGui::PushID(static_cast<int>(shown.session().document.identity));
    ImGui::PushID(0);
    ImGui::PushID(static_cast<int>(layer));
    ImGui::PushID("mask-properties");
    ImGui::PushID(static_cast<int>(mask));
    ImGui::PushID("Mask Feather");
    field = ImGui::GetID("##number");
    // Undoes the six pushes above before the section is drawn, so that it starts from the window's
    // own id.
    for (int i = 0; i < 6; ++i) ImGui::PopID();
    std::vector<Action> requests;
    show_mask_section(shown, requests);
    for (Action& request : requests) sent.push_back(std::move(request));
  });
  panel.harness.ui.frames(2, body);
  // The window lookup below reads ImGui's current context, which has to be this harness's.
  ImGui::SetCurrentContext(panel.harness.ui.context());
  const auto items = test::walk_items(panel.harness.ui, body, ImGui::FindWindowByName("panel"), 2.0f, 240.0f);
  const auto found = items.find(field);
  ASSERT_NE(found, items.end());
  // Drops whatever was sent before the typing, so that the last request comes from the edit.
  sent.clear();
  // A double click turns the number field into text.
  panel.harness.ui.click(found->second);
  panel.harness.ui.frames(2, body);
  panel.harness.ui.click(found->second);
  panel.harness.ui.frames(2, body);
  // Takes out the old value, so that the typed digits stand alone.
  panel.harness.ui.tap(ui::Key::Backspace);
  panel.harness.ui.frames(2, body);
  panel.harness.ui.type("300");
  panel.harness.ui.frame(body);
  panel.harness.ui.tap(ui::Key::Enter);
  panel.harness.ui.frames(3, body);
  // Stops the test here if nothing was sent, as the last element of an empty vector can't be read.
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().action, "mask.set");
  EXPECT_EQ(sent.back().args["feather_radius_px"], 256);
  // The request carries both properties, so a feather edit has to repeat the density unchanged.
  EXPECT_EQ(sent.back().args["density"], 255);
}

}  // namespace
}  // namespace tavelu::desktop
