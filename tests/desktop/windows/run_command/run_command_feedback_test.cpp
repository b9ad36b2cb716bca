// What the Run Command window tells its user, read where it is drawn:
// "Incomplete JSON" beside a narrow JSON field and under one as wide as the
// form, the schema's fault about a value the text no longer holds left out
// while the text does not parse, the result of a run inside the window
// without resizing it, and the resolution form's lines about an imported
// PNG density; and a form gone stale by an edit made elsewhere.

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "../../app/app_fixture.h"
#include "application/session/executor.h"
#include "desktop/app/desktop_action.h"
#include "desktop/windows/run_command/run_command_form.h"
#include "reference_script.h"
#include "support/frame_text.h"

namespace tavelu::desktop {
namespace {

using test::DrawnText;

json::Value parsed(std::string_view text) { return json::parse(text).value(); }

bool any_starts_with(const std::vector<DrawnText>& texts, std::string_view start) {
  return std::any_of(texts.begin(), texts.end(), [&](const DrawnText& t) { return t.text.starts_with(start); });
}

// Selects the whole text of the field showing `shown` and types `text` in its place.
template <typename Frames>
::testing::AssertionResult retype(test::HeadlessUi& ui, Frames&& frames, const std::vector<DrawnText>& texts,
                                  const std::string& shown, const std::string& text) {
  const std::optional<DrawnText> field = test::find_drawn_text(texts, shown);
  if (!field) return ::testing::AssertionFailure() << "no field shows " << shown;
  ui.click(field->centre());
  frames(3);
  ui.key(ui::Key::A, true, ui::Modifiers{.ctrl = true});
  ui.key(ui::Key::A, false, ui::Modifiers{}, false, 1);
  frames(2);
  ui.type(text);
  frames(3);
  return ::testing::AssertionSuccess();
}

TEST(RunCommandFeedback, IncompleteJsonShowsWhereItCanBeReadAndTheStaleFaultGoes) {
  struct Case {
    const char* name;
    const char* schema;
    const char* arguments;
    const char* shown;       // the field's text at the start
    bool fault_at_start;     // the schema refuses the starting value
    const char* half_typed;
    bool beside;             // the note on the field's line, else under it
  };
  const Case cases[] = {
      {"an array property, under its row",
       R"({"type":"object","properties":{"points":{"type":"array","minItems":1}},"required":["points"]})",
       R"({"points": []})", "[]", true, R"([{"x": 10, "y")", false},
      {"an object property, under its row",
       R"({"type":"object","properties":{"options":{"type":"object"}},"required":["options"]})",
       R"({"options": {"a": 1}})", R"({"a":1})", false, R"({"a":)", false},
      {"the whole value of an array schema", R"({"type":"array","minItems":2})", "[1]", "[1]", true, "[1, 2", false},
      {"a property of another type, beside it",
       R"({"type":"object","properties":{"odd":{"type":"null"}},"required":["odd"]})", R"({"odd": null})", "null",
       true, "[5", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::HeadlessUi ui;
    RunCommandState state;
    state.schema = parsed(c.schema);
    state.arguments = parsed(c.arguments);
    const json::Value before = state.arguments;
    RunCommandOutputs outputs;
    std::vector<DrawnText> texts;
    const auto frames = [&](int count) {
      for (int i = 0; i < count; ++i)
        ui.frame([&](const ui::FrameInput&) {
          // The window as the frame opens it: 480 points wide.
          ImGui::SetNextWindowPos(ImVec2(20, 20));
          ImGui::SetNextWindowSize(ImVec2(480, 420));
          ImGui::Begin("Run");
          outputs = show_run_command_form(state, 0);
          ImGui::End();
        });
      texts = test::drawn_texts(ui);
    };
    frames(2);
    EXPECT_EQ(any_starts_with(texts, "invalid_arguments: "), c.fault_at_start);
    ASSERT_TRUE(retype(ui, frames, texts, c.shown, c.half_typed));
    const std::optional<DrawnText> note = test::find_drawn_text(texts, "Incomplete JSON");
    ASSERT_TRUE(note) << "the note is not where it can be read";
    EXPECT_GE(note->min.x, 20);
    EXPECT_LE(note->max.x, 500);
    const std::optional<DrawnText> field = test::find_drawn_text(texts, c.half_typed);
    ASSERT_TRUE(field);
    if (c.beside)
      EXPECT_NEAR(note->centre().y, field->centre().y, 4.0f);
    else
      EXPECT_GT(note->min.y, field->max.y);
    EXPECT_FALSE(any_starts_with(texts, "invalid_arguments: ")) << "a fault about the text before";
    EXPECT_TRUE(outputs.invalid);
    EXPECT_EQ(state.arguments, before);
    // The next frame, with nothing typed, still says so.
    frames(1);
    EXPECT_TRUE(test::find_drawn_text(texts, "Incomplete JSON"));
    EXPECT_TRUE(outputs.invalid);
  }
}

TEST(RunCommandFeedback, TheDensityLinesOfTheResolutionForm) {
  struct Case {
    const char* name;
    engine::StoredDensity density;
    bool resolution;
    const char* label;  // empty: no density lines
    bool unknown;
  };
  using Unit = engine::StoredDensity::Unit;
  const Case cases[] = {
      {"metric", {2835, 2835, Unit::kMeter}, true, "Imported PNG Density: 2835 \u00D7 2835 pixels per meter", false},
      {"no unit", {72, 72, Unit::kUnspecified}, true,
       "Imported PNG Density: 72 \u00D7 72 pixels per unspecified unit", true},
      {"a zero", {0, 2835, Unit::kMeter}, true, "Imported PNG Density: 0 \u00D7 2835 pixels per meter", true},
      {"another action", {2835, 2835, Unit::kMeter}, false, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::HeadlessUi ui;
    RunCommandState state;
    state.action = "canvas.resolution";
    state.schema = parsed(R"({"type":"object","properties":{"resolution_ppi":{"type":"integer"}}})");
    state.arguments = parsed(R"({"resolution_ppi": 72})");
    state.resolution_action = c.resolution;
    ui.frame([&](const ui::FrameInput&) {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(900, 400));
      ImGui::Begin("Run");
      show_run_command_form(state, 0, c.density);
      ImGui::End();
    });
    const std::vector<DrawnText> texts = test::drawn_texts(ui);
    const bool shown = *c.label != '\0';
    EXPECT_EQ(test::find_drawn_text(texts, shown ? c.label : "-").has_value(), shown);
    EXPECT_EQ(any_starts_with(texts, "Imported PNG Density"), shown);
    EXPECT_EQ(any_starts_with(texts, "Applying resolution replaces imported density with square metric pixels."), shown);
    EXPECT_EQ(test::find_drawn_text(texts, "Physical size is unknown for this PNG density.").has_value(), c.unknown);
  }
}

// The desktop App, reached as a user reaches it: the palette's shortcut,
// a query and Enter open the form; fields are clicked and typed into.
struct FormHarness {
  explicit FormHarness(std::string_view name) : harness(name) {}
  App& start() {
    App& app = harness.start();
    frames(2);
    return app;
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) harness.frame();
    texts = test::drawn_texts(harness.ui);
  }
  void open_from_palette(const std::string& query) {
    harness.ui.key(ui::Key::P, true, ui::Modifiers{.ctrl = true, .shift = true});
    harness.ui.key(ui::Key::P, false, ui::Modifiers{}, false, 1);
    frames(3);
    harness.ui.type(query);
    frames(2);
    harness.ui.tap(ui::Key::Enter);
    frames(4);
  }
  void click(const std::string& label) {
    const std::optional<DrawnText> found = test::find_drawn_text(texts, label);
    ASSERT_TRUE(found) << label;
    harness.ui.click(found->centre());
    frames(4);
  }
  AppHarness harness;
  std::vector<DrawnText> texts;
};

TEST(RunCommandFeedback, AStrokeRunsFromTheFormAndItsResultShowsWithoutResizing) {
  FormHarness form("run-command-stroke");
  App& app = form.start();
  form.open_from_palette("Execute a complete stroke");
  ASSERT_TRUE(app.actions.dialogs.run_command) << "the palette did not open the form";
  ASSERT_EQ(app.actions.dialogs.run_command->action, "canvas.stroke");
  EXPECT_TRUE(any_starts_with(form.texts, "invalid_arguments: args.points")) << "an empty points list is refused";

  const auto frames = [&](int count) { form.frames(count); };
  ASSERT_TRUE(retype(form.harness.ui, frames, form.texts, "[]", R"([{"x": 100, "y")"));
  EXPECT_TRUE(test::find_drawn_text(form.texts, "Incomplete JSON"));
  EXPECT_FALSE(any_starts_with(form.texts, "invalid_arguments: "));
  const std::uint64_t revision = app.session().revision;
  form.click("Run Command");
  EXPECT_EQ(app.session().revision, revision) << "a disabled Run ran";

  const std::string good = R"([{"x": 100, "y": 100}, {"x": 300, "y": 180}])";
  ASSERT_TRUE(retype(form.harness.ui, frames, form.texts, R"([{"x": 100, "y")", good));
  EXPECT_FALSE(test::find_drawn_text(form.texts, "Incomplete JSON"));
  EXPECT_FALSE(any_starts_with(form.texts, "invalid_arguments: "));
  form.click("Run Command");
  form.frames(3);
  EXPECT_GT(app.session().revision, revision);
  ASSERT_EQ(app.actions.dialogs.run_command->status, "{\n  \"points\": 2\n}");
  // Every line of the result, inside the window as it stands.
  const std::optional<DrawnText> run = test::find_drawn_text(form.texts, "Run Command");
  ASSERT_TRUE(run);
  const std::optional<DrawnText> points = test::find_drawn_text(form.texts, "\"points\": 2");
  ASSERT_TRUE(points) << "the result is cut away";
  std::size_t closing = 0;
  for (const DrawnText& text : form.texts)
    closing += text.text == "}" && text.min.y > points->max.y && text.min.x < points->min.x;
  EXPECT_EQ(closing, 1u) << "the result's last line is cut away";
  EXPECT_GT(points->min.y, run->max.y);
}

TEST(RunCommandFeedback, TheResolutionFormOfAnImportedPngShowsItsDensity) {
  FormHarness form("run-command-density");
  App& app = form.start();
  const std::filesystem::path picture = form.harness.folder / "dense.png";
  ASSERT_EQ(tavelu::testing::reference_json_lines("tests/bin/density_png.py " + picture.string() + " 40 30 2835 2835")
                .size(),
            1u);
  ASSERT_TRUE(run_desktop_action(app, "document.open", json::Value{{"path", picture.string()}}));
  form.frames(2);
  ASSERT_TRUE(app.session().document.document_info.png_density);
  form.open_from_palette("Set Document Resolution");
  ASSERT_TRUE(app.actions.dialogs.run_command);
  ASSERT_EQ(app.actions.dialogs.run_command->action, "canvas.resolution");
  EXPECT_TRUE(test::find_drawn_text(form.texts, "Imported PNG Density: 2835 \u00D7 2835 pixels per meter"));
  EXPECT_TRUE(any_starts_with(form.texts, "Applying resolution replaces imported density"));
  EXPECT_FALSE(any_starts_with(form.texts, "Physical size is unknown"));
}

// Another program edits the document while the form is open (run on the
// session as the action service runs a request): the form of an action that
// edits the document, whether it declares its pixel access or not, asks for
// a refresh before it runs; the form of one that only reads never does.
TEST(RunCommandFeedback, AnEditElsewhereStalesTheFormOfEveryActionThatEditsTheDocument) {
  const struct {
    const char* query;
    const char* action;
    bool stale;
  } cases[] = {
      {"Expand Selection", "selection.expand", true},  // declares nothing
      {"Offset Layer", "layer.translate", true},       // declares geometry
      {"Inspect Selection", "selection.read", false},
  };
  const std::string stale_text = "Document Changed; Refresh Revision Before Running";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    FormHarness form(std::string("run-command-stale-") + c.action);
    App& app = form.start();
    form.open_from_palette(c.query);
    ASSERT_TRUE(app.actions.dialogs.run_command) << "the palette did not open the form";
    ASSERT_EQ(app.actions.dialogs.run_command->action, c.action);
    EXPECT_FALSE(test::find_drawn_text(form.texts, stale_text));

    ASSERT_TRUE(application::execute_action(app.session(), Action{"layer.add", json::Value::object(), std::nullopt},
                                            false)
                    .ok());
    form.frames(2);
    EXPECT_EQ(test::find_drawn_text(form.texts, stale_text).has_value(), c.stale);
    if (!c.stale) continue;
    const std::uint64_t revision = app.session().revision;
    form.click("Run Command");
    EXPECT_EQ(app.session().revision, revision) << "a stale form ran";
    form.click("Refresh Revision");
    EXPECT_FALSE(test::find_drawn_text(form.texts, stale_text));
    EXPECT_EQ(app.actions.dialogs.run_command->captured_revision, revision);
  }
}

}  // namespace
}  // namespace tavelu::desktop
