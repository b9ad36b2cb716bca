// The image size arguments and the resize plan: sizes in a unit with the
// document's density, the aspect lock, the limits, the counts it reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/geometry/image_size.h"
#include "geometry_fixtures.h"

namespace tavelu::engine {
namespace {

using testing::add_mask;
using testing::document_of;
using testing::full_selection;

// With the lock on, which is the default, this answers both sides or neither; with the lock off,
// it answers a single side.
const std::string kCombination = "With aspect lock supply exactly one dimension; otherwise supply both";
// This limit applies to the number as given, before any conversion: 2000000000 mm stops here,
// while 5000 px passes it and is refused later for its pixel count.
const std::string kUnits = "Image dimensions must be positive and no more than 1000000000 units";

// "ok W H" for a plan, else the message.
std::string planned(const Document& document, const char* arguments) {
  // Reading and planning both refuse with a plain text. The first refusal ends the run, and the
  // string does not say which of the two steps gave it.
  auto parameters = read_image_size_parameters(json::Value::parse(arguments));
  if (!parameters.ok()) return parameters.error();
  auto plan = plan_image_resize(document, *parameters);
  if (!plan.ok()) return plan.error();
  return "ok " + std::to_string(plan->width) + " " + std::to_string(plan->height);
}

TEST(ImageSizeArguments, ReadAndCheckedOnTheirOwn) {
  // A 4:3 document makes the locked side easy to check: 800 wide gives 800 * 750 / 1000 = 600
  // high, and 600 high gives 800 wide.
  const Document document = document_of(1000, 750);
  struct Case {
    const char* arguments;
    std::string expected;
  };
  // A null under a name is refused, even beside a valid width. The array in the last row is read
  // by position as width, height, unit, lock_aspect and method, and there a null simply leaves the
  // width out.
  const std::vector<Case> cases = {
      {R"({"width":800})", "ok 800 600"},
      {R"({"width":800.0})", "ok 800 600"},
      {R"({"height":600,"method":"area"})", "ok 800 600"},
      {R"({"width":800,"height":600})", kCombination},
      {R"({"width":800,"height":600,"lock_aspect":false})", "ok 800 600"},
      {R"({})", kCombination},
      {R"({"lock_aspect":false,"width":800})", kCombination},
      {R"({"width":10.5})", "Pixel dimensions must be integers"},
      {R"({"width":0})", kUnits},
      {R"({"width":-5})", kUnits},
      {R"({"width":2000000000,"unit":"mm"})", kUnits},
      {R"({"width":5000})", "Derived dimensions must be between 1 and 4096 pixels"},
      {R"({"width":null})", "Image dimensions cannot be null"},
      {R"({"width":5,"height":null})", "Image dimensions cannot be null"},
      // The width is checked whole before the height.
      {R"({"width":5000,"height":0.5,"lock_aspect":false})", "Derived dimensions must be between 1 and 4096 pixels"},
      {R"({"width":10,"unit":"cm"})", "unknown variant `cm`, expected one of `px`, `mm`, `in`"},
      {R"({"width":10,"method":"cubic"})", "unknown variant `cubic`, expected one of `nearest`, `bilinear`, `area`"},
      {R"({"width":10,"depth":1})",
       "unknown field `depth`, expected one of `width`, `height`, `unit`, `lock_aspect`, `method`"},
      {R"({"width":"10"})", "invalid type: string \"10\", expected f64"},
      {R"([null,600,"px",true,"nearest"])", "ok 800 600"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(planned(document, c.arguments), c.expected);
  }
}

TEST(ImageSizePlan, PhysicalSizesUseTheDocumentsDensity) {
  Document plain = document_of(1000, 750);  // 72 ppi, no PNG density
  Document metric = document_of(1000, 750);
  // 2835 per metre is 2835 * 0.0254 = 72.009 pixels per inch. The unspecified document below holds
  // the same numbers, so only the unit separates the two outcomes.
  metric.document_info.png_density = StoredDensity{2835, 2835, StoredDensity::Unit::kMeter};
  Document unspecified = document_of(1000, 750);
  unspecified.document_info.png_density = StoredDensity{2835, 2835, StoredDensity::Unit::kUnspecified};
  Document one_axis = document_of(1000, 750);
  one_axis.document_info.png_density = StoredDensity{2835, 0, StoredDensity::Unit::kMeter};
  const std::string kNoDensity = "Physical dimensions require known density or an explicit resolution";
  struct Case {
    const char* name;
    // A reference, so each row must name a document that outlives the table; a temporary written
    // in a row would be gone before the loop reads it.
    const Document& document;
    const char* arguments;
    std::string expected;
  };
  // The unit sets the given side and the aspect lock the other. 25.4 mm at 72 ppi is 72 pixels,
  // and 72 * 750 / 1000 = 54. One inch of height on the metric document rounds 72.009 to 72, and
  // 72 * 1000 / 750 = 96.
  const std::vector<Case> cases = {
      {"an inch of millimetres", plain, R"({"width":25.4,"unit":"mm"})", "ok 72 54"},
      {"two inches", plain, R"({"width":2,"unit":"in"})", "ok 144 108"},
      {"a metric density", metric, R"({"width":1,"unit":"in"})", "ok 72 54"},
      {"the height on its own axis", metric, R"({"height":1,"unit":"in"})", "ok 96 72"},
      {"an unspecified density", unspecified, R"({"width":10,"unit":"mm"})", kNoDensity},
      {"a zero axis", one_axis, R"({"height":1,"unit":"in"})", kNoDensity},
      {"pixels need no density", unspecified, R"({"width":500})", "ok 500 375"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(planned(c.document, c.arguments), c.expected);
  }
}

TEST(ImageSizePlan, LimitsOfTheSourceAndTheTarget) {
  // The locked height comes to (1 * 1 + 2048) / 4096 = 0. The message says "image dimensions"
  // because the derived side failed, not the conversion of the given one.
  EXPECT_EQ(planned(document_of(4096, 1), R"({"width":1})"),
            "Derived image dimensions must be between 1 and 4096 pixels");
  // The square source makes the target 4096 x 4096, so eight layers need 134,217,728 pixels. The
  // four layers of the next line need 67,108,864 and fit.
  EXPECT_EQ(planned(document_of(1000, 1000, 8), R"({"width":4096})"), "Image size exceeds document pixel budget");
  EXPECT_EQ(planned(document_of(1000, 1000, 4), R"({"width":4096})"), "ok 4096 4096");
  Document masked = document_of(1000, 1000);
  for (int k = 0; k < 5; ++k) add_mask(masked);
  EXPECT_EQ(planned(masked, R"({"width":4096})"), "Raster masks exceed the logical byte-plane budget");
  Document bad_info = document_of(100, 100);
  // The size is given in pixels and needs no density, but a resolution of 0 is refused all the
  // same.
  bad_info.document_info.resolution_ppi = 0;
  EXPECT_EQ(planned(bad_info, R"({"width":50})"), "Resolution must be between 1 and 2400 pixels per inch");
  // The layer count is checked on the source, so shrinking the image does not help 17 layers
  // through.
  EXPECT_EQ(planned(document_of(100, 100, 17), R"({"width":50})"), "Invalid image source dimensions or layer count");
}

TEST(ImageSizePlan, CountsWhatTheResizeStages) {
  Document document = document_of(1000, 750, 3);
  document.selection.current = full_selection(1000, 750);
  // Of the three masks, the first has a feather and the third a density below 255. Those two make
  // up effect_mask_count, while the plain one counts only as a raster mask.
  add_mask(document, 4);
  add_mask(document);
  add_mask(document, 0, 128);
  // A value other than the usual 72 makes the comparison of info below show that the plan carries
  // the document's own.
  document.document_info.resolution_ppi = 150;
  auto plan = plan_image_resize(document, read_image_size_parameters(json::Value::parse(R"({"width":800})")).value());
  ASSERT_TRUE(plan.ok()) << plan.error();
  EXPECT_EQ(plan->source_width, 1000u);
  EXPECT_EQ(plan->source_height, 750u);
  EXPECT_EQ(plan->layer_count, 3u);
  EXPECT_EQ(plan->selection_count, 1u);
  EXPECT_EQ(plan->raster_mask_count, 3u);
  EXPECT_EQ(plan->effect_mask_count, 2u);
  EXPECT_EQ(plan->info, document.document_info);
  // The arguments name no method, so this is the default of a resize; an export defaults to area
  // instead.
  EXPECT_EQ(plan->method, ImageResampleMethod::bilinear);
  EXPECT_FALSE(plan->identity());
  // The previous selection is counted beside the current one, even though a width of 1000 leaves
  // the size as it is.
  document.selection.previous = full_selection(1000, 750);
  EXPECT_EQ(plan_image_resize(document, read_image_size_parameters(json::Value::parse(R"({"width":1000})")).value())
                ->selection_count,
            2u);
}

}  // namespace
}  // namespace tavelu::engine
