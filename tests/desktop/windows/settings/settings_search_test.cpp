// Finding settings: words, case, "@modified", Unicode white space, other
// languages, the "Modified Only" box, and the controls' decisions.

#include <gtest/gtest.h>

#include <string>

#include "desktop/windows/settings/setting_editor.h"
#include "desktop/windows/settings/settings_catalog.h"
#include "desktop/windows/settings/settings_search.h"

namespace tavelu::desktop {
namespace {

// Checks the decisions behind the settings controls through direct function calls, with no window
// opened: matching a query against a row, rewriting the query for a check box, and turning stored
// JSON values into what an editor shows or stores. Most tests run a table of cases in a loop and
// attach the input to a failure. Catalog rows are fetched by id through entry, which scans the
// list and throws on an unknown id, so a renamed row fails the test that names it.
const SettingEntry& entry(std::string_view id) {
  for (const SettingEntry& e : setting_entries())
    if (e.id == id) return e;
  throw std::runtime_error("no row");
}

TEST(SettingsSearch, QueriesAgainstOneRow) {
  const std::string font = setting_search_text(entry("ui.font_size"));
  struct Case {
    const char* query;
    // Handed to the matcher as given; the matcher does not work out from the row whether it was
    // changed.
    bool modified;
    bool matches;
  };
  // Each word must be found somewhere in the row's text, in any order and any case: "size font"
  // matches, while "font weave" fails on its second word. A query without words matches.
  // "@modified" is not looked up in the text but asks for the flag, so the same query fails with
  // false and passes with true.
  const Case cases[] = {
      {"", false, true},
      {"   ", false, true},
      {"FONT", false, true},
      {"font size", false, true},
      {"size font", false, true},
      {"font weave", false, false},
      {"@modified", false, false},
      {"@modified", true, true},
      {"@Modified font", true, true},
      {"font @modified", false, false},
      {"ui.font_size", false, true},
      {"间距", false, true},
      {"appearance", false, true},
      // U+3000 is white space; U+001C is not.
      {"font\u3000size", false, true},
      {"font\x1csize", false, false},
      // No-break space and the en quad split too.
      {"font\u00a0size\u2000ui.font", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(settings_query_matches(c.query, font, c.modified), c.matches);
  }
}

TEST(SettingsSearch, EveryRowHasAnIdTitleAndPage) {
  // The counts here and below are exact, so adding or removing a row means updating them. ASSERT
  // ends the test at once when the total is off.
  ASSERT_EQ(setting_entries().size(), 56u);
  std::size_t ranged = 0;
  for (const SettingEntry& e : setting_entries()) {
    EXPECT_GE(e.section, 1);
    EXPECT_LE(e.section, 3);
    // Typing a row's own id must find that row, even when its value is unchanged.
    EXPECT_TRUE(settings_query_matches(std::string(e.id), setting_search_text(e), false)) << e.id;
    if (e.range) ++ranged;
  }
  // The other 18 rows have no range, so code that dereferences range must know its row has one.
  EXPECT_EQ(ranged, 38u);
  EXPECT_EQ(entry("movement.step").keywords, entry("ui.font_size").keywords);
}

TEST(SettingsSearch, ModifiedOnlyRewritesTheQuery) {
  struct Case {
    const char* query;
    bool ticked_before;
    bool tick;
    const char* after;
  };
  // Ticking appends " @modified" without trimming or looking for an existing word, hence the
  // leading space for an empty query. Unticking removes the word and joins the rest with single
  // spaces. The box recognises the lower-case spelling: "@Modified" reads as unticked and gains a
  // second word, although the matcher accepts both spellings.
  const Case cases[] = {
      {"brush", false, true, "brush @modified"},
      {"", false, true, " @modified"},
      {"brush   @modified    size", true, false, "brush size"},
      {"@Modified", false, true, "@Modified @modified"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(modified_only_ticked(c.query), c.ticked_before);
    EXPECT_EQ(query_with_modified_only(c.query, c.tick), c.after);
  }
}

TEST(SettingEditors, NumbersKeepTheirKind) {
  // The stored value decides the kind of the result. For an unsigned one the fraction is cut off,
  // not rounded: 12.7 gives 12.
  EXPECT_EQ(ranged_setting_value(json::Value(std::uint64_t{12}), 12.7), json::Value(std::uint64_t{12}));
  EXPECT_TRUE(ranged_setting_value(json::Value(std::uint64_t{12}), 12.7).is_number_unsigned());
  // Out-of-range input is clamped to the ends of the type, -4 to 0 and 1e30 to the maximum. A
  // plain cast of such a double to an unsigned integer would be undefined behaviour.
  EXPECT_EQ(ranged_setting_value(json::Value(std::uint64_t{3}), -4), json::Value(std::uint64_t{0}));
  EXPECT_EQ(ranged_setting_value(json::Value(std::uint64_t{3}), 1e30),
            json::Value(std::numeric_limits<std::uint64_t>::max()));
  const json::Value flow = ranged_setting_value(json::Value(0.5), 0.75);
  EXPECT_TRUE(flow.is_number_float());
  EXPECT_EQ(flow, json::Value(0.75));
  // JSON has no infinity, so the result is null in place of a number.
  EXPECT_TRUE(ranged_setting_value(json::Value(0.5), std::numeric_limits<double>::infinity()).is_null());
  // The rate depends on the range alone. The comparison is exact, so the literal needs its f: 0.01
  // as a double is a different number.
  EXPECT_EQ(setting_drag_rate(*entry("painting.pressure_gamma").range), 0.01f);
  EXPECT_EQ(setting_drag_rate(*entry("ui.surface_opacity").range), 0.01f);
  EXPECT_EQ(setting_drag_rate(*entry("painting.texture_scale").range), 1.0f);
  EXPECT_EQ(setting_drag_rate(*entry("movement.step").range), 1.0f);
}

TEST(SettingEditors, ChoicesAndTheirFaces) {
  const struct {
    const char* id;
    json::Value value;
    const char* label;
    const char* stored;
  } cases[] = {
      {"painting.texture", "canvas", "Weave", "canvas"},
      {"painting.texture", "weave", "Smooth", "none"},
      {"painting.texture", json::Value{{"dots", nullptr}}, "Dots", "dots"},
      {"movement.target", 7, "Auto: Selection or Layer", "auto"},
      {"painting.symmetry", "both", "Both Axes", "both"},
      {"painting.opacity_mode", "stroke", "Per Stroke", "stroke"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const auto options = setting_options(c.id);
    const std::size_t index = setting_option_index(c.id, c.value);
    // Guards the indexing below; a failed EXPECT would carry on and read past the end.
    ASSERT_LT(index, options.size());
    EXPECT_STREQ(options[index].label, c.label);
    EXPECT_EQ(options[index].identifier, c.stored);
  }
  EXPECT_STREQ(theme_face("warm"), "Warm Gray");
  // Theme names are case-sensitive, and an unknown one shows the fallback face.
  EXPECT_STREQ(theme_face("Warm"), "Graphite");
  EXPECT_STREQ(theme_face("light"), "Light");
  // An unknown language code is kept as stored although its face reads "English"; null becomes
  // "en".
  EXPECT_EQ(language_code_of(json::Value("fr")), "fr");
  EXPECT_STREQ(language_face("fr"), "English");
  EXPECT_EQ(language_code_of(json::Value(nullptr)), "en");
  EXPECT_STREQ(language_face("zh-CN"), "简体中文");
  EXPECT_EQ(accent_text(255, 0, 0), "#FF0000");
  EXPECT_EQ(accent_text(0xB8, 0xA2, 0xE4), "#B8A2E4");
}

TEST(SettingEditors, PressureCurve) {
  const struct {
    double gamma;
    std::array<std::uint8_t, 3> points;
  } gammas[] = {{1, {25, 50, 75}}, {2, {6, 25, 56}}, {0.5, {50, 71, 87}}};
  for (const auto& c : gammas) EXPECT_EQ(pressure_points_for_gamma(c.gamma), c.points) << c.gamma;
  const struct {
    const char* value;
    bool on;
  } curves[] = {{"[]", false}, {"[25, 50, 75]", true}, {"[80, 50, 90]", false}, {"[0, 0, 101]", false},
                {"[1, 2]", false}, {"\"x\"", false}, {"[10, 10, 10]", true}};
  for (const auto& c : curves)
    EXPECT_EQ(read_custom_pressure_curve(json::parse(c.value).value()).has_value(), c.on) << c.value;
}


TEST(SettingEditors, WindowBlurNoteOnlyWhenTheSystemRefusesTransparency) {
  const auto status = [](const char* reason) {
    return std::optional<json::Value>(json::Value{{"root_material", {{"reason", reason}}}});
  };
  const struct {
    bool blur;
    std::optional<json::Value> status;
    bool note;
  } cases[] = {
      {true, status("system_transparency_disabled"), true},
      {false, status("system_transparency_disabled"), false},
      {true, status("native_backdrop_unavailable"), false},
      {true, std::optional<json::Value>(json::Value{{"root_material", nullptr}}), false},
      {true, std::nullopt, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(window_blur_blocked(c.blur, c.status), c.note) << c.blur << ' ' << (c.status ? json::to_text(*c.status).value() : "none");
}

}  // namespace
}  // namespace tavelu::desktop
