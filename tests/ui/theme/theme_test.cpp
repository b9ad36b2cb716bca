/*
 * Pins down the colours and measures of the UI themes, from a theme name and accent text through
 * the palette to a style and at last an ImGuiStyle. Expected values are written out as literals
 * rather than computed with the code under test, so a changed mixing weight or rounding step shows
 * up here. The later tests build on the earlier stages: a style is made from a palette and
 * metrics, and the ImGui style from that style alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ui/theme/palette.h"
#include "ui/theme/theme_style.h"

namespace tavelu::ui {
namespace {

// Expected colours worked out apart in NumPy single precision.
struct ThemeCase {
  const char* theme;
  // Written as 0xRRGGBB and compared through rgb(); the shadow is an Rgba8 instead because it
  // carries its own alpha.
  std::uint32_t background, panel, border, text, accent_text, panel_alt, highlight, backdrop;
  bool dark;
  Rgba8 shadow;
};

TEST(ThemePalette, ColumnsAndDerivedColoursWithTheDefaultAccent) {
  const ThemeCase cases[] = {
      {"graphite", 0x18171D, 0x24222B, 0x3A3644, 0xF1EDF6, 0xC1ADE7, 0x1F1D25, 0xF2B49C, 0x131217, true, {0, 0, 0, 110}},
      {"light", 0xE8E4EE, 0xFCFBFE, 0xE2DCEA, 0x2E2738, 0x7E6E9C, 0xF3F1F8, 0xF0A98F, 0xDEDAE6, false, {7, 5, 9, 30}},
      {"warm", 0xEBE3DA, 0xFDF9F4, 0xE8DDD0, 0x43362F, 0x877598, 0xF7F0E9, 0xE59A7E, 0xE1D7CB, false, {7, 5, 9, 30}},
  };
  for (const ThemeCase& c : cases) {
    SCOPED_TRACE(c.theme);
    const ThemePalette p = theme_palette(c.theme, "#B8A2E4");
    EXPECT_EQ(p.background, rgb(c.background));
    EXPECT_EQ(p.panel, rgb(c.panel));
    EXPECT_EQ(p.border, rgb(c.border));
    EXPECT_EQ(p.text, rgb(c.text));
    EXPECT_EQ(p.accent, rgb(0xB8A2E4));
    EXPECT_EQ(p.accent_text, rgb(c.accent_text));
    EXPECT_EQ(p.panel_alt, rgb(c.panel_alt));
    EXPECT_EQ(p.highlight, rgb(c.highlight));
    EXPECT_EQ(p.backdrop, rgb(c.backdrop));
    EXPECT_EQ(p.shadow, c.shadow);
    EXPECT_EQ(p.dark, c.dark);
    // Comparing addresses shows that colour() returns a reference to the member itself, and ties
    // index 6 to the accent and 11 to the alternate panel. Reordering the columns would break
    // this.
    EXPECT_EQ(&p.colour(6), &p.accent);
    EXPECT_EQ(&p.colour(11), &p.panel_alt);
  }
}

// Names match by exact case, so the capital G makes this one unknown. The colours then come from
// the graphite column, but dark is false, which also selects the light shadow and the light mix
// for panel_alt: 0x2D2A35 here against 0x1F1D25 for the real graphite.
TEST(ThemePalette, AnUnknownNameTakesGraphiteColoursWithTheLightRules) {
  const ThemePalette p = theme_palette("Graphite", "");
  EXPECT_FALSE(p.dark);
  EXPECT_EQ(p.background, rgb(0x18171D));
  EXPECT_EQ(p.shadow, (Rgba8{7, 5, 9, 30}));
  // mix(raised 0.8, panel 0.2) of the graphite column.
  EXPECT_EQ(p.panel_alt, rgb(0x2D2A35));
}

TEST(ThemePalette, AccentSpellings) {
  struct AccentCase {
    const char* text;
    std::uint32_t rgb;
  };
  // Text that yields no colour falls back to 0xB8A2E4: nothing after the '#', letters beyond F, a
  // minus sign, a space inside, or nine digits such as 1FFFFFFFF, which need 33 bits. A plus sign
  // is accepted, and short forms are read as plain numbers, so #123 is 0x000123 and not 0x112233.
  const AccentCase cases[] = {
      {"#b8a2e4", 0xB8A2E4}, {"B8A2E4", 0xB8A2E4},   {"##B8A2E4", 0xB8A2E4}, {"#FFB8A2E4", 0xB8A2E4},
      {"", 0xB8A2E4},        {"#", 0xB8A2E4},         {"#XYZ", 0xB8A2E4},     {"+", 0xB8A2E4},
      {"#+ff0000", 0xFF0000}, {"#123", 0x000123},     {"#1FFFFFFFF", 0xB8A2E4}, {"#-1", 0xB8A2E4},
      {"#12 34", 0xB8A2E4},  {"#00FF00", 0x00FF00},
  };
  for (const AccentCase& c : cases) {
    EXPECT_EQ(parse_accent(c.text), c.rgb) << c.text;
    EXPECT_EQ(theme_palette("graphite", c.text).accent, rgb(c.rgb)) << c.text;
  }
}

TEST(ThemePalette, SeeThroughSurfaces) {
  const ThemePalette plain = theme_palette("graphite", "#B8A2E4");
  const ThemePalette seen = translucent_palette(plain, 0.5f);
  // panel #24222B at alpha round(0.5 * 255) = 128: floor(c * 128 / 255 + 0.5).
  EXPECT_EQ(seen.panel, (Rgba8{18, 17, 22, 128}));
  // background at 0.06: alpha 15.
  EXPECT_EQ(seen.background, (Rgba8{1, 1, 2, 15}));
  // border lightened by 0.2 towards white.
  EXPECT_EQ(seen.border, (Rgba8{97, 94, 105, 255}));
  // Colour channels are scaled along with alpha, so opacity 0 clears all four. Opacity 1 must
  // return the colour unchanged, and 7 is cut to 1.
  EXPECT_EQ(with_opacity(plain.panel, 0.0f), (Rgba8{0, 0, 0, 0}));
  EXPECT_EQ(with_opacity(plain.panel, 1.0f), plain.panel);
  EXPECT_EQ(with_opacity(plain.panel, 7.0f), plain.panel);
}

TEST(ThemeStyle, SpacingAndRadiusLimits) {
  struct StyleCase {
    const char* what;
    ThemeMetrics metrics;
    float scroll_bar, icon, padding_y, widget_radius, window_radius, margin;
  };
  // NaN compares false with everything, so it slips through std::clamp unchanged; the last row
  // demands a radius of 0 for it.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each row after the first changes one metric of the defaults. The scroll bar stays within 3..8
  // and the icon stops at 22. A radius of 8 gives windows 12, while 200 stops them at 255 and
  // leaves widgets at 200. The margin loses its fraction, 7.9 becoming 7, and is held to
  // -128..127, the range of a signed byte.
  const StyleCase cases[] = {
      {"defaults", {13, 12, 4, 8, 26, 8, 18}, 3, 18, 5.5f, 8, 12, 8},
      {"narrow spacing", {13, 12, 2, 8, 26, 8, 18}, 3, 18, 5.5f, 8, 12, 8},
      {"wide spacing", {13, 12, 20, 8, 26, 8, 18}, 8, 18, 5.5f, 8, 12, 8},
      {"large icons", {13, 12, 4, 8, 26, 8, 30}, 3, 22, 5.5f, 8, 12, 8},
      {"short controls", {13, 12, 4, 8, 14, 8, 18}, 3, 18, 0, 8, 12, 8},
      {"round corners", {13, 12, 4, 8, 26, 200, 18}, 3, 18, 5.5f, 200, 255, 8},
      {"negative corners", {13, 12, 4, 8, 26, -3, 18}, 3, 18, 5.5f, 0, 0, 8},
      {"wide padding", {13, 12, 4, 200, 26, 8, 18}, 3, 18, 5.5f, 8, 12, 127},
      {"negative padding", {13, 12, 4, -300, 26, 8, 18}, 3, 18, 5.5f, 8, 12, -128},
      {"fractional padding", {13, 12, 4, 7.9f, 26, 8, 18}, 3, 18, 5.5f, 8, 12, 7},
      {"unset radius", {13, 12, 4, 8, 26, nan, 18}, 3, 18, 5.5f, 0, 0, 8},
  };
  const ThemePalette palette = theme_palette("graphite", "#B8A2E4");
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ThemeStyle s = theme_style(palette, c.metrics);
    EXPECT_EQ(s.scroll_bar_width, c.scroll_bar);
    EXPECT_EQ(s.icon_width, c.icon);
    EXPECT_FLOAT_EQ(s.button_padding_y, c.padding_y);
    EXPECT_EQ(s.inactive.radius, c.widget_radius);
    EXPECT_EQ(s.window_radius, c.window_radius);
    EXPECT_EQ(s.window_margin, c.margin);
    EXPECT_EQ(s.heading_text, c.metrics.font_size + 3);
  }
}

// Fills are mixed channel by channel and rounded. The red of the hovered fill is 184 * 0.25 + 58 *
// 0.75 = 89.5, giving 0x5A; that of the selection is 184 * 0.3 + 36 * 0.7 = 80.4, giving 0x50.
TEST(ThemeStyle, WidgetStatesAndThePresetTheyLieOn) {
  const ThemePalette dark = theme_palette("graphite", "#B8A2E4");
  const ThemeStyle s = theme_style(dark, ThemeMetrics{});
  EXPECT_EQ(s.text_edit_background, dark.background);
  EXPECT_EQ(s.inactive.fill, dark.border);
  EXPECT_EQ(s.inactive.foreground, (Stroke{1.2f, dark.text}));
  // mix(accent 0.25, border 0.75), worked out in NumPy.
  EXPECT_EQ(s.hovered.fill, rgb(0x5A516C));
  // mix(accent 0.3, panel 0.7) for the selection on a dark palette.
  EXPECT_EQ(s.selection_background, rgb(0x504863));

  const ThemePalette light = theme_palette("light", "#B8A2E4");
  const ThemeStyle l = theme_style(light, ThemeMetrics{});
  // Text fields use the raised colour on a light palette, where a dark one uses the background.
  EXPECT_EQ(l.text_edit_background, light.raised);
  EXPECT_FALSE(l.dark);

  const ImGuiStyle dark_style = imgui_style(s);
  const ImGuiStyle light_style = imgui_style(l);
  EXPECT_EQ(dark_style.ScrollbarSize, s.scroll_bar_width + 4);
  EXPECT_EQ(dark_style.WindowRounding, 12);
  // Colours the theme does not set keep each preset's own.
  ImGuiStyle dark_preset;
  // Passing a style fills that object rather than the current context's, so no ImGui context is
  // needed.
  ImGui::StyleColorsDark(&dark_preset);
  ImGuiStyle light_preset;
  ImGui::StyleColorsLight(&light_preset);
  EXPECT_EQ(dark_style.Colors[ImGuiCol_PlotLines].x, dark_preset.Colors[ImGuiCol_PlotLines].x);
  EXPECT_EQ(light_style.Colors[ImGuiCol_ModalWindowDimBg].w, light_preset.Colors[ImGuiCol_ModalWindowDimBg].w);
  // Channels become floats by dividing by 255, with no gamma conversion.
  EXPECT_EQ(style_colour(rgb(0x18171D)).x, 0x18 / 255.0f);
}

}  // namespace
}  // namespace tavelu::ui
