// Lengths to whole pixels, the density of each axis, and the aspect lock.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/geometry/length_units.h"

namespace tavelu::engine {
namespace {

using Expected = std::variant<uint64_t, std::string>;

// Brings results of two value types into one variant, so that a table can hold numbers and
// messages in the same column. Variants are equal only when they hold the same alternative, so a
// message cannot match a number.
template <typename T>
Expected outcome(const Result<T, std::string>& result) {
  if (!result.ok()) return result.error();
  // The branch must be chosen at compile time, because the other one reads first and second, which
  // a plain integer does not have.
  if constexpr (std::is_same_v<T, uint64_t>) {
    return result.value();
  } else {
    // Packs the pair into one number, 800 x 600 becoming 8000600. Sides stop at 4096, below 10000,
    // so two different pairs cannot give the same number.
    return result.value().first * 10000 + result.value().second;
  }
}

const std::string kNotPositive = "Dimensions must be finite and positive";
const std::string kFraction = "Pixel dimensions must be integers";
// The range message of the conversion. The aspect lock has its own, with "image" in it, so the
// text tells which step refused.
const std::string kRange = "Derived dimensions must be between 1 and 4096 pixels";
const std::string kNoDensity = "Physical dimensions require known density or an explicit resolution";

TEST(LengthConversion, PixelsMillimetresAndInches) {
  struct Case {
    const char* name;
    LengthUnit unit;
    std::optional<double> density;
    double value;
    Expected expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Only a length given in pixels must be whole: 100.5 px is refused, while 210 mm comes to 595.28
  // and is rounded. Rounding comes before the range check, so 0.25 in at 2 ppi is 0.5 and becomes
  // 1, but 0.245 in is 0.49, becomes 0 and is out of range. 1e306 * 2400 overflows to infinity and
  // gets the message for values that are not finite.
  const std::vector<Case> cases = {
      {"whole pixels", LengthUnit::px, std::nullopt, 100, uint64_t{100}},
      {"pixels need no density", LengthUnit::px, std::nullopt, 4096, uint64_t{4096}},
      {"a fraction of a pixel", LengthUnit::px, std::nullopt, 100.5, kFraction},
      {"zero", LengthUnit::px, std::nullopt, 0, kNotPositive},
      {"negative", LengthUnit::px, std::nullopt, -5, kNotPositive},
      {"not a number", LengthUnit::mm, 72.0, nan, kNotPositive},
      {"infinite", LengthUnit::in, 72.0, inf, kNotPositive},
      {"past the side limit", LengthUnit::px, std::nullopt, 4097, kRange},
      {"an inch of millimetres", LengthUnit::mm, 72.0, 25.4, uint64_t{72}},
      {"A4 width rounds down", LengthUnit::mm, 72.0, 210, uint64_t{595}},   // 595.28
      {"A4 height rounds up", LengthUnit::mm, 72.0, 297, uint64_t{842}},    // 841.89
      {"two inches", LengthUnit::in, 72.0, 2, uint64_t{144}},
      {"a metric density", LengthUnit::in, 2835 * 0.0254, 1, uint64_t{72}},  // 72.009
      {"a half rounds away from zero", LengthUnit::in, 1.0, 2.5, uint64_t{3}},
      {"half a pixel is one", LengthUnit::in, 2.0, 0.25, uint64_t{1}},
      {"less than half is none", LengthUnit::in, 2.0, 0.245, kRange},
      {"unknown density", LengthUnit::in, std::nullopt, 1, kNoDensity},
      {"zero density", LengthUnit::mm, 0.0, 1, kNoDensity},
      {"a product past every double", LengthUnit::in, 2400.0, 1e306, kNotPositive},
      {"a product past the side limit", LengthUnit::in, 300.0, 14, kRange},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(outcome(convert_length_to_pixels(c.unit, c.density, c.value)), c.expected);
  }
}

TEST(LengthConversion, TheDensityOfEachAxis) {
  // Without a PNG density the one resolution serves both axes.
  DocumentInfo plain;
  plain.resolution_ppi = 300;
  ASSERT_TRUE(physical_density(plain));
  EXPECT_EQ(physical_density(plain)->x, 300.0);
  EXPECT_EQ(physical_density(plain)->y, 300.0);

  DocumentInfo metric;
  metric.png_density = StoredDensity{2835, 3937, StoredDensity::Unit::kMeter};
  ASSERT_TRUE(physical_density(metric));
  // The doubles are compared exactly, which works because the same product is written here. A
  // conversion that computed it in another order could differ in the last bit and fail.
  EXPECT_EQ(physical_density(metric)->x, 2835 * 0.0254);
  EXPECT_EQ(physical_density(metric)->y, 3937 * 0.0254);

  DocumentInfo one_axis = metric;
  // One unknown axis takes the whole density away, although x still holds 2835. Neither this case
  // nor the unspecified unit below falls back on resolution_ppi.
  one_axis.png_density->yppu = 0;
  EXPECT_FALSE(physical_density(one_axis));
  DocumentInfo unspecified = metric;
  unspecified.png_density->unit = StoredDensity::Unit::kUnspecified;
  EXPECT_FALSE(physical_density(unspecified));
}

TEST(AspectLock, TheOtherSideFollowsRoundedHalfUp) {
  const std::string kCombination = "With aspect lock supply exactly one dimension; otherwise supply both";
  const std::string kFinal = "Derived image dimensions must be between 1 and 4096 pixels";
  struct Case {
    const char* name;
    uint64_t source_width, source_height;
    std::optional<uint64_t> width, height;
    bool lock;
    Expected expected;  // width * 10000 + height
  };
  // The missing side is worked out in integers, adding half the divisor before dividing: for 800
  // wide, (800 * 750 + 500) / 1000 = 600. In the last row 4096 high on a 4096 x 1 source asks for
  // a width of 16,777,216, far past the limit.
  const std::vector<Case> cases = {
      {"width locked", 1000, 750, 800, std::nullopt, true, uint64_t{8000600}},
      {"remainder dropped", 1000, 750, 333, std::nullopt, true, uint64_t{3330250}},  // (249750 + 500) / 1000
      {"height locked", 1000, 750, std::nullopt, 600, true, uint64_t{8000600}},
      {"a half rounds up", 4, 3, 2, std::nullopt, true, uint64_t{20002}},  // 1.5: (6 + 2) / 4
      {"both, unlocked", 1000, 750, 800, 10, false, uint64_t{8000010}},
      {"both, locked", 1000, 750, 800, 600, true, kCombination},
      {"none", 1000, 750, std::nullopt, std::nullopt, true, kCombination},
      {"one, unlocked", 1000, 750, 800, std::nullopt, false, kCombination},
      {"a derived side of zero", 4096, 1, 1, std::nullopt, true, kFinal},  // (1 + 2048) / 4096
      {"a derived side past the limit", 4096, 1, std::nullopt, 4096, true, kFinal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(outcome(derive_locked_dimensions(c.source_width, c.source_height, c.width, c.height, c.lock)),
              c.expected);
  }
}

}  // namespace
}  // namespace tavelu::engine
