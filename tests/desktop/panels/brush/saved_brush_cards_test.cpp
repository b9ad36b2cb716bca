// "My Brushes" in real frames over a real App: the cards of a row side by
// side, rows a row step apart however the list is scrolled, a click that
// applies a card and what the brush button then brings back, the tip
// pictures a card gets, and the save form's name field.

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <map>
#include <string>
#include <vector>

#include "desktop/app/desktop_action.h"
#include "desktop/panels/brush/library/library_header.h"
#include "desktop/panels/brush/library/saved_brush_cards.h"
#include "desktop/panels/brush/saved_brushes.h"
#include "desktop/panels/brush/tool_recall.h"
#include "desktop/panels/panel_harness.h"
#include "support/frame_text.h"
#include "support/item_walk.h"

namespace tavelu::desktop {
namespace {

// The panel is 272 points wide: two columns of 134-point cards, 4 apart.
// Under the heading (y 0..27), Save Current Brush (27..53) and the search
// field (57..76), the grid starts at y 80 with rows 60 points apart.
constexpr float second_column = 138;
constexpr float grid_top = 80;
constexpr float row_step = 60;

json::Value preset(const char* name, const char* tool, double radius, const char* texture = "none") {
  json::Value parameters{{"radius", radius},        {"opacity", 1},          {"hardness", 0.85},
                         {"stabilizer", 0.35},      {"pressure_size", true}, {"pressure_opacity", false},
                         {"pressure_gamma", 1},     {"minimum_radius", 0.08}, {"spacing", 0.11},
                         {"minimum_opacity", 0},    {"flow", 1},             {"opacity_mode", "dab"},
                         {"texture", texture}};
  return json::Value{{"name", name}, {"owner", "painting"}, {"tool_id", tool}, {"parameters", parameters}};
}

struct SavedBrushesTest : ::testing::Test {
  void add(const json::Value& upsert) { ASSERT_TRUE(run_desktop_action(app(), "brush.presets.upsert", upsert)) << app().status_text; }
  void draw(int count = 1) { panel.frames(count, [](App& shown) { show_saved_brushes(shown); }); }
  void click(ImVec2 at) {
    panel.harness.ui.click(at);
    draw(3);
  }
  std::uint64_t preset_id(const char* name) {
    for (const auto& item : app().session().presets.library.items)
      if (item.name == name) return item.id;
    return 0;
  }
  // The preset ids the clicks since the mark applied.
  std::vector<std::uint64_t> applied() {
    std::vector<std::uint64_t> ids;
    for (const auto& event : panel.sent())
      if (event.action == "brush.presets.apply") ids.push_back(event.args["preset_id"].get<std::uint64_t>());
    return ids;
  }
  App& app() { return panel.app(); }
  PanelHarness panel{"saved-brush-cards"};
};

TEST_F(SavedBrushesTest, TheSecondCardOfARowSitsBesideTheFirstAndEachClickAppliesItsOwn) {
  add(preset("Round", "pencil", 6));
  add(preset("Wide", "pencil", 20));
  add(preset("Wiper", "erase", 12));
  draw(2);
  panel.mark();
  // Near the top of each card: the second card of the first row starts as
  // high as the first, the third opens the next row.
  click(ImVec2(second_column + 12, grid_top + 8));
  click(ImVec2(12, grid_top + row_step + 8));
  click(ImVec2(12, grid_top + 8));
  EXPECT_EQ(applied(), (std::vector<std::uint64_t>{preset_id("Wide"), preset_id("Wiper"), preset_id("Round")}));
  EXPECT_EQ(app().session().selected_tool, "pencil");
}

TEST_F(SavedBrushesTest, AnEraserCardAppliedThenTheBrushBringsBackTheBrushLastUsed) {
  add(preset("Wiper", "erase", 30));
  recall_tool_selection(app(), "pencil");
  ASSERT_TRUE(run_desktop_action(app(), "brush.set", json::Value{{"radius", 17.5}}));
  draw(2);
  click(ImVec2(12, grid_top + 8));
  ASSERT_EQ(app().session().selected_tool, "erase");
  ASSERT_EQ(app().session().parameters.radius, 30.0f);

  // What the brush key and the toolbox's brush do.
  panel.mark();
  recall_tool_selection(app(), "brush");
  std::vector<application::ActionEvent> selections;
  for (const auto& event : panel.sent())
    if (event.action == "tool.select") selections.push_back(event);
  ASSERT_EQ(selections.size(), 1u);
  EXPECT_EQ(selections[0].args["tool"], "pencil");
  EXPECT_EQ(selections[0].args["parameters"]["radius"], 17.5);
  EXPECT_EQ(app().session().selected_tool, "pencil");
  EXPECT_EQ(app().session().parameters.radius, 17.5f);
}

TEST_F(SavedBrushesTest, AGrainGetsItsDabAsTheTipAPlainTipNoneAndACardWithoutItsToolNoClick) {
  add(preset("Paper", "pencil", 8, "paper"));
  add(preset("Plain", "pencil", 8));
  add(preset("Orphan", "ink", 8));
  // The plugin that gave "ink" went; the library changes once more, so the
  // cards are built again.
  app().runtime->registry.tools.erase("ink");
  add(preset("Last", "pencil", 8));
  draw(3);
  std::vector<std::string> thumbnails;
  for (const auto& upload : panel.harness.windows.fake_textures().uploads())
    if (upload.name.starts_with("brush-tip-coverage#card-")) thumbnails.push_back(upload.name);
  ASSERT_EQ(thumbnails.size(), 1u);
  const auto texture = app().environment.windows.textures().find(thumbnails[0]);
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width, 96u);
  EXPECT_EQ(texture->options.alpha, ui::TextureAlpha::premultiplied);

  // The card without its tool (the first of the second row) takes no click.
  panel.mark();
  click(ImVec2(12, grid_top + row_step + 8));
  EXPECT_TRUE(applied().empty());
  // A changed library builds new cards: the old dab goes with its card.
  add(preset("More", "pencil", 8));
  draw(2);
  EXPECT_FALSE(app().environment.windows.textures().find(thumbnails[0]));
}

TEST_F(SavedBrushesTest, RowsStayOneRowStepApartWhereverTheListIsScrolled) {
  // Ten cards: five rows, four of them in view.
  for (const char* name : {"B0", "B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8", "B9"}) add(preset(name, "pencil", 6));
  draw(2);
  // Where each shown card's name starts, by card.
  const auto name_tops = [&] {
    std::map<int, float> tops;
    for (const test::DrawnText& text : test::drawn_texts(panel.harness.ui))
      if (text.text.size() == 2 && text.text[0] == 'B') tops[text.text[1] - '0'] = text.min.y;
    return tops;
  };
  const std::map<int, float> first = name_tops();
  ASSERT_TRUE(first.contains(0));
  const float top = first.at(0);
  for (const auto& [card, y] : first) EXPECT_FLOAT_EQ(y - top, static_cast<float>(card / 2) * row_step) << card;

  // Scrolled to the end, the first row drawn is the second.
  panel.harness.ui.move_pointer(ImVec2(60, grid_top + 30));
  panel.harness.ui.wheel(0, -10);
  draw(3);
  // Off the cards, so no hover text names one.
  panel.harness.ui.move_pointer(ImVec2(60, 5));
  draw(2);
  ImGui::SetCurrentContext(panel.harness.ui.context());
  float scroll = 0;
  for (const ImGuiWindow* window : GImGui->Windows)
    if (std::string_view(window->Name).find("cards-view") != std::string_view::npos) scroll = window->Scroll.y;
  ASSERT_EQ(scroll, row_step);
  const std::map<int, float> scrolled = name_tops();
  EXPECT_FALSE(scrolled.contains(0));
  ASSERT_TRUE(scrolled.contains(9)) << "the last row is not in view";
  for (const auto& [card, y] : scrolled)
    EXPECT_FLOAT_EQ(y + scroll - top, static_cast<float>(card / 2) * row_step) << card;
}

TEST(SavedBrushCard, TheHoverTextIsTheNameAndItsNoteOnTheNextLine) {
  SavedBrushCard card;
  card.name = "Soft Round";
  EXPECT_EQ(saved_brush_card_hover_text(card), "Soft Round");
  card.note = "Blends edges.";
  EXPECT_EQ(saved_brush_card_hover_text(card), "Soft Round\nBlends edges.");
}

TEST_F(SavedBrushesTest, TheNameFieldHoldsAtMostOneHundredTwentyCharacters) {
  draw(2);
  // Save Current Brush opens the form with "My Brush".
  click(ImVec2(20, 40));
  ImGui::SetCurrentContext(panel.harness.ui.context());
  ASSERT_TRUE(preset_draft(app()));
  const ImGuiWindow* window = ImGui::FindWindowByName("panel");
  const auto items = test::walk_items(panel.harness.ui, panel.body([](App& shown) { show_saved_brushes(shown); }),
                                      window, 2.0f);
  const auto field = items.find(test::item_id(window, "##name", {"saved-brushes", "preset-draft"}));
  ASSERT_NE(field, items.end());
  click(field->second);
  panel.harness.ui.tap(ui::Key::End);
  draw(3);
  std::string typed;
  for (int i = 0; i < 130; ++i) typed += i % 2 == 0 ? "é" : "x";
  panel.harness.ui.type(typed);
  panel.harness.ui.frames_until_delivered(panel.body([](App& shown) { show_saved_brushes(shown); }));
  draw(2);
  ImGui::SetCurrentContext(panel.harness.ui.context());
  ASSERT_TRUE(preset_draft(app()));
  const std::string& name = preset_draft(app())->name;
  // "My Brush" and the first 112 characters typed.
  EXPECT_EQ(name, "My Brush" + typed.substr(0, 56 * 3));
}

}  // namespace
}  // namespace tavelu::desktop
