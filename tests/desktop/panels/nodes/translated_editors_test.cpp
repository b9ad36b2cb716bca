// The levels filter of the Nodes tab in a translated interface, in the
// program's fonts: once the user types an input white below the input
// black, the warning under the fields is the language file's text.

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

TEST(TranslatedNodeEditors, TheLevelsWarningIsTheLanguagesText) {
  for (const char* code : {"zh-CN", "ja", "ko"}) {
    SCOPED_TRACE(code);
    const json::Value language = language_file(code);
    const std::string warning = translated_text(language, "Input white must exceed input black.");
    ASSERT_NE(warning, "Input white must exceed input black.");

    AppHarness harness("nodes-levels-translated");
    harness.use_program_fonts();
    write_interface_language(harness.config, code);
    App& app = harness.start();
    // A layer, a levels filter with input black 200 and white 201, the output.
    const json::Value graph = json::parse(R"({"graph":{"enabled":true,"linked":true,"nodes":[
        {"id":0,"kind":"layer","index":0,"node_type":"compositing.layer","position":[0,0]},
        {"id":2,"kind":"levels","node_type":"compositing.levels","position":[260,0],"parameters":{
          "input_black":200,"input_white":201,"gamma":1.0,"output_black":0,"output_white":255}},
        {"id":1,"kind":"output","node_type":"compositing.output","position":[520,0]}],
      "edges":[{"from":0,"to":2,"input":0},{"from":2,"to":1,"input":0}]}})")
                                  .value();
    ASSERT_TRUE(application::execute_action(app.session(), Action{"graph.set", graph, std::nullopt}, true).ok());

    // The Nodes tab over the whole window, fonts built between frames.
    const test::HeadlessUi::Body body = [&](const ui::FrameInput& input) {
      app.frame.input = &input;
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(1360, 920));
      ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
      show_nodes_tab(app, nullptr);
      ImGui::End();
      app.frame.input = nullptr;
    };
    const auto frames = [&](int count) {
      for (int i = 0; i < count; ++i) {
        for (const auto& edit : harness.windows.take_font_edits()) {
          if (edit.whole)
            harness.ui.edit_fonts(edit.whole);
          else
            harness.ui.patch_fonts(edit.patch);
        }
        harness.ui.frame(body);
        if (app.frame.fonts.baker) (void)app.frame.fonts.baker->wait_until_idle(std::chrono::seconds(30));
      }
    };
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

}  // namespace
}  // namespace tavelu::desktop::nodes
