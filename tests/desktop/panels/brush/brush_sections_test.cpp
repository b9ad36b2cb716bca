// The brush panel's sections in real frames over a real App: the variation
// presets leave what their actions set, the symmetry section's button
// follows the canvas's placement, and the brush tool cards pick a tool and
// draw their stand-in stroke.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "desktop/app/desktop_action.h"
#include "desktop/panels/brush/brush_panel.h"
#include "desktop/panels/brush/brush_tool_cards.h"
#include "desktop/panels/brush/symmetry_editor.h"
#include "desktop/panels/brush/variation_editor.h"
#include "desktop/panels/panel_harness.h"
#include "support/item_walk.h"

namespace tavelu::desktop {
namespace {

struct Variation {
  float size, opacity, angle, scatter, color;
};

void expect_variation(const engine::BrushVariation& got, const Variation& want) {
  EXPECT_FLOAT_EQ(got.size, want.size);
  EXPECT_FLOAT_EQ(got.opacity, want.opacity);
  EXPECT_FLOAT_EQ(got.angle, want.angle);
  EXPECT_FLOAT_EQ(got.scatter, want.scatter);
  EXPECT_FLOAT_EQ(got.color, want.color);
}

TEST(BrushVariationPresets, EachPresetLeavesTheVariationItsActionSet) {
  PanelHarness panel{"variation-presets", ImVec2(600, 500)};
  App& app = panel.app();
  const auto show = [](App& shown) { show_variation_editor(shown); };
  panel.frame(show);
  // The preset buttons open the section, left to right, as wide as their labels.
  ImGui::SetCurrentContext(panel.harness.ui.context());
  const ImGuiStyle& style = ImGui::GetStyle();
  const auto width = [&](const char* label) { return ImGui::CalcTextSize(label).x + 2 * style.FramePadding.x; };
  const float off = width("Off") / 2;
  const float natural = width("Off") + style.ItemSpacing.x + width("Natural") / 2;
  const float scatter = width("Off") + width("Natural") + 2 * style.ItemSpacing.x + width("Scatter") / 2;
  const float row = ImGui::GetFrameHeight() / 2;
  const struct {
    const char* name;
    float x;
    Variation expected;
  } cases[] = {
      {"Natural", natural, {0.15f, 0.16f, 8, 0, 0}},
      {"Scatter", scatter, {0.55f, 0.25f, 180, 1.35f, 0.18f}},
      {"Natural after Scatter", natural, {0.15f, 0.16f, 8, 0, 0}},
      {"Off", off, {0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    panel.harness.ui.click(ImVec2(c.x, row));
    panel.frames(4, show);
    expect_variation(app.session().parameters.variation, c.expected);
  }
}

// The section alone in a wide panel: the chips on one row, the placement
// button under them.
struct SymmetryTest : ::testing::Test {
  SymmetryTest() {
    panel.frame(show);
    ImGui::SetCurrentContext(panel.harness.ui.context());
    window = ImGui::FindWindowByName("panel");
  }
  static void show(App& app) { show_symmetry_editor(app); }
  // Where the button labelled `label` is, when the section shows it.
  std::optional<ImVec2> button(std::string_view label) {
    const auto items = test::walk_items(panel.harness.ui, panel.body(show), window, 2.0f);
    const auto found = items.find(test::item_id(window, label, {"symmetry-editor"}));
    if (found == items.end()) return std::nullopt;
    return found->second;
  }
  PanelHarness panel{"symmetry-editor", ImVec2(600, 300)};
  ImGuiWindow* window = nullptr;
};

TEST_F(SymmetryTest, PlaceOnCanvasStartsTheCanvasPlacementAndCancelEndsIt) {
  App& app = panel.app();
  const auto place = button("Place on Canvas");
  ASSERT_TRUE(place);
  EXPECT_FALSE(button("Cancel"));
  panel.harness.ui.click(*place);
  panel.frames(3, show);
  ASSERT_TRUE(app.actions.placement);
  const auto cancel = button("Cancel");
  ASSERT_TRUE(cancel);
  EXPECT_FALSE(button("Place on Canvas"));
  panel.harness.ui.click(*cancel);
  panel.frames(3, show);
  EXPECT_FALSE(app.actions.placement);
  EXPECT_TRUE(button("Place on Canvas"));
}

TEST_F(SymmetryTest, APlacementStartedElsewhereShowsCancel) {
  App& app = panel.app();
  // As the shortcut or a script starts it.
  ASSERT_TRUE(run_desktop_action(app, "brush.symmetry.place", json::Value::object()));
  ASSERT_TRUE(app.actions.placement);
  EXPECT_TRUE(button("Cancel"));
  EXPECT_FALSE(button("Place on Canvas"));
}

TEST(BrushToolCards, TheDisplayTitleLosesOnlyATrailingPreset) {
  const struct {
    const char* title;
    const char* shown;
  } cases[] = {{"Brush Preset", "Brush"},      {" Preset", ""},         {"Preset", "Preset"},
               {"Preset Brush", "Preset Brush"}, {"Eraser Preset ", "Eraser Preset "}, {"Ink", "Ink"}};
  for (const auto& c : cases) EXPECT_EQ(brush_tool_display_title(c.title), c.shown) << c.title;
}

TEST(BrushToolCards, TheSampleWidthComesFromANumericRadius) {
  const struct {
    json::Value parameters;
    float width;
  } cases[] = {{json::Value{{"radius", 40}}, 8.8f},       {json::Value{{"radius", 2}}, 0.44f},
               {json::Value{{"radius", 2.5}}, 0.55f},     {json::Value{{"radius", -5}}, -1.1f},
               {json::Value{{"radius", "40"}}, 1.32f},    {json::Value::object(), 1.32f},
               {json::Value(nullptr), 1.32f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(brush_tool_sample_width(c.parameters), c.width) << c.parameters.dump();
}

TEST(BrushToolCards, TheStandInIsOneFeatheredMeshTaperedAtBothEnds) {
  const ImU32 ink = IM_COL32(200, 190, 180, 255);
  // Card at (10, 20), item spacing 4, control height 26, inner width 100.
  const struct {
    float sample;
    float middle;  // the painted width at the middle point
  } cases[] = {{8.8f, 10}, {0.44f, 1.4f}, {1.32f, 2.64f}};
  for (const auto& c : cases) {
    const StandInStroke stroke = brush_tool_stand_in_stroke(10, 20, 4, 26, 100, c.sample, ink);
    ASSERT_EQ(stroke.vertices.size(), 100u);
    ASSERT_EQ(stroke.indices.size(), 3u * 144u);
    for (const std::uint16_t index : stroke.indices) ASSERT_LT(index, 100u);
    const auto distance = [&](std::size_t a, std::size_t b) {
      return std::hypot(stroke.vertices[a].x - stroke.vertices[b].x, stroke.vertices[a].y - stroke.vertices[b].y);
    };
    // Point 12 of 25 is the middle: at x = 10 + 4 + 2 + 50, on the wave's
    // axis 0.62 × 26 under the card's top.
    const std::size_t middle = 4 * 12;
    EXPECT_NEAR((stroke.vertices[middle + 1].x + stroke.vertices[middle + 2].x) / 2, 66, 1e-3);
    EXPECT_NEAR((stroke.vertices[middle + 1].y + stroke.vertices[middle + 2].y) / 2, 20 + 0.62f * 26, 1e-3);
    EXPECT_NEAR(distance(middle + 1, middle + 2), c.middle, 1e-3) << c.sample;
    // One point of feather on each side, transparent at its edge.
    EXPECT_NEAR(distance(middle, middle + 3), c.middle + 2, 1e-3);
    EXPECT_EQ(stroke.vertices[middle].colour, ink & ~IM_COL32_A_MASK);
    EXPECT_EQ(stroke.vertices[middle + 1].colour, ink);
    EXPECT_EQ(stroke.vertices[middle + 3].colour, ink & ~IM_COL32_A_MASK);
    // The ends narrow to half a point.
    EXPECT_NEAR(distance(1, 2), 0.5, 1e-3);
    EXPECT_NEAR(distance(97, 98), 0.5, 1e-3);
  }
}

TEST(BrushToolCards, AClickOnACardSelectsItsTool) {
  PanelHarness panel{"brush-tool-cards"};
  App& app = panel.app();
  const auto show = [](App& shown) { show_brush_panel(shown); };
  panel.frame(show);
  ImGui::SetCurrentContext(panel.harness.ui.context());
  const ImGuiWindow* window = ImGui::FindWindowByName("panel");
  const auto items = test::walk_items(panel.harness.ui, panel.body(show), window, 3.0f, 10.0f);
  // The presets in id order, three to a row: the walk down the left edge
  // meets the first of each row.
  std::vector<std::string> presets;
  for (const auto& [id, tool] : app.runtime->registry.tools)
    if (tool.preset) presets.push_back(id);
  ASSERT_GE(presets.size(), 4u);
  for (const std::size_t index : {std::size_t{3}, std::size_t{0}}) {
    const auto card = items.find(test::item_id(window, "card", {"brush-panel", "brush-tools", presets[index]}));
    ASSERT_NE(card, items.end()) << presets[index];
    panel.harness.ui.click(ImVec2(card->second.x, card->second.y + 6));
    panel.frames(3, show);
    EXPECT_EQ(app.session().selected_tool, presets[index]);
  }
}

}  // namespace
}  // namespace tavelu::desktop
