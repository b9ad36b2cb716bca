// The output size of an export: the document's own, a percentage, or
// lengths in a unit with the aspect lock, at an optional resolution.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/geometry/output_size.h"

namespace tavelu::engine {
namespace {

// "W H method" for a size, else the message.
std::string sized(uint64_t width, uint64_t height, const DocumentInfo& info, const char* arguments) {
  // Reading and planning are one call here, so argument errors and size errors arrive through the
  // same result. The method is printed too, which lets the rows check its default.
  auto output = plan_export_output_size(width, height, info, json::Value::parse(arguments));
  if (!output.ok()) return output.error();
  return std::to_string(output->width) + " " + std::to_string(output->height) + " " +
         std::string(resample_method_name(output->method));
}

TEST(ExportOutputSize, SizesScalesAndUnits) {
  // A default document info, whose resolution alone is enough to plan from.
  const DocumentInfo plain;
  DocumentInfo unspecified;
  unspecified.png_density = StoredDensity{2835, 2835, StoredDensity::Unit::kUnspecified};
  const std::string kCombined = "Percentage scale cannot be combined with dimensions or physical units";
  const std::string kScale = "Output scale must be positive and no more than 409600 percent";
  const std::string kNull = "Output dimensions and resolution cannot be null";
  const std::string kResolution = "Output resolution must be between 1 and 2400 PPI";
  struct Case {
    uint64_t width, height;
    // Held by reference, so the infos have to be the locals above and not temporaries in a row.
    const DocumentInfo& info;
    const char* arguments;
    std::string expected;
  };
  // A scale multiplies both sides, so 0.01 percent of 1200 is 0.12, which rounds to nothing and is
  // out of range. A scale may come with "px" but not with "mm". Two inches at the given 300 ppi
  // are 600 pixels, and the lock makes the height 600 * 900 / 1200 = 450. The key "path" is let
  // through, while "depth" is refused as unknown.
  const std::vector<Case> cases = {
      {1200, 900, plain, R"({})", "1200 900 area"},
      {1200, 900, plain, R"({"path":"anything.png"})", "1200 900 area"},
      {1201, 900, plain, R"({"scale":50})", "601 450 area"},  // 600.5 rounds up
      {1200, 900, plain, R"({"scale":200,"method":"nearest","unit":"px"})", "2400 1800 nearest"},
      {1200, 900, plain, R"({"scale":0.01})", "Derived dimensions must be between 1 and 4096 pixels"},
      {1200, 900, plain, R"({"scale":409600.5})", kScale},
      {1200, 900, plain, R"({"scale":0})", kScale},
      {1200, 900, plain, R"({"scale":-50})", kScale},
      {1200, 900, plain, R"({"scale":50,"unit":"mm"})", kCombined},
      {1200, 900, plain, R"({"scale":50,"height":10})", kCombined},
      {1200, 900, plain, R"({"unit":"in"})", "Specify a dimension when using physical units"},
      {1200, 900, plain, R"({"unit":"in","width":2,"resolution_ppi":300})", "600 450 area"},
      {1200, 900, plain, R"({"width":800,"method":"bilinear"})", "800 600 bilinear"},
      {1200, 900, plain, R"({"width":800,"height":600})",
       "With aspect lock supply exactly one dimension; otherwise supply both"},
      {1200, 900, plain, R"({"width":800,"height":10,"lock_aspect":false})", "800 10 area"},
      {1200, 900, plain, R"({"width":800.5})", "Pixel dimensions must be integers"},
      {1200, 900, plain, R"({"width":5000})", "Derived dimensions must be between 1 and 4096 pixels"},
      {1200, 900, plain, R"({"width":null})", kNull},
      {1200, 900, plain, R"({"resolution_ppi":null})", kNull},
      {1200, 900, plain, R"({"resolution_ppi":72.5})", kResolution},
      {1200, 900, plain, R"({"resolution_ppi":0})", kResolution},
      {1200, 900, plain, R"({"resolution_ppi":2401})", kResolution},
      {1200, 900, unspecified, R"({"width":10,"unit":"mm"})",
       "Physical dimensions require known density or an explicit resolution"},
      // A resolution of its own replaces the unknown density.
      {1200, 900, unspecified, R"({"width":1,"unit":"in","resolution_ppi":96})", "96 72 area"},
      {1200, 900, plain, R"({"depth":8})",
       "unknown field `depth`, expected one of `width`, `height`, `unit`, `lock_aspect`, `scale`, `method`, "
       "`resolution_ppi`"},
      {1200, 900, plain, R"([])", "Output parameters must be an object"},
      {0, 900, plain, R"({})", "Invalid output source dimensions"},
      {1200, 4097, plain, R"({})", "Invalid output source dimensions"},
  };
  // An expectation that fails does not stop the loop, so one run reports all the rows that are
  // wrong.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(sized(c.width, c.height, c.info, c.arguments), c.expected);
  }
}

TEST(ExportOutputSize, AResolutionOfItsOwnIsExplicitAndDropsTheDensity) {
  DocumentInfo info;
  // 3937 per metre is about 100 ppi, which would contradict the 300 asked for below if it were
  // kept.
  info.png_density = StoredDensity{3937, 3937, StoredDensity::Unit::kMeter};
  info.initial_background = 0xFF102030u;
  auto output = plan_export_output_size(100, 100, info, json::Value::parse(R"({"resolution_ppi":300})"));
  ASSERT_TRUE(output.ok());
  EXPECT_EQ(output->info.resolution_ppi, 300u);
  EXPECT_TRUE(output->info.resolution_explicit);
  EXPECT_FALSE(output->info.png_density);
  // Only the resolution and the density are replaced; the background is carried over.
  EXPECT_EQ(output->info.initial_background, 0xFF102030u);
  // The size is unchanged, so this is the identity even though the info differs from the
  // document's. Code that skips work on an identity still has to take the new info.
  EXPECT_TRUE(output->identity());
  // With no resolution in the arguments the info passes through whole, PNG density included.
  EXPECT_EQ(plan_export_output_size(100, 100, info, json::Value::object())->info, info);
  DocumentInfo broken;
  // The document's own info is checked even when the arguments are empty. Its message differs from
  // the one for a resolution_ppi argument, which shows whose value was refused.
  broken.resolution_ppi = 9000;
  EXPECT_EQ(plan_export_output_size(100, 100, broken, json::Value::object()).error(),
            "Resolution must be between 1 and 2400 pixels per inch");
}

}  // namespace
}  // namespace tavelu::engine
