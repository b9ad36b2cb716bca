// The layer inspector in real frames: a slider move over a mixed selection
// becomes one "layer.batch", and a rename goes ahead of the frame's other
// requests. The request builders by table.

#include "desktop/panels/layers/layer_inspector.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cstring>

#include "../panel_harness.h"
#include "application/session/executor.h"
#include "engine/graph/graph_step.h"
#include "layer_documents.h"
#include "desktop/panels/layers/text_focus.h"
#include "i18n/thread_translation.h"
#include "support/item_walk.h"
#include "support/rgba_image.h"

namespace tavelu::desktop {
namespace {

void run(App& app, std::string_view action, json::Value args) {
  auto answer = application::execute_action(app.session(), Action{std::string(action), std::move(args), std::nullopt}, true);
  ASSERT_TRUE(answer.ok()) << action << ": " << answer.error().message;
}

TEST(LayerInspectorRequests, OneLayerSetsAndSeveralBatch) {
  const json::Value properties{{"opacity", 0.5}, {"layer_id", 99}};
  const std::uint64_t one[] = {4};
  const auto single = build_layer_set_request(one, json::Value{{"alpha_locked", true}});
  ASSERT_TRUE(single);
  EXPECT_EQ(single->action, "layer.set");
  EXPECT_EQ(single->args, (json::Value{{"alpha_locked", true}, {"layer_id", 4}}));
  const std::uint64_t two[] = {5, 2};
  const auto batch = build_layer_set_request(two, properties);
  ASSERT_TRUE(batch);
  EXPECT_EQ(batch->action, "layer.batch");
  EXPECT_EQ(batch->args, (json::Value{{"action", "layer.set"}, {"layer_ids", {5, 2}}, {"args", {{"opacity", 0.5}}}}));
  EXPECT_FALSE(build_layer_set_request(two, json::Value::object()));
  EXPECT_EQ(opacity_value(std::numeric_limits<float>::infinity()), json::Value(nullptr));
}

TEST(LayerInspectorRequests, MixedFlagsCompareWithTheActiveLayer) {
  engine::Document document = testing::layer_document(3);
  document.layers.rasters[2].opacity = 128;
  document.layers.records[1].pixel_locked = true;
  const std::uint64_t first_two[] = {1, 2};
  const MixedProperties mixed = mixed_layer_properties(document, first_two);
  EXPECT_TRUE(mixed.pixel_locked);
  EXPECT_FALSE(mixed.opacity);
  const std::uint64_t all[] = {1, 2, 3};
  EXPECT_TRUE(mixed_layer_properties(document, all).opacity);
}

TEST(LayerInspectorRequests, ALayerReachesTheOutputThroughALayerStep) {
  engine::Document document = testing::layer_document(3);
  engine::GraphStep layer_step;
  layer_step.op = static_cast<std::uint32_t>(engine::StepOp::layer);
  layer_step.first = 2;
  engine::GraphStep blend;
  blend.op = static_cast<std::uint32_t>(engine::StepOp::blend);
  blend.first = 1;
  document.compositing.installed.compiled_graph = {layer_step, blend};
  EXPECT_TRUE(layer_reaches_output(document, 2));
  // Step input 1 of a blend is no layer.
  EXPECT_FALSE(layer_reaches_output(document, 1));
}

TEST(LayerInspectorFrames, ASliderMoveOverAMixedSelectionQueuesOneBatch) {
  PanelHarness panel("inspector-mixed", ImVec2(272, 260));
  App& app = panel.app();
  run(app, "layer.add", json::Value::object());
  const auto& records = app.session().document.layers.records;
  const std::uint64_t bottom = records[0].id;
  const std::uint64_t top = records[1].id;
  run(app, "layer.set", json::Value{{"layer_id", top}, {"opacity", 128.0 / 255.0}});
  ASSERT_EQ(app.session().document.layers.rasters[1].opacity, 128);
  run(app, "layer.selection.set", json::Value{{"layer_ids", {bottom, top}}, {"active_layer_id", bottom}});
  EXPECT_TRUE(mixed_layer_properties(app.session().document, std::vector<std::uint64_t>{bottom, top}).opacity);

  std::vector<std::vector<Action>> frames;
  const auto body = panel.body([&](App& shown) {
    std::vector<Action> requests;
    show_layer_inspector(shown, requests);
    frames.push_back(std::move(requests));
  });
  panel.harness.ui.frame(body);
  ImGui::SetCurrentContext(panel.harness.ui.context());
  ImGuiWindow* window = ImGui::FindWindowByName("panel");
  ASSERT_NE(window, nullptr);
  const ImGuiID slider = test::item_id(window, "##slider", {"layer-inspector", "Opacity"});
  const auto items = test::walk_items(panel.harness.ui, body, window, 3.0f, 150.0f);
  const auto found = items.find(slider);
  ASSERT_NE(found, items.end());
  frames.clear();
  // Press on the slider: the value jumps to the pointer.
  panel.harness.ui.move_pointer(found->second);
  panel.harness.ui.press();
  panel.harness.ui.frame(body);
  panel.harness.ui.release();
  panel.harness.ui.frame(body);
  std::size_t batches = 0;
  for (const auto& requests : frames) {
    ASSERT_LE(requests.size(), 1u);
    for (const Action& request : requests) {
      ++batches;
      EXPECT_EQ(request.action, "layer.batch");
      EXPECT_EQ(request.args["action"], "layer.set");
      EXPECT_EQ(request.args["layer_ids"], (json::Value{bottom, top}));
      EXPECT_TRUE(request.args["args"].contains("opacity"));
      EXPECT_EQ(request.args["args"].size(), 1u);
    }
  }
  EXPECT_EQ(batches, 1u);
}

// A double click turns the number field into text; the digits then wait
// for the field to let go: Enter sends one "layer.set" with the typed
// number, Escape sends nothing, not even the rounded number it showed.
TEST(LayerInspectorFrames, TypedOpacityDigitsSendOneRequestWhenTheFieldLetsGo) {
  for (const ui::Key end : {ui::Key::Enter, ui::Key::Escape}) {
    PanelHarness panel("inspector-typed-opacity", ImVec2(272, 260));
    App& app = panel.app();
    const std::uint64_t layer = app.session().document.layers.records[0].id;
    // 115 / 255 = 45.098 %, shown as "45%": Escape must not send that 45.
    run(app, "layer.set", json::Value{{"layer_id", layer}, {"opacity", 115.0 / 255.0}});
    std::vector<Action> sent;
    const auto body = panel.body([&](App& shown) {
      std::vector<Action> requests;
      show_layer_inspector(shown, requests);
      for (Action& request : requests) sent.push_back(std::move(request));
    });
    panel.harness.ui.frame(body);
    ImGui::SetCurrentContext(panel.harness.ui.context());
    ImGuiWindow* window = ImGui::FindWindowByName("panel");
    ASSERT_NE(window, nullptr);
    const ImGuiID field = test::item_id(window, "##number", {"layer-inspector", "Opacity"});
    const auto items = test::walk_items(panel.harness.ui, body, window, 2.0f, 240.0f);
    const auto found = items.find(field);
    ASSERT_NE(found, items.end());
    sent.clear();
    panel.harness.ui.click(found->second);
    panel.harness.ui.frames(2, body);
    panel.harness.ui.click(found->second);
    panel.harness.ui.frames(3, body);
    for (const char* digit : {"3", "5"}) {
      panel.harness.ui.type(digit);
      panel.harness.ui.frames(2, body);
    }
    EXPECT_TRUE(sent.empty()) << "sent while typing: " << sent.front().args.dump();
    panel.harness.ui.tap(end);
    panel.harness.ui.frames(3, body);
    if (end == ui::Key::Escape) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].action, "layer.set");
    EXPECT_EQ(sent[0].args["layer_id"], layer);
    // The typed number's own digits, not the single-precision value widened.
    EXPECT_EQ(sent[0].args["opacity"].get<double>(), 0.35);
  }
}

TEST(LayerInspectorFrames, ARenameGoesAheadOfTheFramesOtherRequests) {
  PanelHarness panel("inspector-rename", ImVec2(272, 260));
  App& app = panel.app();
  const std::uint64_t layer = app.session().document.layers.records[0].id;
  std::vector<Action> last;
  const auto body = panel.body([&](App& shown) {
    std::vector<Action> requests{Action{"layer.set", json::Value{{"layer_id", layer}, {"pixel_locked", true}}, {}}};
    show_layer_inspector(shown, requests);
    last = std::move(requests);
  });
  panel.harness.ui.frame(body);
  ImGui::SetCurrentContext(panel.harness.ui.context());
  ImGuiWindow* window = ImGui::FindWindowByName("panel");
  ASSERT_NE(window, nullptr);
  const auto items = test::walk_items(panel.harness.ui, body, window, 3.0f, 40.0f);
  const auto field = items.find(test::item_id(window, "##layer-name", {"layer-inspector"}));
  ASSERT_NE(field, items.end());
  panel.harness.ui.click(field->second);
  panel.harness.ui.frames(2, body);
  panel.harness.ui.type("Ink");
  panel.harness.ui.frame(body);
  panel.harness.ui.tap(ui::Key::Enter);
  bool renamed = false;
  for (int i = 0; i < 2 && !renamed; ++i) {
    panel.harness.ui.frame(body);
    if (last.size() == 2) {
      renamed = true;
      EXPECT_EQ(last[0].action, "layer.rename");
      EXPECT_EQ(last[0].args["layer_id"], layer);
      // Typed where the click put the caret.
      EXPECT_NE(last[0].args["name"].get<std::string>().find("Ink"), std::string::npos);
      EXPECT_EQ(last[1].action, "layer.set");
    }
  }
  EXPECT_TRUE(renamed);
}

TEST(LayerInspectorFrames, AFocusRequestGivesTheNameFieldTheKeyboardForOneDraw) {
  PanelHarness panel("inspector-focus", ImVec2(272, 260));
  ImGuiID active = 0;
  ImGuiID field = 0;
  const auto body = panel.body([&](App& shown) {
    ImGui::PushID("layer-inspector");
    field = ImGui::GetID("##layer-name");
    ImGui::PopID();
    std::vector<Action> requests;
    show_layer_inspector(shown, requests);
    drop_text_field_focus();
    active = ImGui::GetActiveID();
  });
  panel.harness.ui.frame(body);
  EXPECT_NE(active, field);
  panel.harness.ui.frame([&](const ui::FrameInput&) { focus_layers_text_field(panel.app(), false); });
  panel.harness.ui.frames(2, body);
  EXPECT_EQ(active, field);
  // The request was dropped: Escape leaves the field and it stays left.
  panel.harness.ui.tap(ui::Key::Escape);
  panel.harness.ui.frames(3, body);
  EXPECT_NE(active, field);
}

// The name field asked for the keyboard, its whole text selected, as the
// rename focus request gives it; what the frames queued.
struct NameFieldBench {
  explicit NameFieldBench(std::string_view name) : panel(name, ImVec2(272, 260)) {}
  test::HeadlessUi::Body body() {
    return panel.body([this](App& shown) {
      std::vector<Action> requests;
      show_layer_inspector(shown, requests);
      drop_text_field_focus();
      for (Action& request : requests) queued.push_back(std::move(request));
    });
  }
  void focus() {
    panel.harness.ui.frame(body());
    panel.harness.ui.frame([&](const ui::FrameInput&) { focus_layers_text_field(panel.app(), false); });
    panel.harness.ui.frames(2, body());
  }
  PanelHarness panel;
  std::vector<Action> queued;
};

// Typed past the field's 120 characters with a two-byte character as the
// 120th: the name keeps it whole, and what is sent is UTF-8.
TEST(LayerInspectorFrames, ANameIsCutBetweenCharacters) {
  NameFieldBench bench("inspector-long-name");
  bench.focus();
  // The field takes the keyboard with its cursor after the name: its
  // eight characters ("Layer 01") are taken back first.
  for (int i = 0; i < 8; ++i) {
    bench.panel.harness.ui.tap(ui::Key::Backspace);
    bench.panel.harness.ui.frames_until_delivered(bench.body());
    bench.panel.harness.ui.frame(bench.body());
  }
  const std::string kept = std::string(119, 'x') + "\xC3\xA9";
  bench.panel.harness.ui.type(kept + "z");
  bench.panel.harness.ui.frame(bench.body());
  bench.panel.harness.ui.tap(ui::Key::Enter);
  bench.panel.harness.ui.frames(2, bench.body());
  ASSERT_EQ(bench.queued.size(), 1u);
  EXPECT_EQ(bench.queued[0].action, "layer.rename");
  EXPECT_EQ(bench.queued[0].args["name"], kept);
}

// In a translated interface an unnamed layer's field shows what its row
// shows, and leaving it unchanged renames nothing.
TEST(LayerInspectorFrames, AnUnnamedLayersFieldShowsItsTranslatedLabel) {
  NameFieldBench bench("inspector-translated-name");
  i18n::CatalogMaps maps;
  maps[i18n::language_index(i18n::Language::ja)] = {{"Layer {}", "\u30EC\u30A4\u30E4\u30FC {}"}};
  i18n::install_thread_translation_catalog(i18n::derive_catalog_tables(std::move(maps)));
  i18n::set_current_language(i18n::Language::ja);
  bench.focus();
  const ImGuiInputTextState& field = bench.panel.harness.ui.context()->InputTextState;
  const std::string shown(field.TextA.Data, field.TextA.Data != nullptr ? std::strlen(field.TextA.Data) : 0);
  bench.panel.harness.ui.tap(ui::Key::Enter);
  bench.panel.harness.ui.frames(2, bench.body());
  i18n::set_current_language(i18n::Language::en);
  i18n::install_thread_translation_catalog(nullptr);
  EXPECT_EQ(shown, "\u30EC\u30A4\u30E4\u30FC 01");
  EXPECT_TRUE(bench.queued.empty());
}

// The closed colour label combo shows the label as the colour label menu
// draws it: on dark visuals in the label's own colour (red #E996A0).
TEST(LayerInspectorFrames, TheColourLabelComboShowsTheLabelInItsColour) {
  PanelHarness panel("inspector-label-colour", ImVec2(272, 260));
  App& app = panel.app();
  const std::uint64_t layer = app.session().document.layers.records[0].id;
  run(app, "layer.set", json::Value{{"layer_id", layer}, {"color_label", "red"}});
  panel.frames(2, [&](App& shown) {
    std::vector<Action> requests;
    show_layer_inspector(shown, requests);
  });
  const test::RgbaImage picture = panel.harness.ui.picture();
  std::uint32_t red = 0;
  for (std::uint32_t y = 0; y < 260; ++y)
    for (std::uint32_t x = 0; x < 272; ++x) red += picture.pixel(x, y) == 0xE996A0FFu ? 1u : 0u;
  EXPECT_GT(red, 10u);
}

}  // namespace
}  // namespace tavelu::desktop
