// A plan that refuses what a canvas dialog's fields hold shows its message
// in the dialog's error colour, in the interface's language: typed as a user
// types them (Ctrl+click on a number field, the text replaced, Enter), in
// Japanese, with the program's fonts. The expected texts come from the
// language file itself.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../app/app_fixture.h"
#include "../../app/language_files.h"
#include "desktop/app/desktop_action.h"
#include "support/frame_text.h"

namespace tavelu::desktop {
namespace {

// The key's translation, with each "{}" taking the next value.
std::string translated(const json::Value& catalog, const std::string& key, const std::vector<std::string>& values) {
  if (!catalog.contains(key)) return "(no translation of \"" + key + "\")";
  std::string text = catalog[key].get<std::string>();
  for (const std::string& value : values) {
    const std::size_t slot = text.find("{}");
    if (slot == std::string::npos) break;
    text.replace(slot, 2, value);
  }
  return text;
}

// What the last frame drew in the dialog error colour, lines joined.
std::string error_lines(const test::HeadlessUi& ui) {
  std::string joined;
  for (const test::DrawnText& text : test::drawn_texts(ui))
    if (text.colour == IM_COL32(255, 128, 128, 255)) joined += text.text;
  return joined;
}

std::string without_blanks(std::string text) {
  std::erase(text, ' ');
  return text;
}

TEST(CanvasDialogPlanRefusals, ShowInTheInterfacesLanguage) {
  const json::Value ja = language_file("ja");
  const std::string steps = "{} ({} steps completed; sequential actions do not roll back previous steps)";
  const struct Case {
    const char* name;
    ui::Key key;
    ui::Modifiers modifiers;
    const char* field;  // the number field's text before the edit
    const char* typed;
    std::string expected;
  } cases[] = {
      // Height 4096 on 1200 × 900 with the lock on: width 5461.
      {"Image Size", ui::Key::I, ui::Modifiers{.ctrl = true, .alt = true}, "900 px", "4096",
       translated(ja, steps, {translated(ja, "Derived image dimensions must be between 1 and 4096 pixels", {}), "0"})},
      {"New Canvas", ui::Key::N, ui::Modifiers{.ctrl = true}, "1200 px", "100.5",
       translated(ja, "Pixel dimensions must be integers", {})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppHarness harness("plan-refusals");
    harness.use_program_fonts();
    App& app = harness.start();
    ASSERT_TRUE(run_desktop_action(app, "canvas.new", json::Value{{"width", 1200}, {"height", 900}}));
    app.settings.ui.language = configuration::Language::ja;
    harness.frames(4);
    harness.ui.tap(c.key, c.modifiers);
    harness.frames(4);
    std::optional<test::DrawnText> field;
    for (int i = 0; i < 10 && !(field = test::find_drawn_text(test::drawn_texts(harness.ui), c.field)); ++i)
      harness.frame();
    ASSERT_TRUE(field.has_value()) << "no field showing " << c.field;
    harness.ui.key(ui::Key::LeftCtrl, true);
    harness.ui.click(field->centre());
    harness.ui.key(ui::Key::LeftCtrl, false, ui::Modifiers{}, false, 2);
    harness.frames(4);
    harness.ui.key(ui::Key::A, true, ui::Modifiers{.ctrl = true});
    harness.ui.key(ui::Key::A, false, ui::Modifiers{}, false, 1);
    harness.frames(2);
    harness.ui.type(c.typed);
    harness.frames(2);
    harness.ui.tap(ui::Key::Enter);
    harness.frames(4);
    EXPECT_EQ(without_blanks(error_lines(harness.ui)), without_blanks(c.expected));
  }
}

}  // namespace
}  // namespace tavelu::desktop
