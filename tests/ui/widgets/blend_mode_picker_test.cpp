/*
 * Tests the blend mode list and its picker widget, first as plain data and then by drawing real
 * ImGui frames without a display. The fixture's body draws an inspector window holding the picker
 * and copies what it finds into members, which the tests read after each frame. A translator that
 * logs its keys shows which texts were asked for, and so which entry is hovered and whether it is
 * disabled. Input is sent between frames, so its effect is read after further frames have been
 * drawn.
 */
#include "ui/widgets/blend_mode_picker.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

#include "support/headless_frames.h"
#include "ui/translate.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::ui {
namespace {

using test::HeadlessUi;

constexpr const char* reason = "This blend mode requires a compatible compositor.";

TEST(BlendModeMenu, OrderSeparatorsAndNames) {
  // Mode numbers in the order the menu shows them, which is not numeric order; each of 0 to 25
  // appears once.
  const std::vector<std::uint32_t> order = {0, 4, 1, 8, 9, 10, 5, 2, 11, 6, 12, 3, 13,
                                            14, 15, 16, 17, 18, 7, 19, 20, 21, 22, 23, 24, 25};
  // These are mode numbers, not positions in the menu: the separator before mode 4 sits at
  // position 1.
  const std::vector<std::uint32_t> groups_start = {4, 5, 3, 7, 22};
  const auto menu = blend_mode_menu();
  ASSERT_EQ(menu.size(), order.size());
  for (std::size_t i = 0; i < menu.size(); ++i) {
    EXPECT_EQ(menu[i].mode, order[i]) << i;
    const bool starts_group = std::find(groups_start.begin(), groups_start.end(), menu[i].mode) != groups_start.end();
    EXPECT_EQ(menu[i].separator_before, starts_group) << i;
  }
  const char* first_names[] = {"Normal", "Darken", "Multiply", "Color Burn", "Linear Burn", "Darker Color"};
  for (std::size_t i = 0; i < std::size(first_names); ++i) EXPECT_EQ(blend_mode_label(menu[i].mode), first_names[i]);
  EXPECT_EQ(blend_mode_label(6), "Linear Dodge");
  // A number outside the menu gets the name of mode 0 instead of an error.
  EXPECT_EQ(blend_mode_label(99), "Normal");
}

// Support is a 32-bit mask with one bit per mode, so 0x3FFFFFF covers modes 0 to 25. Mode 0
// ignores its bit. Mode 40 has no bit at all, and must be turned down before shifting, since a
// shift by 40 on a 32-bit value is undefined in C++.
TEST(BlendModeMenu, SupportAndHoverTexts) {
  EXPECT_TRUE(blend_mode_supported(0, 1));
  EXPECT_TRUE(blend_mode_supported(0, 0));  // bit 0 clear: Normal still renders
  for (std::uint32_t mode = 1; mode < 26; ++mode) EXPECT_FALSE(blend_mode_supported(mode, 1)) << mode;
  EXPECT_TRUE(blend_mode_supported(6, (1u << 6) | 1u));
  EXPECT_TRUE(blend_mode_supported(25, 0x3FFFFFF));
  EXPECT_FALSE(blend_mode_supported(40, 0xFFFFFFFF));
  EXPECT_EQ(blend_mode_hover_text(1, true), "Multiply");
  EXPECT_EQ(blend_mode_hover_text(1, false), std::string("Multiply\n") + reason);
}

// Shared by the translator function and the tests. It lives as long as the process and is not
// emptied between tests, so a test clears it just before the frame whose texts it wants.
std::vector<std::string>& translated_texts() {
  static std::vector<std::string> texts;
  return texts;
}
// Returns the key as it came, so drawn texts stay the English ones the tests compare with.
std::string record_translation(std::string_view key) {
  translated_texts().emplace_back(key);
  return std::string(key);
}

class Picker : public ::testing::Test {
 protected:
  void SetUp() override { set_translator(&record_translation); }
  // Removes the recorder again, so tests outside this fixture do not add to the log.
  void TearDown() override { set_translator(nullptr); }

  // The returned function captures this, so every copy of it writes to the same members, and
  // changes a test makes to picker show in the next frame.
  HeadlessUi::Body body() {
    return [this](const FrameInput&) {
      ImGui::SetNextWindowPos(ImVec2(20, 20));
      ImGui::SetNextWindowSize(ImVec2(260, 120));
      ImGui::Begin("Inspector");
      const std::optional<std::uint32_t> chosen = blend_mode_picker("node-blend-mode", 7, picker);
      if (chosen) results.push_back(*chosen);
      // Refers to the item drawn last, so it has to follow the picker with no other widget in
      // between.
      button = ImGui::GetItemRectSize();
      combo = ImVec2(ImGui::GetWindowPos().x + 60, ImGui::GetWindowPos().y + 40);
      // The closed text's colour, as drawn into the window.
      ImDrawList& draw = *ImGui::GetWindowDrawList();
      warned = false;
      // The open list is a window with its own draw list, so its entries cannot set the flag; a
      // single vertex in the warning colour is enough.
      for (const ImDrawVert& vertex : draw.VtxBuffer)
        if (vertex.col == widget_style().warning_text) warned = true;
      ImGui::End();
    };
  }

  // FindWindowByName searches the current context, so the fixture's is made current for the lookup
  // and the previous one is put back. ImGui keeps a window object after its popup closes, hence
  // the Active test: without it a closed list would still be found.
  ImGuiWindow* list() {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(ui.context());
    ImGuiWindow* window = ImGui::FindWindowByName("##Combo_00");
    ImGui::SetCurrentContext(previous);
    return window != nullptr && window->Active ? window : nullptr;
  }

  // Opens the list and walks the pointer down it, noting the hover text of
  // each entry met (a disabled entry's names the reason).
  std::vector<std::string> hover_walk() {
    const auto draw = body();
    ui.frame(draw);
    ui.click(combo);
    ui.frames(3, draw);  // the list takes its size in its second frame
    ImGuiWindow* window = list();
    // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded here
    // and the null case returns by hand.
    EXPECT_NE(window, nullptr);
    if (window == nullptr) return {};
    const float x = window->Pos.x + 30;
    const float top = window->Pos.y;
    const float bottom = window->Pos.y + window->Size.y;
    std::vector<std::string> seen;
    // Small steps can meet the same entry several times in a row; comparing with the last one
    // noted keeps a single copy.
    for (float y = top + 2; y < bottom; y += 3) {
      ui.move_pointer(ImVec2(x, y));
      translated_texts().clear();
      ui.frame(draw);
      // An entry translates its label; the hovered one then its hover
      // text: its name again and, when disabled, the reason.
      const auto& texts = translated_texts();
      // Index 0 is the closed picker's text. It is skipped because a current mode of Normal would
      // pair with the first entry, Normal, and look hovered. With Multiply current and Darken
      // hovered, the log reads Multiply, Normal, Darken, Darken, reason: the pair is found at 2
      // and the reason at 4. Writing i + 1 < size() also copes with an empty log, where size() - 1
      // would wrap.
      for (std::size_t i = 1; i + 1 < texts.size(); ++i) {
        if (texts[i] != texts[i + 1]) continue;
        std::string hover = texts[i];
        if (i + 2 < texts.size() && texts[i + 2] == reason) hover += " (disabled)";
        if (seen.empty() || seen.back() != hover) seen.push_back(hover);
        break;
      }
    }
    return seen;
  }

  HeadlessUi ui;
  BlendModePicker picker;
  // Gathers picks over all frames of a test, so comparing it with {0} also shows that the pick was
  // reported once.
  std::vector<std::uint32_t> results;
  ImVec2 button{};
  ImVec2 combo{};
  bool warned = false;
};

TEST_F(Picker, WithoutACompositorOnlyNormalCanBePicked) {
  picker.current = 1;  // Multiply, which cannot render
  picker.width = 200;
  const std::vector<std::string> seen = hover_walk();
  ASSERT_GE(seen.size(), 6u);
  EXPECT_EQ(seen[0], "Normal");
  EXPECT_EQ(seen[1], "Darken (disabled)");
  EXPECT_EQ(seen[2], "Multiply (disabled)");
  EXPECT_EQ(seen[3], "Color Burn (disabled)");

  // A disabled entry never becomes the result; Normal does.
  const auto draw = body();
  // The list is still open from the walk, so the clicks below go straight to its entries.
  ImGuiWindow* window = list();
  ASSERT_NE(window, nullptr);
  const float row = ui.context()->FontSize + ui.context()->Style.FramePadding.y * 2;
  const ImVec2 normal(window->Pos.x + 30, window->Pos.y + ui.context()->Style.WindowPadding.y + row / 2);
  // One row further down, plus 12 pixels to get past the separator that comes before Darken.
  const ImVec2 darken(normal.x, normal.y + row + 12);
  ui.click(darken);
  ui.frames(2, draw);
  EXPECT_TRUE(results.empty());
  // Clicking a disabled entry must leave the list open as well as report nothing.
  ASSERT_NE(list(), nullptr);
  ui.click(normal);
  ui.frames(3, draw);
  EXPECT_EQ(results, (std::vector<std::uint32_t>{0}));
  EXPECT_EQ(list(), nullptr);  // closed
}

TEST_F(Picker, AnUnsupportedCurrentModeIsDrawnInTheWarningColour) {
  picker.width = 200;
  picker.current = 1;
  picker.supported = 1;
  const auto draw = body();
  ui.frame(draw);
  EXPECT_TRUE(warned);
  picker.supported = 0x3FFFFFF;
  ui.frame(draw);
  EXPECT_FALSE(warned);
  // The mode is unsupported again, but with mixed set the closed text names no single mode, so the
  // warning colour must not appear.
  picker.supported = 1;
  picker.mixed = true;
  // Earlier frames logged Multiply first; without clearing, front() would still return that.
  translated_texts().clear();
  ui.frame(draw);
  EXPECT_FALSE(warned);
  EXPECT_EQ(translated_texts().front(), "Mixed Values");
}

TEST_F(Picker, WidthIsTheRequestCutToTheRoomAndAtLeastOne) {
  const auto draw = body();
  picker.width = 0;
  ui.frame(draw);
  EXPECT_FLOAT_EQ(button.x, 1);
  picker.width = 120;
  ui.frame(draw);
  EXPECT_FLOAT_EQ(button.x, 120);
  picker.width = 10000;
  ui.frame(draw);
  // The window is 260 wide, so a request of 10000 has to end up below that.
  EXPECT_LT(button.x, 260);
  EXPECT_FLOAT_EQ(button.y, ui.context()->FontSize + ui.context()->Style.FramePadding.y * 2);
}

}  // namespace
}  // namespace tavelu::ui

namespace tavelu::ui {
namespace {

// Reopening the unnamed namespace in the same source continues the earlier one, so the Picker
// fixture is visible here.
TEST_F(Picker, TheCurrentModeScrollsIntoViewWhenTheListOpensOnly) {
  picker.width = 200;
  picker.current = 25;  // Luminosity, the last entry
  picker.supported = 0x3FFFFFF;
  const auto draw = body();
  // Draws before the click because combo is filled in by the body; until then it is (0, 0).
  ui.frames(2, draw);
  ui.click(combo);
  ui.frames(4, draw);
  ImGuiWindow* window = list();
  ASSERT_NE(window, nullptr);
  EXPECT_GT(window->Scroll.y, 0);
  // The current mode is the last entry, so bringing it into view means scrolling all the way down.
  EXPECT_FLOAT_EQ(window->Scroll.y, window->ScrollMax.y);
  // The user scrolls back up; the list stays where the user left it.
  ui.move_pointer(ImVec2(window->Pos.x + 30, window->Pos.y + 40));
  ui.wheel(0, 50);
  ui.frames(3, draw);
  // The mode is still 25 in these frames; scrolling to it on every frame would pull the list back
  // down and leave this above 0.
  EXPECT_EQ(list()->Scroll.y, 0);
}

}  // namespace
}  // namespace tavelu::ui
