// The view bar's status text and widths, and the selection chip's label,
// tooltip and click.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/canvas/selection_chip.h"
#include "desktop/canvas/view_bar.h"

namespace tavelu::desktop {
namespace {

using application::SelectionDisplay;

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
  for (const Case& c : {Case{300, 0}, Case{301, 80}, Case{500, 110}, Case{1000, 180}})
    EXPECT_FLOAT_EQ(view_bar_slider_width(c.bar_width), c.slider) << c.bar_width;
  // R = 4 (h + 2) + 58 + 32 + 13 + S + 32 with h = 20: 223 + S.
  EXPECT_FLOAT_EQ(view_bar_status_width(600, 20, 300), 377);
  EXPECT_FLOAT_EQ(view_bar_status_width(600, 20, 1000), 197);
  EXPECT_FLOAT_EQ(view_bar_status_width(100, 20, 300), 0);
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
  EXPECT_EQ(scale_rgb(0xFF2864C8u, 0.8f), 0xFF2050A0u);
}

}  // namespace
}  // namespace tavelu::desktop
