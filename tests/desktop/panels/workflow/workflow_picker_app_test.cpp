// The node picker of the Workflow tab in a desktop App, through real
// frames: in Japanese a window command's node is listed, found and headed
// as the command palette names the action ("下にドッキング: ブラシ"), and the
// picker's search takes the keyboard as it opens, so that what is typed
// there reaches no shortcut of the canvas.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "application/session/session_event_log.h"
#include "desktop/app/app_fixture.h"
#include "desktop/app/desktop_action.h"
#include "desktop/app/language_files.h"
#include "desktop/panels/workflow/workflow_editor_state.h"
#include "support/frame_text.h"

namespace tavelu::desktop {
namespace {

std::optional<test::DrawnText> drawn(const test::HeadlessUi& ui, std::string_view text) {
  return test::find_drawn_text(test::drawn_texts(ui), text);
}

// The Workflow tab shown as its menu entry shows it, and its picker opened
// with a click on "Add Plugin Node".
void open_picker(AppHarness& harness, const json::Value& language) {
  App& app = *harness.app;
  harness.frames(2);
  ASSERT_TRUE(run_desktop_action(app, "workflow.open", json::Value::object())) << app.status_text;
  harness.frames(3);
  const std::optional<test::DrawnText> add = drawn(harness.ui, translated_text(language, "Add Plugin Node"));
  ASSERT_TRUE(add);
  harness.ui.click(add->centre());
  harness.frames(3);
  ASSERT_TRUE(drawn(harness.ui, translated_text(language, "Search Actions, State and Plugins\u2026")));
}

TEST(WorkflowPickerInApp, AWindowCommandIsNamedInTheInterfacesLanguage) {
  AppHarness harness("workflow-picker-names");
  harness.use_program_fonts();
  write_interface_language(harness.config, "ja");
  App& app = harness.start();
  const json::Value language = language_file("ja");
  open_picker(harness, language);
  if (HasFatalFailure()) return;

  // Found by its name as shown.
  const std::string shown = translated_text(language, "Dock Bottom") + ": " + translated_text(language, "Brush");
  ASSERT_NE(shown, "Dock Bottom: Brush");
  harness.ui.click(drawn(harness.ui, translated_text(language, "Search Actions, State and Plugins\u2026"))->centre());
  harness.frames(2);
  harness.ui.type(shown);
  harness.frames(3);
  ASSERT_TRUE(app.workflow_editor);
  EXPECT_EQ(app.workflow_editor->picker_filter, shown);
  const std::optional<test::DrawnText> entry = drawn(harness.ui, shown + " \u00B7 brush");
  ASSERT_TRUE(entry) << testing::PrintToString(test::drawn_texts(harness.ui).size());

  // Picked, its node is headed by the same name.
  harness.ui.click(entry->centre());
  harness.frames(4);
  ASSERT_EQ(app.workflow_editor->nodes.size(), 1u);
  EXPECT_TRUE(drawn(harness.ui, shown + " \u00B7 #0"));
  EXPECT_FALSE(drawn(harness.ui, "Dock Bottom: Brush \u00B7 #0"));
}

// What a user types as the menu opens: each key goes down, gives its
// character and comes up, a frame apart.
TEST(WorkflowPickerInApp, TheSearchTakesTheKeyboardAsThePickerOpens) {
  AppHarness harness("workflow-picker-keys");
  harness.use_program_fonts();
  App& app = harness.start();
  open_picker(harness, language_file("en"));
  if (HasFatalFailure()) return;
  const engine::ToolKind tool = app.session().tool_kind;
  const std::uint64_t mark = app.session().events.latest();
  const std::string typed = "layer.add";
  for (const char c : typed) {
    const ui::Key key = c == '.' ? ui::Key::Period : static_cast<ui::Key>(static_cast<int>(ui::Key::A) + (c - 'a'));
    harness.ui.key(key, true);
    harness.ui.type(std::string(1, c));
    harness.ui.key(key, false, {}, false, 1);
    harness.frames(2);
  }
  harness.frames(2);
  ASSERT_TRUE(app.workflow_editor);
  EXPECT_EQ(app.workflow_editor->picker_filter, typed);
  EXPECT_TRUE(drawn(harness.ui, "Add layer \u00B7 core"));
  // No shortcut ran: the tool is the same and no action was taken.
  EXPECT_EQ(app.session().tool_kind, tool);
  for (const application::SessionEvent& event : app.session().events.entries())
    if (event.sequence > mark)
      if (const auto* action = std::get_if<application::ActionEvent>(&event.payload)) ADD_FAILURE() << action->action;
}

}  // namespace
}  // namespace tavelu::desktop
