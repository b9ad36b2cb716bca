// The Nodes tab in a translated interface, in the program's fonts: once
// the user types a levels filter's input white below its input black, the
// warning under the fields is the language file's text; on the Actual
// Composition page a blend node is titled in the language, its kind and
// its mode each translated.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../app/app_fixture.h"
#include "../../app/language_files.h"
#include "application/session/executor.h"
#include "desktop/panels/nodes/nodes_tab.h"
#include "desktop/panels/nodes/nodes_tab_state.h"
#include "support/frame_text.h"

namespace tavelu::desktop::nodes {
namespace {

std::string without_blanks(std::string text) {
  std::erase(text, ' ');
  return text;
}

// The Nodes tab over the whole window of an App started in a language,
// the fonts the App installs built between frames.
struct TranslatedTab {
  explicit TranslatedTab(const char* code) : harness("nodes-translated") {
    harness.use_program_fonts();
    write_interface_language(harness.config, code);
    harness.start();
  }
  App& app() { return *harness.app; }
  void frames(int count) {
    const test::HeadlessUi::Body body = [this](const ui::FrameInput& input) {
      app().frame.input = &input;
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(1360, 920));
      ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
      show_nodes_tab(app(), nullptr);
      ImGui::End();
      app().frame.input = nullptr;
    };
    for (int i = 0; i < count; ++i) {
      for (const auto& edit : harness.windows.take_font_edits()) {
        if (edit.whole)
          harness.ui.edit_fonts(edit.whole);
        else
          harness.ui.patch_fonts(edit.patch);
      }
      harness.ui.frame(body);
      if (app().frame.fonts.baker) (void)app().frame.fonts.baker->wait_until_idle(std::chrono::seconds(30));
    }
  }
  void run(const char* action, const json::Value& args) {
    const auto answer = application::execute_action(app().session(), Action{action, args, std::nullopt}, true);
    ASSERT_TRUE(answer.ok()) << action << ": " << (answer.ok() ? "" : answer.error().message);
  }
  AppHarness harness;
};

TEST(TranslatedNodeEditors, TheLevelsWarningIsTheLanguagesText) {
  for (const char* code : {"zh-CN", "ja", "ko"}) {
    SCOPED_TRACE(code);
    const json::Value language = language_file(code);
    const std::string warning = translated_text(language, "Input white must exceed input black.");
    ASSERT_NE(warning, "Input white must exceed input black.");

    TranslatedTab tab(code);
    App& app = tab.app();
    AppHarness& harness = tab.harness;
    const auto frames = [&](int count) { tab.frames(count); };
    // A layer, a levels filter with input black 200 and white 201, the output.
    tab.run("graph.set", json::parse(R"({"graph":{"enabled":true,"linked":true,"nodes":[
        {"id":0,"kind":"layer","index":0,"node_type":"compositing.layer","position":[0,0]},
        {"id":2,"kind":"levels","node_type":"compositing.levels","position":[260,0],"parameters":{
          "input_black":200,"input_white":201,"gamma":1.0,"output_black":0,"output_white":255}},
        {"id":1,"kind":"output","node_type":"compositing.output","position":[520,0]}],
      "edges":[{"from":0,"to":2,"input":0},{"from":2,"to":1,"input":0}]}})")
                                 .value());
    frames(6);

    // The input white field, under its label: its text typed anew.
    const std::string label = translated_text(language, "Input White");
    const auto white = test::find_drawn_text(test::drawn_texts(harness.ui), label);
    ASSERT_TRUE(white) << label;
    ImGui::SetCurrentContext(harness.ui.context());
    const float row = ImGui::GetFrameHeight();
    const ImVec2 field(white->min.x + 40, white->max.y + row / 2 + 4);
    harness.ui.key(ui::Key::LeftCtrl, true);
    harness.ui.click(field);
    frames(2);
    harness.ui.key(ui::Key::LeftCtrl, false);
    harness.ui.key(ui::Key::A, true, {.ctrl = true});
    frames(1);
    harness.ui.key(ui::Key::A, false);
    harness.ui.type("150");
    harness.ui.tap(ui::Key::Enter);
    frames(4);
    const auto& levels = app.nodes_tab->widget;
    bool inverted = false;
    for (const auto slot : levels.indexes())
      if (const auto* kind = levels[slot].kind.get_if<engine::NodeKind::Levels>())
        inverted = kind->parameters.input_white == 150;
    ASSERT_TRUE(inverted) << "the typing missed the input white field";

    // The warning, however its lines wrap, is the language's text.
    std::string shown;
    for (const test::DrawnText& text : test::drawn_texts(harness.ui)) shown += text.text;
    EXPECT_NE(without_blanks(shown).find(without_blanks(warning)), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Input white"), std::string::npos);
  }
}

TEST(TranslatedNodeEditors, ABlendNodeOfTheActualCompositionIsTitledInTheLanguage) {
  for (const char* code : {"zh-CN", "ja", "ko"}) {
    SCOPED_TRACE(code);
    const json::Value language = language_file(code);
    const std::string title = translated_text(language, "Blend") + " \u00b7 " + translated_text(language, "Normal");
    ASSERT_NE(translated_text(language, "Blend"), "Blend");

    TranslatedTab tab(code);
    tab.run("layer.add", json::Value::object());
    tab.run("group.create", json::parse(R"({"members":[{"kind":"layer","id":2}],"name":"G"})").value());
    tab.frames(6);
    ASSERT_EQ(tab.app().nodes_tab->view, NodesView::actual_composition);
    // Zoomed in by the wheel until the nodes' text is drawn.
    tab.harness.ui.move_pointer(ImVec2(300, 400));
    tab.harness.ui.wheel(0, 6);
    tab.frames(4);
    std::vector<std::string> shown;
    for (const test::DrawnText& text : test::drawn_texts(tab.harness.ui)) shown.push_back(text.text);
    EXPECT_NE(std::find(shown.begin(), shown.end(), title), shown.end()) << testing::PrintToString(shown);
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "Blend \u00b7 Normal"), shown.end());
  }
}

}  // namespace
}  // namespace tavelu::desktop::nodes
