// The default layout: its node table, its seven tabs, the shares of the
// default appearance, and the shares over a table of appearances computed
// apart in 32-bit floats (dock_reference.py).

#include "desktop/docking/default_layout.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "desktop/docking/layout_validation.h"
#include "desktop/docking/tree_edits.h"
#include "dock_fixtures.h"
#include "reference_script.h"

namespace tavelu::desktop {
namespace {

using namespace testing;

// The reference points into the layout passed in, so that layout must outlive it. Surface 0 has to
// hold a MainSurface, since std::get throws on any other alternative.
const DockTree& main_of(const DockLayout& built) { return std::get<MainSurface>(built.surfaces[0]).tree; }

// Dereferences the split without a null check, so it is called only with nodes 0 to 3, which the
// node table test shows to be splits.
float fraction_at(const DockLayout& built, std::size_t node) { return split_of(main_of(built).nodes[node])->fraction; }

TEST(DefaultLayout, ReplaysTheFourSplitsIntoItsNodeTable) {
  const configuration::Appearance appearance;
  const DockLayout built = build_default_dock_layout(appearance, startup_dock_width(appearance));
  // These size checks assert rather than expect, because the indexing below would run past the end
  // of a shorter table. Four splits of one leaf make five leaves, hence nine nodes with no empty
  // slot.
  ASSERT_EQ(built.surfaces.size(), 1u);
  const std::vector<DockNode>& nodes = main_of(built).nodes;
  ASSERT_EQ(nodes.size(), 9u);
  const SplitAxis axes[4] = {SplitAxis::horizontal, SplitAxis::vertical, SplitAxis::vertical, SplitAxis::horizontal};
  for (std::size_t node = 0; node < 4; ++node) {
    ASSERT_NE(split_of(nodes[node]), nullptr) << node;
    EXPECT_EQ(split_of(nodes[node])->axis, axes[node]) << node;
  }
  EXPECT_EQ(nodes[4], leaf({tab(PanelKind::canvas)}));
  EXPECT_EQ(nodes[5], leaf({tab(PanelKind::navigator)}));
  EXPECT_EQ(nodes[6], leaf({tab(PanelKind::layers), tab(PanelKind::brush), tab(PanelKind::color)}));
  EXPECT_EQ(nodes[7], leaf({tab(PanelKind::tools)}));
  EXPECT_EQ(nodes[8], leaf({tab(PanelKind::tool_options)}));
  // Counted over the five leaves: 1 + 1 + 3 + 1 + 1.
  EXPECT_EQ(surface_tabs(main_of(built)).size(), 7u);
  EXPECT_TRUE(validate_saved_dock_layout(built.surfaces));
}

TEST(DefaultLayout, SharesOfTheDefaultAppearance) {
  const configuration::Appearance appearance;
  EXPECT_EQ(startup_dock_width(appearance), 1294.0f);
  const DockLayout built = build_default_dock_layout(appearance, startup_dock_width(appearance));
  // 1 - 272 / 1294; 80 / 820 raised to 0.10; (16 + 7 * 32 + 8) / (1294 - 272).
  EXPECT_NEAR(fraction_at(built, 0), 0.7898f, 0.00005f);
  EXPECT_EQ(fraction_at(built, 2), 0.32f);
  // Compared exactly: 80 / 820 is about 0.0976, under the lower limit, so the result is the limit
  // itself and carries no rounding from the division.
  EXPECT_EQ(fraction_at(built, 1), 0.10f);
  EXPECT_NEAR(fraction_at(built, 3), 0.2427f, 0.00005f);
}

TEST(DefaultLayoutReference, SharesMatchThe32BitComputation) {
  const auto cases = tavelu::testing::reference_json_lines("tests/desktop/docking/dock_reference.py default-layouts");
  // Without this an empty table would skip the loop and pass.
  ASSERT_FALSE(cases.empty());
  // The table holds each float as the integer of its bit pattern, 1065353216 for 1.0f, so no digit
  // is lost in decimal text.
  auto f32 = [](const nlohmann::json& bits) { return std::bit_cast<float>(bits.get<std::uint32_t>()); };
  for (const auto& c : cases) {
    configuration::Appearance appearance;
    appearance.right_panel_width = f32(c["right"]);
    appearance.toolbox_height = f32(c["toolbox"]);
    appearance.control_height = f32(c["control"]);
    appearance.item_spacing = f32(c["spacing"]);
    appearance.panel_padding = f32(c["padding"]);
    const float width = f32(c["width"]);
    SCOPED_TRACE("width " + std::to_string(width) + " right " + std::to_string(appearance.right_panel_width));
    const DockLayout built = build_default_dock_layout(appearance, width);
    // Comparing bits leaves no tolerance: regrouping the float arithmetic in the builder can
    // change the last bit and fail here.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(fraction_at(built, 0)), c["canvas"].get<std::uint32_t>());
    EXPECT_EQ(std::bit_cast<std::uint32_t>(fraction_at(built, 1)), c["tools"].get<std::uint32_t>());
    EXPECT_EQ(std::bit_cast<std::uint32_t>(fraction_at(built, 3)), c["tools_width"].get<std::uint32_t>());
    // The split between navigator and layers stays the same whatever the sizes in the table.
    EXPECT_EQ(fraction_at(built, 2), 0.32f);
    EXPECT_TRUE(validate_saved_dock_layout(built.surfaces));
  }
}

}  // namespace
}  // namespace tavelu::desktop
