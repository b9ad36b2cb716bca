#include "ui/widgets/fitted_controls.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/frame_text.h"
#include "support/headless_frames.h"

namespace tavelu::ui {
namespace {

constexpr const char* label = "Lock Layer Transparency";

// One control alone in a window `width` wide without padding.
struct Column {
  float width = 400;
  std::function<void()> control;

  test::HeadlessUi::Body body() {
    return [this](const FrameInput&) {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(width, 120));
      ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
      ImGui::Begin("column", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
      ImGui::PopStyleVar();
      control();
      ImGui::End();
    };
  }
};

// The control's text as drawn inside the window: the label, or its start
// and the ellipsis (the test font has none and draws "?").
std::optional<test::DrawnText> shown_label(const test::HeadlessUi& ui, float width) {
  for (const test::DrawnText& text : test::drawn_texts(ui)) {
    if (text.max.x > width || text.min.x < 0) continue;
    if (text.text == label) return text;
    if (text.text.size() > 1 && text.text.ends_with("?") &&
        std::string(label).starts_with(text.text.substr(0, text.text.size() - 1)))
      return text;
  }
  return std::nullopt;
}

// A label, a check box and buttons: with room each shows its text
// whole; in a column narrower than it, the start of the text and an
// ellipsis inside the column, the whole text on hover, and the check box
// and the buttons still take a click on what is shown.
TEST(FittedControls, ShortOfRoomATextEndsWithAnEllipsisAndIsSaidWholeOnHover) {
  bool ticked = false;
  int clicks = 0;
  struct Case {
    const char* name;
    std::function<void()> control;
    std::function<bool()> clicked;
  };
  const Case cases[] = {
      {"label", [] { fitted_text(label); }, nullptr},
      {"check box", [&] { fitted_check_box(label, &ticked); }, [&] { return ticked; }},
      {"small button", [&] { clicks += fitted_small_button(label) ? 1 : 0; }, [&] { return clicks == 1; }},
      {"button", [&] { clicks += fitted_button(label) ? 1 : 0; }, [&] { return clicks == 1; }},
      {"button of a set width", [&] { clicks += fitted_button(label, ImVec2(ImGui::GetContentRegionAvail().x, 0)) ? 1 : 0; },
       [&] { return clicks == 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ticked = false;
    clicks = 0;
    test::HeadlessUi ui;
    Column column{400, c.control};
    const auto body = column.body();
    ui.frames(2, body);
    const auto whole = shown_label(ui, column.width);
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->text, label);

    column.width = 100;
    ui.frames(2, body);
    const auto cut = shown_label(ui, column.width);
    ASSERT_TRUE(cut.has_value());
    EXPECT_NE(cut->text, label);
    ui.move_pointer(cut->centre());
    ui.frames(2, body);
    bool said_whole = false;
    for (const test::DrawnText& text : test::drawn_texts(ui)) said_whole |= text.text == label;
    EXPECT_TRUE(said_whole);
    if (c.clicked) {
      ui.click(cut->centre());
      ui.frames(3, body);
      EXPECT_TRUE(c.clicked());
    }
  }
}

// A check box keeps its toolkit id whether its label is whole or cut, so
// that a press on it survives the column narrowing under the pointer.
TEST(FittedControls, ACheckBoxKeepsItsStateAcrossTheCut) {
  bool ticked = false;
  test::HeadlessUi ui;
  Column column{400, [&] { fitted_check_box(label, &ticked); }};
  const auto body = column.body();
  ui.frames(2, body);
  const auto whole = shown_label(ui, column.width);
  ASSERT_TRUE(whole.has_value());
  // On the label's first letter, which the cut keeps.
  ui.move_pointer(ImVec2(whole->min.x + 2, whole->centre().y));
  ui.press();
  ui.frames(2, body);
  column.width = 100;
  ui.frames(2, body);
  ui.release();
  ui.frames(2, body);
  EXPECT_TRUE(ticked);
}

}  // namespace
}  // namespace tavelu::ui
