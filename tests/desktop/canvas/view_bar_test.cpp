// The view bar's status text and widths, and the selection chip's label,
// tooltip and click.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "desktop/canvas/canvas_palette.h"
#include "desktop/canvas/selection_chip.h"
#include "desktop/canvas/view_bar.h"
#include "configuration/keymap.h"
#include "support/headless_frames.h"
#include "ui/fonts/icon_font.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop {
namespace {

using application::SelectionDisplay;

// The view bar and its selection chip are checked in two ways. Texts, widths and colours come from
// plain functions and are compared with worked values. For the drawn bar, a headless ImGui frame
// is run and the vertices of the window's draw list are searched for the expected colour or glyph,
// so the checks need neither a screen nor a picture. The icon test first puts an icon font into
// the global widget style and takes it out again at its end.
TEST(ViewBar, TheStatusText) {
  struct Case {
    std::string name;
    bool pen;
    float pressure;
    bool mirror_x;
    bool mirror_y;
    bool mask;
    std::string expected;
  };
  // A pen in contact replaces the status line, and the mirror notice as well: the 37 % case has
  // mirror_x set. Otherwise the parts come in the order mask, mirror, status line. 0.125 is exact
  // in binary, so 12.5 is a true tie and goes to the even 12.
  const std::vector<Case> cases = {
      {"the status line", false, 1.0f, false, false, false, "Ready"},
      {"a pen down shows its pressure", true, 0.37f, true, false, false, "Pen · Pressure 37%"},
      {"pressure ties round to even", true, 0.125f, false, false, false, "Pen · Pressure 12%"},
      {"a mirrored view", false, 1.0f, false, true, false, "Mirrored View · Ready"},
      {"a mask target and a mirror", false, 1.0f, true, false, true, "Mask · Mirrored View · Ready"},
  };
  for (const Case& c : cases) {
    ViewBarFacts facts;
    facts.pen_contact = c.pen;
    facts.last_pressure = c.pressure;
    facts.mirror_x = c.mirror_x;
    facts.mirror_y = c.mirror_y;
    facts.status_line = "Ready";
    facts.mask_target = c.mask;
    EXPECT_EQ(view_bar_status_text(facts), c.expected) << c.name;
  }
}

TEST(ViewBar, WidthsOfTheSliderAndTheStatusArea) {
  struct Case {
    float bar_width;
    float slider;
  };
  // The widths fit 22 % of the bar, held between 80 and 180: 500 gives 110, while 301 would give
  // 66 and 1000 would give 220. At 300 the slider is gone altogether.
  for (const Case& c : {Case{300, 0}, Case{301, 80}, Case{500, 110}, Case{1000, 180}})
    EXPECT_FLOAT_EQ(view_bar_slider_width(c.bar_width), c.slider) << c.bar_width;
  // R = 4 (h + 2) + 58 + 32 + 13 + S + 32 with h = 20: 223 + S.
  EXPECT_FLOAT_EQ(view_bar_status_width(600, 20, 300), 377);
  // The last argument is the bar width that decides S. For 300 it is 0, so 600 - 223 = 377; for
  // 1000 it is 180, so 600 - 403 = 197.
  EXPECT_FLOAT_EQ(view_bar_status_width(600, 20, 1000), 197);
  // 100 - 223 would be negative, and the width stops at 0.
  EXPECT_FLOAT_EQ(view_bar_status_width(100, 20, 300), 0);
  // The percentage is divided by 100 and then held between 0.02 and 32, so 5000 does not give 50
  // and 1 does not give 0.01.
  EXPECT_FLOAT_EQ(zoom_from_percent(5000), 32.0f);
  EXPECT_FLOAT_EQ(zoom_from_percent(1), 0.02f);
  EXPECT_FLOAT_EQ(zoom_from_percent(150), 1.5f);
}

TEST(SelectionChip, LabelTooltipAndClick) {
  struct Case {
    std::string name;
    SelectionDisplay display;
    bool empty;
    ChipLabel label;
    std::string tooltip;
    std::string action;
  };
  const std::string blocks = "This selection blocks all painting. Deselect to paint anywhere.";
  const std::string clipped = "Painting is still clipped. Click to show the outline.";
  const std::string marks = "Red marks protected pixels. Click to switch between the preview and outline.";
  // The three results weigh the facts differently. The label looks at hidden first and at empty
  // second, the tooltip at empty first, and the click at the display alone: hidden leads to the
  // edges action, the other two to the overlay action.
  const std::vector<Case> cases = {
      {"outline", SelectionDisplay::outline, false, {"Selection", ChipColour::accent}, marks, "view.selection_overlay"},
      {"overlay", SelectionDisplay::overlay, false, {"Mask preview", ChipColour::highlight}, marks,
       "view.selection_overlay"},
      {"hidden", SelectionDisplay::hidden, false, {"Edges hidden", ChipColour::highlight}, clipped,
       "view.selection_edges"},
      {"empty as outline", SelectionDisplay::outline, true, {"Empty selection", ChipColour::highlight}, blocks,
       "view.selection_overlay"},
      {"empty while hidden: the label says hidden, the tooltip blocks", SelectionDisplay::hidden, true,
       {"Edges hidden", ChipColour::highlight}, blocks, "view.selection_edges"},
  };
  for (const Case& c : cases) {
    const ChipFacts facts{true, c.display, c.empty, false};
    EXPECT_EQ(chip_label(facts), c.label) << c.name;
    EXPECT_EQ(chip_tooltip(facts), c.tooltip) << c.name;
    EXPECT_EQ(chip_click_action(facts), c.action) << c.name;
  }
}

TEST(SelectionChip, TheFillScalesEveryChannel) {
  // 0xAABBGGRR: (200, 100, 40, 255) scaled by 0.13 gives (26, 13, 5, 33).
  EXPECT_EQ(scale_colour(0xFF2864C8u, 0.13f), 0x21050D1Au);
  // Here the alpha stays at 255 and only the colours shrink: (200, 100, 40) × 0.8 = (160, 80, 32).
  EXPECT_EQ(scale_rgb(0xFF2864C8u, 0.8f), 0xFF2050A0u);
}

TEST(SelectionChip, ItsFillShowsTheLabelColourAtAThirteenthOfItsStrength) {
  test::HeadlessUi ui;
  const CanvasPalette palette = canvas_palette(configuration::Appearance{});
  struct Case {
    const char* name;
    SelectionDisplay display;
    std::uint32_t colour;
  };
  const Case cases[] = {
      {"outline, in the accent", SelectionDisplay::outline, palette.accent},
      {"the mask preview, in the highlight", SelectionDisplay::overlay, palette.highlight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fill is the colour x 0.13 in all four channels, premultiplied:
    // a painter blending straight alpha shows it as c x 0.13 x 255 / alpha.
    const auto scaled = [](std::uint32_t packed, int shift) {
      // Adding 0.5 before the floor rounds to the nearest whole number, and the limits keep it
      // within a byte: 200 × 0.13 = 26 and 255 × 0.13 = 33.15 gives 33.
      return std::floor(std::min(255.0, std::max(0.0, ((packed >> shift) & 0xFF) * 0.13 + 0.5)));
    };
    const double alpha = scaled(c.colour, 24);
    // With an alpha of 0 the search below would accept fully transparent vertices, whatever their
    // colour.
    ASSERT_GT(alpha, 0.0);
    bool found = false;
    ui.frame([&](const ui::FrameInput&) {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(900, 60));
      ImGui::Begin("bar");
      ViewBarState state;
      ChipFacts chip;
      chip.selection = true;
      chip.display = c.display;
      show_view_bar(ViewRect{{10, 10}, {890, 36}}, ViewBarFacts{}, chip, palette, configuration::default_keymap(), state);
      // The list is read before End(), while the bar's window is still the current one.
      for (const ImDrawVert& v : ImGui::GetWindowDrawList()->VtxBuffer) {
        // The alpha picks out candidates for the fill; text and other shapes in a different
        // strength are passed over.
        if (((v.col >> 24) & 0xFF) != alpha) continue;
        bool same = true;
        for (int shift : {0, 8, 16}) {
          // Multiplying by alpha / 255 turns the straight colour of the vertex back into the
          // premultiplied one. A premultiplied 26 at alpha 33 is stored as about 201, and 201 × 33
          // / 255 = 26.01. The tolerance of 0.5 takes up the rounding to whole bytes.
          const double shown = static_cast<double>((v.col >> shift) & 0xFF) * alpha / 255.0;
          same = same && std::abs(shown - scaled(c.colour, shift)) <= 0.5;
        }
        // One matching vertex is enough, as the draw list holds the rest of the bar too.
        found = found || same;
      }
      ImGui::End();
    });
    EXPECT_TRUE(found);
  }
}

}  // namespace
}  // namespace tavelu::desktop

namespace tavelu::desktop {
namespace {

// The icon font in the frame's atlas as the widgets' icon font, for one test.
class IconFontInstalled {
 public:
  // The former style is copied before anything changes, so that the destructor can put it back.
  explicit IconFontInstalled(test::HeadlessUi& ui) : previous_(ui::widget_style()) {
    ImGuiContext* context = ImGui::GetCurrentContext();
    // The atlas is reached through the current context, so the test's own context is made current
    // for the work and the former one restored at the end.
    ImGui::SetCurrentContext(ui.context());
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    // ImGui keeps the pointer to the ranges until the atlas is built, so the array must outlive
    // this call to AddFontFromMemoryTTF; static storage does that. The range is Unicode's private
    // use area, and the 0 ends the list.
    static const ImWchar ranges[] = {0xE000, 0xF8FF, 0};
    ImFontConfig config;
    // By default the atlas frees the font data it was given. These bytes belong to the program, so
    // it must not.
    config.FontDataOwnedByAtlas = false;
    const std::span<const unsigned char> data = ui::icon_font_data();
    font = atlas.AddFontFromMemoryTTF(const_cast<unsigned char*>(data.data()), static_cast<int>(data.size()), 16,
                                      &config, ranges);
    // Glyphs and their texture coordinates exist only after the build, and it has to follow the
    // adding of the font.
    atlas.Build();
    // Only the icon font is exchanged; the other settings of the style stay as they were.
    ui::WidgetStyle style = previous_;
    style.icons = font;
    ui::set_widget_style(style);
    ImGui::SetCurrentContext(context);
  }
  // The style is global and would otherwise carry a pointer to this font into later tests.
  ~IconFontInstalled() { ui::set_widget_style(previous_); }
  ImFont* font = nullptr;

 private:
  ui::WidgetStyle previous_;
};

TEST(ViewBar, ItsIconButtonsShowTheIconFontsGlyphs) {
  test::HeadlessUi ui;
  // Declared after ui and so destroyed before it: the style lets go of the font while its atlas
  // still exists.
  IconFontInstalled icons(ui);
  ASSERT_NE(icons.font, nullptr);
  // Left to right: Export, then Fit to Window, Zoom Out and Zoom In.
  const std::uint32_t code_points[] = {0xF090, 0xEA10, 0xE900, 0xE8FF};
  // -1 stands for a glyph not found; a real position starts at the bar's left edge, 10.
  std::vector<float> lefts(std::size(code_points), -1.0f);
  ui.frame([&](const ui::FrameInput&) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(900, 60));
    ImGui::Begin("bar");
    ViewBarState state;
    show_view_bar(ViewRect{{10, 10}, {890, 36}}, ViewBarFacts{}, ChipFacts{}, canvas_palette(configuration::Appearance{}),
                  configuration::default_keymap(), state);
    const ImDrawList& list = *ImGui::GetWindowDrawList();
    for (std::size_t i = 0; i < std::size(code_points); ++i) {
      // The plain lookup would return the fallback glyph for a missing code point, and the search
      // could then match the wrong picture.
      const ImFontGlyph* glyph = icons.font->FindGlyphNoFallback(static_cast<ImWchar>(code_points[i]));
      ASSERT_NE(glyph, nullptr) << std::hex << code_points[i];
      // U0 and V0 are the top left corner of the glyph in the atlas. ImGui copies them unchanged
      // into the vertices of an unclipped glyph, so an exact comparison finds that corner and its
      // x is the glyph's left edge.
      for (const ImDrawVert& v : list.VtxBuffer)
        if (v.uv.x == glyph->U0 && v.uv.y == glyph->V0) lefts[i] = v.pos.x;
    }
    ImGui::End();
  });
  for (std::size_t i = 0; i < std::size(code_points); ++i) EXPECT_GE(lefts[i], 10.0f) << std::hex << code_points[i];
  // Export sits in the first button, (h + 2) = 28 wide.
  EXPECT_LT(lefts[0], 10.0f + 28.0f);
  EXPECT_LT(lefts[0], lefts[1]);
  EXPECT_LT(lefts[1], lefts[2]);
  EXPECT_LT(lefts[2], lefts[3]);
}

}  // namespace
}  // namespace tavelu::desktop
