// The group inspector in real frames: dragging its opacity slider sends one
// "group.set" when the button is let go, stamped with the revision the drag
// began at; a drag that ends where it began sends nothing.

#include "desktop/panels/layers/group_inspector.h"

#include <gtest/gtest.h>

#include "../panel_harness.h"
#include "application/session/executor.h"
#include "desktop/panels/layers/panel_memory.h"
#include "support/item_walk.h"

namespace tavelu::desktop {
namespace {

json::Value run(App& app, std::string_view action, json::Value args) {
  auto answer = application::execute_action(app.session(), Action{std::string(action), std::move(args), std::nullopt}, true);
  EXPECT_TRUE(answer.ok()) << action << ": " << (answer.ok() ? "" : answer.error().message);
  return answer.ok() ? *answer : json::Value();
}

struct GroupBench {
  GroupBench() : panel("group-inspector", ImVec2(272, 400)) {
    App& app = panel.app();
    run(app, "layer.add", json::Value::object());
    const std::uint64_t layer = app.session().document.layers.records[0].id;
    run(app, "group.create", json::Value{{"members", {{{"kind", "layer"}, {"id", layer}}}}, {"name", "Face"}});
    group = app.session().document.layers.groups->groups.at(0).id;
    body = panel.body([this](App& shown) {
      remember_active_group_in_layers_panel(shown.session().document.identity, true, group);
      ImGui::PushID("group-inspector");
      ImGui::PushID(static_cast<int>(group));
      ImGui::PushID("group-opacity");
      slider = ImGui::GetID("##slider");
      field = ImGui::GetID("##number");
      ImGui::PopID();
      ImGui::PopID();
      ImGui::PopID();
      std::vector<Action> requests;
      EXPECT_FALSE(show_group_inspector(shown, requests, group));
      frames.push_back(std::move(requests));
    });
    panel.harness.ui.frame(body);
    ImGui::SetCurrentContext(panel.harness.ui.context());
    ImGuiWindow* window = ImGui::FindWindowByName("panel");
    const auto items = test::walk_items(panel.harness.ui, body, window, 2.0f, 150.0f);
    const auto found = items.find(slider);
    if (found != items.end()) slider_point = found->second;
    const auto right = test::walk_items(panel.harness.ui, body, window, 2.0f, 240.0f);
    const auto typed = right.find(field);
    if (typed != right.end()) field_point = typed->second;
    frames.clear();
  }
  // Press at `from`, move through `to`, release; the requests of each frame.
  std::vector<Action> drag(ImVec2 from, ImVec2 to) {
    frames.clear();
    test::HeadlessUi& ui = panel.harness.ui;
    ui.move_pointer(from);
    ui.frame(body);
    ui.press();
    ui.frame(body);
    for (int step = 1; step <= 4; ++step) {
      ui.move_pointer(ImVec2(from.x + (to.x - from.x) * static_cast<float>(step) / 4, from.y));
      ui.frame(body);
    }
    const std::size_t while_held = count();
    EXPECT_EQ(while_held, 0u) << "sent while the button was down";
    ui.release();
    ui.frame(body);
    ui.frame(body);
    std::vector<Action> sent;
    for (auto& requests : frames)
      for (Action& request : requests) sent.push_back(std::move(request));
    return sent;
  }
  std::size_t count() const {
    std::size_t n = 0;
    for (const auto& requests : frames) n += requests.size();
    return n;
  }

  PanelHarness panel;
  std::uint64_t group = 0;
  ImGuiID slider = 0;
  ImGuiID field = 0;
  std::optional<ImVec2> slider_point;
  std::optional<ImVec2> field_point;
  std::vector<std::vector<Action>> frames;
  test::HeadlessUi::Body body;
};

TEST(GroupInspectorFrames, AnOpacityDragSendsOneRequestOnRelease) {
  GroupBench bench;
  ASSERT_TRUE(bench.slider_point);
  const std::uint64_t revision = bench.panel.app().session().revision;
  const ImVec2 at = *bench.slider_point;
  const std::vector<Action> sent = bench.drag(at, ImVec2(at.x - 30, at.y));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].action, "group.set");
  EXPECT_EQ(sent[0].args["group_id"], bench.group);
  ASSERT_TRUE(sent[0].args.contains("opacity"));
  EXPECT_LT(sent[0].args["opacity"].get<double>(), 1.0);
  EXPECT_EQ(sent[0].args.size(), 2u);
  EXPECT_EQ(sent[0].expected_revision, revision);
}

TEST(GroupInspectorFrames, ADragBackToTheStartSendsNothing) {
  GroupBench bench;
  ASSERT_TRUE(bench.slider_point);
  const ImVec2 at = *bench.slider_point;
  // Down to the left, then back past the right end, where the slider is 100 %.
  std::vector<Action> sent = bench.drag(at, ImVec2(at.x + 200, at.y));
  EXPECT_TRUE(sent.empty());
}

TEST(GroupInspectorFrames, TypedOpacityDigitsSendOneRequestOnEnter) {
  GroupBench bench;
  ASSERT_TRUE(bench.field_point);
  const std::uint64_t revision = bench.panel.app().session().revision;
  test::HeadlessUi& ui = bench.panel.harness.ui;
  // A double click makes the number field a text field.
  ui.click(*bench.field_point);
  ui.frames(2, bench.body);
  ui.click(*bench.field_point);
  ui.frames(3, bench.body);
  for (const char* digit : {"4", "0"}) {
    ui.type(digit);
    ui.frames(2, bench.body);
  }
  EXPECT_EQ(bench.count(), 0u) << "sent while typing";
  ui.tap(ui::Key::Enter);
  ui.frames(3, bench.body);
  std::vector<Action> sent;
  for (auto& requests : bench.frames)
    for (Action& request : requests) sent.push_back(std::move(request));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].action, "group.set");
  EXPECT_NEAR(sent[0].args["opacity"].get<double>(), 0.4, 1e-6);
  EXPECT_EQ(sent[0].expected_revision, revision);
}

}  // namespace
}  // namespace tavelu::desktop
