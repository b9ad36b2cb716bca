// The density an export writes for a resolution, and the resolution an
// imported density gives.

#include <gtest/gtest.h>

#include <vector>

#include "engine/project/png_density.h"

namespace tavelu::engine {
namespace {

using Unit = StoredDensity::Unit;

// The axes are ppi / 0.0254, rounded to the nearest whole number: 72 gives 2834.65 and so 2835, 1
// gives 39.37 and so 39. With nothing stored, a resolution of 72 that was not set explicitly
// writes no density, while 96 writes one either way.
TEST(PngDensity, ExportedForAResolution) {
  struct Case {
    std::uint32_t ppi;
    bool explicit_resolution;
    std::optional<StoredDensity> stored;
    std::optional<StoredDensity> expected;
  };
  // Unequal axes without a unit could not come from a resolution, so finding them unchanged proves
  // that nothing was recomputed.
  const StoredDensity unspecified{3000, 4000, Unit::kUnspecified};
  const std::vector<Case> cases = {
      {72, false, std::nullopt, std::nullopt},
      {72, true, std::nullopt, StoredDensity{2835, 2835, Unit::kMeter}},
      {96, false, std::nullopt, StoredDensity{3780, 3780, Unit::kMeter}},
      {150, true, std::nullopt, StoredDensity{5906, 5906, Unit::kMeter}},
      {300, true, std::nullopt, StoredDensity{11811, 11811, Unit::kMeter}},
      {2400, true, std::nullopt, StoredDensity{94488, 94488, Unit::kMeter}},
      {1, true, std::nullopt, StoredDensity{39, 39, Unit::kMeter}},
      // A stored density wins, even over the default resolution.
      {72, false, unspecified, unspecified},
      {300, true, unspecified, unspecified},
      // Far past the checked range the axes saturate instead of wrapping.
      {4294967295u, true, std::nullopt, StoredDensity{4294967295u, 4294967295u, Unit::kMeter}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.ppi);
    DocumentInfo info;
    info.resolution_ppi = test.ppi;
    info.resolution_explicit = test.explicit_resolution;
    info.png_density = test.stored;
    EXPECT_EQ(export_png_density(info), test.expected);
  }
}

// The horizontal axis times 0.0254 is rounded and held between 1 and 2400: 200000 gives 5080 and
// so 2400, 19 gives 0.48 and is raised to 1. The row with 3780 by 1 shows that the vertical axis
// does not count there. A zero horizontal axis or an unspecified unit gives 72.
TEST(PngDensity, ResolutionOfAnImportedDensity) {
  struct Case {
    StoredDensity density;
    std::uint32_t ppi;
  };
  const std::vector<Case> cases = {
      {{2835, 2835, Unit::kMeter}, 72},      {{3780, 1, Unit::kMeter}, 96},
      {{11811, 11811, Unit::kMeter}, 300},   {{200000, 200000, Unit::kMeter}, 2400},
      {{0, 5000, Unit::kMeter}, 72},         {{11811, 11811, Unit::kUnspecified}, 72},
      {{19, 19, Unit::kMeter}, 1},           {{20, 20, Unit::kMeter}, 1},
      // 1.5 ppi lies between 59 and 60 pixels per metre.
      {{60, 60, Unit::kMeter}, 2},           {{59, 59, Unit::kMeter}, 1},
  };
  // The base starts with values that differ from the expected ones, so the loop shows the
  // resolution and its flag being replaced while the background is carried over.
  DocumentInfo base;
  base.initial_background = 0xFF112233u;
  base.resolution_ppi = 600;
  base.resolution_explicit = true;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.density.xppu);
    const DocumentInfo info = document_info_from_png_density(base, test.density);
    EXPECT_EQ(info.resolution_ppi, test.ppi);
    EXPECT_FALSE(info.resolution_explicit);
    EXPECT_EQ(info.png_density, test.density);
    EXPECT_EQ(info.initial_background, 0xFF112233u);
  }
}

}  // namespace
}  // namespace tavelu::engine
