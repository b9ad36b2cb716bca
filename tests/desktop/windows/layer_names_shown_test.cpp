// The names the program gives, in a translated interface with its own
// language files and fonts: a group made with Ctrl+G is named in the
// interface's language, and the colour draft and Liquify windows show an
// unnamed layer as its row does and a name the artist gave as it is.

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

#include "../app/app_fixture.h"
#include "../app/language_files.h"
#include "desktop/actions/action_launch.h"
#include "desktop/app/desktop_action.h"
#include "support/frame_text.h"

namespace tavelu::desktop {
namespace {

// A pattern of the language file with its one placeholder filled.
std::string filled(const json::Value& texts, const std::string& pattern, const std::string& value) {
  std::string text = translated_text(texts, pattern);
  text.replace(text.find("{}"), 2, value);
  return text;
}

// Whether the window the frame drew in front (a dialog over the dock)
// shows `text`.
bool front_window_shows(const test::HeadlessUi& ui, const std::string& text) {
  const ImGuiWindow* front = nullptr;
  for (const ImGuiWindow* window : ui.context()->Windows)
    if (window->WasActive && (window->Flags & (ImGuiWindowFlags_ChildWindow | ImGuiWindowFlags_Tooltip |
                                               ImGuiWindowFlags_Popup)) == 0)
      front = window;
  if (front == nullptr) return false;
  for (const test::DrawnText& drawn : test::drawn_texts(ui)) {
    const ImVec2 at = drawn.centre();
    if (drawn.text == text && front->Rect().Contains(at)) return true;
  }
  return false;
}

void start_in(AppHarness& harness, const std::string& code) {
  write_interface_language(harness.config, code);
  harness.start();
  harness.frames(2);
}

TEST(LayerNamesShown, AGroupMadeWithCtrlGIsNamedInTheInterfacesLanguage) {
  for (const char* code : {"en", "zh-CN", "ja", "ko"}) {
    SCOPED_TRACE(code);
    AppHarness harness("group-name");
    start_in(harness, code);
    harness.ui.tap(ui::Key::G, ui::Modifiers{.ctrl = true});
    harness.frames(3);
    const engine::Document& document = harness.app->session().document;
    ASSERT_TRUE(document.layers.groups);
    ASSERT_EQ(document.layers.groups->groups.size(), 1u);
    const engine::Group& group = document.layers.groups->groups[0];
    EXPECT_EQ(group.name, filled(language_file(code), "Group {}", std::to_string(group.id)));
  }
}

TEST(LayerNamesShown, DraftAndLiquifyWindowsNameLayersAsTheirRowsDo) {
  AppHarness harness("layer-names-shown");
  harness.use_program_fonts();
  start_in(harness, "ja");
  App& app = *harness.app;
  const json::Value japanese = language_file("ja");
  ASSERT_TRUE(run_desktop_action(app, "layer.add", json::Value::object()));
  const auto& records = app.session().document.layers.records;
  ASSERT_EQ(records.size(), 2u);
  ASSERT_TRUE(run_desktop_action(app, "layer.rename", json::Value{{"layer_id", records[1].id}, {"name", "Undo"}}));
  const std::string unnamed = filled(japanese, "Layer {}", "01");
  ASSERT_NE(japanese.value("Undo", "Undo"), "Undo");

  struct Case {
    std::size_t active;
    std::string shown;
  };
  for (const Case& c : {Case{0, unnamed}, Case{1, "Undo"}}) {
    SCOPED_TRACE(c.shown);
    ASSERT_TRUE(run_desktop_action(app, "layer.select", json::Value{{"layer_id", records[c.active].id}}))
        << app.status_text;
    open_action_form(app, "layer.hue_saturation", json::Value{{"hue", 40}, {"saturation", 0}, {"lightness", 0}});
    ASSERT_TRUE(app.actions.dialogs.color_draft);
    harness.frames(3);
    EXPECT_TRUE(front_window_shows(harness.ui, c.shown));
    harness.ui.tap(ui::Key::Escape);
    harness.frames(3);
    ASSERT_FALSE(app.actions.dialogs.color_draft);
  }

  ASSERT_TRUE(run_desktop_action(app, "canvas.liquify.open",
                                 json::Value{{"layer_ids", json::Value::array({records[0].id, records[1].id})}}))
      << app.status_text;
  harness.frames(3);
  ASSERT_TRUE(app.actions.dialogs.liquify);
  EXPECT_TRUE(front_window_shows(harness.ui, unnamed));
  EXPECT_TRUE(front_window_shows(harness.ui, "Undo"));
}

}  // namespace
}  // namespace tavelu::desktop
