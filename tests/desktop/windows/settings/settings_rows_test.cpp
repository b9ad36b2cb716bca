// Every row of the settings catalog as a user reads it in the window: with
// default settings each shows the value in force (the painting rows the
// brush's own, as "brush.set" with no change answers it; the others what
// "Save Settings" writes to settings.json); from a settings file that
// changes every row, Reset on each brings that value back and nothing
// refuses it; a drag on a number field edits from the value shown; each
// edit of a session option reaches the session as one action and Escape
// puts each back with one more; the body leaves room below it and a
// separator follows the page list; and the window stays where it is
// anchored, within its bounds.

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../../app/app_fixture.h"
#include "application/session/executor.h"
#include "common/base64.h"
#include "desktop/actions/frame_state.h"
#include "desktop/windows/settings/settings_catalog.h"
#include "desktop/windows/settings/settings_draft.h"
#include "support/frame_text.h"

namespace tavelu::desktop {
namespace {

using test::DrawnText;

json::Value file_json(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return json::parse(text.str()).value();
}

// The labels the drop-downs show for the identifiers they store.
const std::map<std::string, std::map<std::string, std::string>> option_labels = {
    {"painting.texture", {{"none", "Smooth"}, {"paper", "Paper"}, {"canvas", "Weave"}, {"dots", "Dots"}}},
    {"painting.symmetry",
     {{"off", "Off"}, {"vertical", "Vertical Symmetry"}, {"horizontal", "Horizontal Symmetry"}, {"both", "Both Axes"}}},
    {"painting.tip_shape", {{"round", "Round"}, {"square", "Square"}}},
    {"painting.opacity_mode", {{"dab", "Build Up"}, {"stroke", "Per Stroke"}}},
    {"movement.target",
     {{"auto", "Auto: Selection or Layer"},
      {"layer", "Active Layer"},
      {"selection", "Selected Pixels"},
      {"selection_mask", "Selection Outline"}}},
    {"ui.theme", {{"graphite", "Graphite"}, {"light", "Light"}, {"warm", "Warm Gray"}}},
    {"ui.language", {{"en", "English"}}},
};

// What a row reads for a value: its first text, and for a check box
// whether it is ticked.
struct Shown {
  std::string text;
  std::optional<bool> ticked;
  bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& shown) {
  out << '"' << shown.text << '"';
  if (shown.ticked) out << (*shown.ticked ? " ticked" : " clear");
  return out;
}

Shown expected_shown(const SettingEntry& row, const json::Value& value) {
  if (row.range) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", value.get<double>());
    return Shown{text, std::nullopt};
  }
  if (value.is_boolean()) return Shown{"Enabled", value.get<bool>()};
  if (const auto options = option_labels.find(std::string(row.id)); options != option_labels.end())
    return Shown{options->second.at(value.get<std::string>()), std::nullopt};
  if (row.id == "painting.tip_bitmap")
    return Shown{value.get<std::string>().empty() ? "No sampled tip" : "Sampled tip loaded", std::nullopt};
  if (row.id == "painting.pressure_curve") return Shown{"Enabled", !value.empty()};
  // The accent colour's swatch, then its text.
  return Shown{value.get<std::string>(), std::nullopt};
}

struct SettingsRows {
  explicit SettingsRows(std::string_view name) : harness(name) {}

  App& start() {
    App& app = harness.start();
    harness.frames(2);
    // The Preferences shortcut, then the key let go.
    harness.ui.key(ui::Key::Comma, true, ui::Modifiers{.ctrl = true});
    harness.ui.key(ui::Key::Comma, false, ui::Modifiers{}, false, 1);
    frames(3);
    return app;
  }

  void frames(int count) {
    for (int i = 0; i < count; ++i)
      harness.ui.frame([&](const ui::FrameInput& input) {
        update(*harness.app, *harness.main, input);
        check_mark = ImGui::GetColorU32(ImGuiCol_CheckMark);
        separator = ImGui::GetColorU32(ImGuiCol_Separator);
      });
    texts = test::drawn_texts(harness.ui);
  }

  void click(ImVec2 at) {
    harness.ui.click(at);
    frames(3);
  }

  // A query typed into the search box in place of the one there.
  void search(const std::string& query) {
    std::optional<DrawnText> box;
    for (const DrawnText& text : texts)
      if (typed.empty() ? text.text.starts_with("Search settings:") : text.text == typed) {
        box = text;
        break;
      }
    ASSERT_TRUE(box) << "no search box showing " << typed;
    click(box->centre());
    if (!typed.empty()) {
      harness.ui.key(ui::Key::A, true, ui::Modifiers{.ctrl = true});
      harness.ui.key(ui::Key::A, false, ui::Modifiers{}, false, 1);
      frames(2);
    }
    harness.ui.type(query);
    frames(3);
    typed = query;
  }

  // The row's id label (the search box, drawn before the rows, may hold
  // the same text) and the line of its value below it.
  std::optional<DrawnText> id_label(std::string_view id) const {
    std::optional<DrawnText> last;
    for (const DrawnText& text : texts)
      if (text.text == id) last = text;
    return last;
  }
  std::string dump() const {
    std::string all;
    for (const DrawnText& text : texts)
      all += std::to_string(static_cast<int>(text.min.x)) + "," + std::to_string(static_cast<int>(text.min.y)) + " " +
             text.text + "\n";
    return all;
  }
  std::vector<DrawnText> value_line(const DrawnText& id) const {
    std::vector<DrawnText> line;
    const float height = id.max.y - id.min.y;
    for (const DrawnText& text : texts) {
      const float middle = text.centre().y;
      if (middle > id.max.y + 2 && middle < id.max.y + 2 * height + 14 && text.min.x >= id.min.x - 2)
        line.push_back(text);
    }
    std::sort(line.begin(), line.end(), [](const DrawnText& a, const DrawnText& b) { return a.min.x < b.min.x; });
    return line;
  }
  // What the row shows, and whether its line offers Reset.
  std::optional<std::pair<Shown, bool>> read_row(std::string_view id) const {
    const std::optional<DrawnText> label = id_label(id);
    if (!label) return std::nullopt;
    const std::vector<DrawnText> line = value_line(*label);
    if (line.empty()) return std::nullopt;
    Shown shown{line.front().text, std::nullopt};
    if (shown.text == "Enabled") {
      // The box sits left of its label.
      const DrawnText& box_label = line.front();
      const float side = box_label.max.y - box_label.min.y + 10;
      shown.ticked = test::drawn_colour_within(harness.ui, ImVec2(box_label.min.x - side - 8, box_label.min.y - 6),
                                               ImVec2(box_label.min.x, box_label.max.y + 6), check_mark);
    }
    bool reset = false;
    for (const DrawnText& text : line) reset |= text.text == "Reset";
    return std::pair{shown, reset};
  }
  std::optional<DrawnText> reset_of(std::string_view id) const {
    const std::optional<DrawnText> label = id_label(id);
    if (!label) return std::nullopt;
    for (const DrawnText& text : value_line(*label))
      if (text.text == "Reset") return text;
    return std::nullopt;
  }

  // A number field dragged `dx` points in one move.
  void drag_number(std::string_view id, float dx) {
    const std::optional<DrawnText> label = id_label(id);
    ASSERT_TRUE(label) << id << " is not shown\n" << dump();
    const std::vector<DrawnText> line = value_line(*label);
    ASSERT_FALSE(line.empty());
    const ImVec2 at = line.front().centre();
    harness.ui.move_pointer(at);
    harness.ui.press();
    frames(1);
    harness.ui.move_pointer(ImVec2(at.x + dx, at.y));
    frames(1);
    harness.ui.release();
    frames(3);
  }

  // What reached the session's options and brush since `mark`: the
  // "ui.dispatch" of selection and movement options and every "brush.set".
  std::vector<application::ActionEvent> option_changes(std::uint64_t mark) const {
    std::vector<application::ActionEvent> changes;
    for (const application::SessionEvent& event : harness.app->session().events.entries()) {
      const auto* action = std::get_if<application::ActionEvent>(&event.payload);
      if (event.sequence <= mark || action == nullptr) continue;
      const bool options = action->action == "ui.dispatch" &&
                           (action->args["id"] == "movement.options" || action->args["id"] == "selection.options");
      if (options || action->action == "brush.set") changes.push_back(*action);
    }
    return changes;
  }

  json::Value brush() {
    auto answer = application::execute_action(harness.app->session(), Action{"brush.set", json::Value::object(), {}}, false);
    EXPECT_TRUE(answer.ok());
    return answer.ok() ? (*answer)["result"] : json::Value();
  }

  AppHarness harness;
  std::vector<DrawnText> texts;
  ImU32 check_mark = 0;
  ImU32 separator = 0;
  std::string typed;
};

json::Value value_at(const json::Value& root, std::string_view path) { return value_at_path(root, path); }

// What each row holds in force: the painting rows the brush's, the rest the file's.
json::Value value_in_force(const SettingEntry& row, const json::Value& brush, const json::Value& file) {
  constexpr std::string_view painting = "painting.";
  if (row.id.starts_with(painting)) return value_at(brush, row.id.substr(painting.size()));
  return value_at(file, row.id);
}

TEST(SettingsRows, EveryRowShowsTheValueInForceWithDefaultSettings) {
  SettingsRows rows("settings-rows-defaults");
  App& app = rows.start();
  ASSERT_TRUE(app.settings_window.open);
  const std::optional<DrawnText> save = test::find_drawn_text(rows.texts, "Save Settings");
  ASSERT_TRUE(save);
  rows.click(save->centre());
  ASSERT_EQ(app.settings_window.status, "Saved to settings.json");
  const json::Value file = file_json(app.settings.path);
  const json::Value brush = rows.brush();

  for (const SettingEntry& row : setting_entries()) {
    SCOPED_TRACE(std::string(row.id));
    const json::Value expected = value_in_force(row, brush, file);
    ASSERT_FALSE(expected.is_null()) << "nothing in force to compare with";
    rows.search(std::string(row.id));
    const auto read = rows.read_row(row.id);
    ASSERT_TRUE(read) << "the row is not shown\n" << rows.dump();
    EXPECT_EQ(read->first, expected_shown(row, expected)) << expected;
    EXPECT_FALSE(read->second) << "a default row offers Reset";
  }
  EXPECT_FALSE(test::find_drawn_text(rows.texts, "Invalid Setting Value"));
}

// A value for every row but the language (its face is not in the test's
// font) that differs from the default.
const char* const changed_settings = R"({
  "ui": {"theme": "light", "accent": "#123456", "window_blur": false, "surface_opacity": 0.8,
         "font_size": 14, "small_font_size": 11, "item_spacing": 6, "section_spacing": 16,
         "panel_padding": 10, "outer_padding": 8, "control_height": 30, "title_height": 44,
         "toolbar_height": 40, "tab_height": 34, "corner_radius": 3, "icon_size": 20,
         "toolbox_width": 400, "toolbox_height": 120, "right_panel_width": 300, "canvas_margin": 30,
         "eyedropper_preview": false, "remember_brush_eraser": false},
  "movement": {"target": "layer", "step": 3, "large_step": 20},
  "selection": {"tolerance": 50, "contiguous": false, "sample_merged": true},
  "painting": {"flow": 0.5, "opacity_mode": "stroke", "stabilizer": 0.6, "pressure_size": false,
               "pressure_opacity": true, "pressure_gamma": 2, "pressure_curve": [10, 40, 70],
               "minimum_radius": 0.2, "spacing": 0.2, "minimum_opacity": 0.1, "tip_shape": "square",
               "tip_roundness": 0.5, "tip_angle": 30, "tip_bitmap": "@TIP@", "texture": "paper",
               "texture_scale": 3, "texture_depth": 0.5, "adaptive_stabilizer": true,
               "variation": {"size": 0.2, "opacity": 0.3, "angle": 40, "scatter": 0.5, "color": 0.1, "seed": 7},
               "symmetry": "vertical", "symmetry_x": 0.25, "symmetry_y": 0.75}
})";

TEST(SettingsRows, ResetOnEveryChangedRowBringsTheDefaultBack) {
  SettingsRows rows("settings-rows-reset");
  std::string text = changed_settings;
  const std::vector<std::uint8_t> tip(4096, 0x80);
  text.replace(text.find("@TIP@"), 5, encode_base64(tip));
  std::filesystem::create_directories(rows.harness.config);
  std::ofstream(rows.harness.config / "settings.json") << text;
  App& app = rows.start();
  ASSERT_TRUE(app.settings_window.open);
  ASSERT_EQ(app.settings.ui.theme, "light") << "the changed file did not load: " << app.status_text;

  for (const SettingEntry& row : setting_entries()) {
    if (row.id == "ui.language") continue;
    SCOPED_TRACE(std::string(row.id));
    rows.search(std::string(row.id));
    const std::optional<DrawnText> reset = rows.reset_of(row.id);
    ASSERT_TRUE(reset) << "a changed row offers no Reset\n" << rows.dump();
    rows.click(reset->centre());
    rows.frames(2);
    const auto read = rows.read_row(row.id);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->second) << "still modified after Reset";
    EXPECT_FALSE(test::find_drawn_text(rows.texts, "Invalid Setting Value"));
  }
  // Every row back at the default: the brush is the default brush.
  const json::Value brush = rows.brush();
  const configuration::Settings defaults = configuration::default_settings(app.settings.path);
  EXPECT_EQ(app.settings.painting, defaults.painting);
  EXPECT_EQ(app.settings.movement, defaults.movement);
  EXPECT_EQ(app.settings.selection, defaults.selection);
  EXPECT_EQ(brush["tip_roundness"], json::Value(1.0));
  EXPECT_EQ(brush["tip_angle"], json::Value(0.0));
  EXPECT_EQ(brush["tip_bitmap"], json::Value(""));
}

TEST(SettingsRows, ADragOnTipAngleMovesFromZeroAndResetTakesItBack) {
  SettingsRows rows("settings-rows-drag");
  App& app = rows.start();
  rows.search("painting.tip_angle");
  const std::optional<DrawnText> label = rows.id_label("painting.tip_angle");
  ASSERT_TRUE(label);
  const std::vector<DrawnText> line = rows.value_line(*label);
  ASSERT_FALSE(line.empty());
  ASSERT_EQ(line.front().text, "0");
  // Five points to the right in one move, at a degree per point.
  const ImVec2 at = line.front().centre();
  rows.harness.ui.move_pointer(at);
  rows.harness.ui.press();
  rows.frames(1);
  rows.harness.ui.move_pointer(ImVec2(at.x + 5, at.y));
  rows.frames(1);
  rows.harness.ui.release();
  rows.frames(3);
  auto read = rows.read_row("painting.tip_angle");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->first.text, "5");
  EXPECT_TRUE(read->second);
  EXPECT_EQ(rows.brush()["tip_angle"], json::Value(5.0));

  const std::optional<DrawnText> reset = rows.reset_of("painting.tip_angle");
  ASSERT_TRUE(reset);
  rows.click(reset->centre());
  read = rows.read_row("painting.tip_angle");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->first.text, "0");
  EXPECT_FALSE(read->second);
  EXPECT_FALSE(test::find_drawn_text(rows.texts, "Invalid Setting Value"));
  EXPECT_EQ(rows.brush()["tip_angle"], json::Value(0.0));
  EXPECT_EQ(app.settings_window.status, "");
}

TEST(SettingsRows, EachSessionEditReachesTheSessionOnceAndEscapeRevertsEachOnce) {
  SettingsRows rows("settings-rows-session");
  App& app = rows.start();
  const configuration::Settings defaults = configuration::default_settings(app.settings.path);
  const std::uint64_t opened = app.session().events.latest();
  // Five points right: one step a point, or a hundredth a point below 4.
  const struct {
    const char* row;
    const char* action;  // none: nothing reaches the session
    const char* member;  // of the sent value, with what it becomes
    double sent;
  } edits[] = {
      {"ui.corner_radius", nullptr, nullptr, 0},
      {"movement.step", "ui.dispatch", "step", defaults.movement.step + 5.0},
      {"painting.minimum_radius", "brush.set", "minimum_radius", defaults.painting.fields.minimum_radius + 0.05},
  };
  for (const auto& edit : edits) {
    SCOPED_TRACE(edit.row);
    rows.search(edit.row);
    const std::uint64_t mark = app.session().events.latest();
    rows.drag_number(edit.row, 5);
    const auto read = rows.read_row(edit.row);
    ASSERT_TRUE(read && read->second) << "the drag changed nothing";
    const std::vector<application::ActionEvent> sent = rows.option_changes(mark);
    if (edit.action == nullptr) {
      EXPECT_TRUE(sent.empty()) << sent.front().action;
      continue;
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].action, edit.action);
    EXPECT_TRUE(sent[0].success) << sent[0].error.value_or("");
    const json::Value& value = sent[0].action == "ui.dispatch" ? sent[0].args["value"] : sent[0].args;
    if (sent[0].action == "ui.dispatch") {
      EXPECT_EQ(sent[0].args["id"], "movement.options");
    }
    EXPECT_NEAR(value[edit.member].get<double>(), edit.sent, 1e-6);
  }
  EXPECT_EQ(movement_in_force(app.session()).step, defaults.movement.step + 5);
  EXPECT_NEAR(app.session().parameters.minimum_radius, defaults.painting.fields.minimum_radius + 0.05, 1e-6);

  // Escape puts the movement options and the brush back, one action each.
  const std::uint64_t mark = app.session().events.latest();
  rows.harness.ui.tap(ui::Key::Escape);
  rows.frames(3);
  ASSERT_FALSE(app.settings_window.open);
  const std::vector<application::ActionEvent> reverted = rows.option_changes(mark);
  ASSERT_EQ(reverted.size(), 2u);
  EXPECT_EQ(reverted[0].action, "ui.dispatch");
  EXPECT_EQ(reverted[0].args["id"], "movement.options");
  EXPECT_EQ(reverted[0].args["value"]["step"], defaults.movement.step);
  EXPECT_EQ(reverted[1].action, "brush.set");
  EXPECT_NEAR(reverted[1].args["minimum_radius"].get<double>(), defaults.painting.fields.minimum_radius, 1e-6);
  EXPECT_EQ(movement_in_force(app.session()).step, defaults.movement.step);
  EXPECT_EQ(app.session().parameters.minimum_radius, defaults.painting.fields.minimum_radius);
  EXPECT_EQ(app.settings.ui.corner_radius, defaults.ui.corner_radius);
  // Nothing but those reached the session while the window was open.
  EXPECT_EQ(rows.option_changes(opened).size(), 4u);
}

TEST(SettingsRows, TheBodyLeavesRoomBelowItAndASeparatorFollowsThePageList) {
  SettingsRows rows("settings-rows-layout");
  rows.start();
  ImGui::SetCurrentContext(rows.harness.ui.context());
  const ImGuiWindow* window = ImGui::FindWindowByName("Settings###settings");
  ASSERT_NE(window, nullptr);
  const auto child = [&](std::string_view name) -> const ImGuiWindow* {
    for (const ImGuiWindow* shown : GImGui->Windows)
      if (shown->ParentWindow == window && std::string_view(shown->Name).find(name) != std::string_view::npos)
        return shown;
    return nullptr;
  };
  const ImGuiWindow* pages = child("##settings-pages");
  const ImGuiWindow* catalog = child("##settings-catalog");
  ASSERT_TRUE(pages != nullptr && catalog != nullptr);
  // Between the body and the bottom of the window's contents, no more than
  // what follows it: the spacing, the separator and its spacing, and the
  // footer's one line of buttons (no status line).
  const float contents_bottom = window->Pos.y + window->Size.y - window->WindowPadding.y;
  const ImGuiStyle& style = rows.harness.ui.context()->Style;
  const float below = 2 * style.ItemSpacing.y + 1 + (style.FramePadding.y * 2 + GImGui->FontSize);
  // (A child's height is a whole number of points.)
  EXPECT_NEAR(catalog->Pos.y + catalog->Size.y, contents_bottom - below, 1.0f);
  EXPECT_EQ(pages->Size.y, catalog->Size.y);
  // The page list 168 points wide, 6 points, a separator, 6 points.
  EXPECT_EQ(pages->Size.x, 168);
  EXPECT_NEAR(catalog->Pos.x, pages->Pos.x + 168 + 12, 0.01f);
  // Its line runs the body's height: a vertex in the gap at either end.
  for (const float end : {catalog->Pos.y, catalog->Pos.y + catalog->Size.y})
    EXPECT_TRUE(test::drawn_colour_within(rows.harness.ui, ImVec2(pages->Pos.x + 170, end - 3),
                                          ImVec2(pages->Pos.x + 178, end + 3), rows.separator))
        << "no separator between the page list and the catalog at " << end;
}

TEST(SettingsRows, TheWindowStaysAnchoredWithinItsBounds) {
  SettingsRows rows("settings-rows-bounds");
  rows.start();
  const auto window = [&] {
    ImGui::SetCurrentContext(rows.harness.ui.context());
    return ImGui::FindWindowByName("Settings###settings");
  };
  ASSERT_NE(window(), nullptr);
  const ImVec2 opened_at = window()->Pos;
  const ImVec2 opened_size = window()->Size;
  // 1360 × 920 less 48 × 64, under the 1040 × 760 bound.
  EXPECT_EQ(opened_size.x, 1040);
  EXPECT_EQ(opened_size.y, 760);
  const auto drag = [&](ImVec2 from, ImVec2 by) {
    rows.harness.ui.move_pointer(from);
    rows.frames(1);
    rows.harness.ui.press();
    rows.frames(1);
    for (float step = 1; step <= 4; ++step) {
      rows.harness.ui.move_pointer(ImVec2(from.x + by.x * step / 4, from.y + by.y * step / 4));
      rows.frames(1);
    }
    rows.harness.ui.release();
    rows.frames(2);
  };
  // The title bar does not move it.
  const std::optional<DrawnText> title = test::find_drawn_text(rows.texts, "Settings");
  ASSERT_TRUE(title);
  drag(ImVec2(title->max.x + 40, title->centre().y), ImVec2(-300, 200));
  EXPECT_EQ(window()->Pos.x, opened_at.x);
  EXPECT_EQ(window()->Pos.y, opened_at.y);
  // The corner shrinks it no smaller than 300 × 260 and grows it no
  // larger than it opened.
  const auto corner = [&] { return ImVec2(window()->Pos.x + window()->Size.x - 3, window()->Pos.y + window()->Size.y - 3); };
  drag(corner(), ImVec2(-1200, -900));
  EXPECT_EQ(window()->Size.x, 300);
  EXPECT_EQ(window()->Size.y, 260);
  drag(corner(), ImVec2(1000, 700));
  EXPECT_EQ(window()->Size.x, 1040);
  EXPECT_EQ(window()->Size.y, 760);
  // Still centred on the work area.
  const ImGuiViewport* work = ImGui::GetMainViewport();
  EXPECT_NEAR(window()->Pos.x + window()->Size.x / 2, work->WorkPos.x + work->WorkSize.x / 2, 1.0f);
  EXPECT_NEAR(window()->Pos.y + window()->Size.y / 2, work->WorkPos.y + work->WorkSize.y / 2, 1.0f);
}

}  // namespace
}  // namespace tavelu::desktop
