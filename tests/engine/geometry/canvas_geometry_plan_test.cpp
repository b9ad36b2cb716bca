// The canvas geometry arguments and the frame plan: which fields each
// operation takes, the anchor offsets, the crop bounds, quarter turns of a
// PNG density, and the document limits of both frames.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/geometry/canvas_geometry_plan.h"
#include "geometry_fixtures.h"
#include "tavelu/painting.h"

namespace tavelu::engine {
namespace {

using testing::add_mask;
using testing::document_of;

// These texts are compared whole, so rewording a refusal in the reader or the planner fails each
// row that names it.
const std::string kNull = "Geometry parameters cannot be null";
const std::string kBounded = "Geometry dimensions and coordinates must be bounded integers";
const std::string kResize = "Resize requires width/height and accepts only an optional anchor";
const std::string kCrop = "Crop requires x/y/width/height and does not take an anchor";
const std::string kTurns = "Document rotations and flips take no frame parameters";
// One text answers two different excesses in LimitsOfBothFrames: five layers at 4096 x 4096, and
// 33 masks on a canvas of only 10 x 10.
const std::string kLimits = "Canvas geometry exceeds document frame or pixel limits";

// "ok" with the fields read, or the message.
std::string read_text(const char* arguments) {
  auto read = read_canvas_geometry_parameters(json::Value::parse(arguments));
  if (!read.ok()) return read.error();
  std::ostringstream text;
  // Fields are printed in a fixed order, not in the order of the JSON, so a crop that names x
  // first still reads "w1 h1 x4095 y0". An absent field prints nothing, so a matching string also
  // shows that no other field was filled in.
  text << "ok " << canvas_geometry_operation_name(read->operation);
  if (read->width) text << " w" << *read->width;
  if (read->height) text << " h" << *read->height;
  if (read->x) text << " x" << *read->x;
  if (read->y) text << " y" << *read->y;
  if (read->anchor) text << " " << *read->anchor;
  return text.str();
}

// No document is involved here: a crop at x 4095 reads well whatever the canvas is. Whether the
// rectangle fits is settled later, by the plan.
TEST(CanvasGeometryArguments, EachOperationTakesItsOwnFields) {
  struct Case {
    const char* arguments;
    std::string expected;
  };
  // Several rows sit on either side of one check. An x of 4096 gets past the bounds and is refused
  // as a crop, while a width of 4097 or an x of -1 already fails the bounds. 10.0 counts as an
  // integer; 10.5 and the string "10" do not. The order of checks shows too: an x of 0.5 is
  // reported before the missing operation.
  const std::vector<Case> cases = {
      {R"({"operation":"rotate_90_cw"})", "ok rotate_90_cw"},
      {R"({"operation":"rotate_90_cw","width":100})", kTurns},
      {R"({"operation":"flip_vertical","anchor":"top"})", kTurns},
      {R"({"operation":"resize","width":800,"height":600})", "ok resize w800 h600"},
      {R"({"operation":"resize","width":800,"height":600,"anchor":"bottom_right"})", "ok resize w800 h600 bottom_right"},
      {R"({"operation":"resize","width":800,"height":600,"anchor":"Center"})", "Unknown canvas anchor"},
      {R"({"operation":"resize","width":0,"height":600})", kResize},
      {R"({"operation":"resize","width":4097,"height":600})", kBounded},
      {R"({"operation":"resize","width":800})", kResize},
      {R"({"operation":"resize","width":800,"height":600,"x":0})", kResize},
      {R"({"operation":"crop","x":4096,"y":0,"width":1,"height":1})", kCrop},
      {R"({"operation":"crop","x":4095,"y":0,"width":1,"height":1})", "ok crop w1 h1 x4095 y0"},
      {R"({"operation":"crop","x":10.0,"y":20,"width":300,"height":200})", "ok crop w300 h200 x10 y20"},
      {R"({"operation":"crop","x":10.5,"y":20,"width":300,"height":200})", kBounded},
      {R"({"operation":"crop","x":-1,"y":20,"width":300,"height":200})", kBounded},
      {R"({"operation":"crop","x":"10","y":20,"width":300,"height":200})", kBounded},
      {R"({"operation":"crop","x":0,"width":300,"height":200})", kCrop},
      {R"({"operation":"crop","x":0,"y":0,"width":300,"height":200,"anchor":"center"})", kCrop},
      // Nulls are refused before any other check.
      {R"({"operation":"spin","anchor":null,"x":0.5})", kNull},
      {R"({"x":0.5})", kBounded},
      {R"({"width":10})", "missing field `operation`"},
      {R"({"operation":"spin"})",
       "unknown variant `spin`, expected one of `resize`, `crop`, `rotate_90_cw`, `rotate_90_ccw`, `rotate_180`, "
       "`flip_horizontal`, `flip_vertical`"},
      {R"({"operation":"crop","left":0})",
       "unknown field `left`, expected one of `operation`, `width`, `height`, `x`, `y`, `anchor`"},
      {R"({"operation":"resize","width":8,"height":6,"anchor":5})", "invalid type: integer `5`, expected a string"},
  };
  for (const Case& c : cases) {
    // All rows share one expectation, so the trace is what tells which arguments failed.
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(read_text(c.arguments), c.expected);
  }
}

// The read is unwrapped without a check, so the arguments must be ones the reader accepts. A
// refusal in the result is then the plan's own.
Result<CanvasGeometryPlan, CanvasGeometryRefusal> plan_of(const Document& document, const char* arguments) {
  return plan_canvas_geometry(document, read_canvas_geometry_parameters(json::Value::parse(arguments)).value());
}

TEST(CanvasGeometryPlan, AnchorsPlaceTheOldCanvas) {
  const Document document = document_of(100, 100);
  struct Case {
    const char* arguments;
    // Where the old canvas lands in the new one; a negative offset means that its left or top edge
    // is cut off.
    int32_t dx, dy;
  };
  // The first two rows give no anchor and so use the centre. One pixel more gives 1 >> 1 = 0 and
  // one pixel less gives -1 >> 1 = -1, where dividing by 2 would truncate to 0. The bottom_right
  // row takes the whole change: 120 - 100 = 20 across and 80 - 100 = -20 down.
  const std::vector<Case> cases = {
      {R"({"operation":"resize","width":101,"height":101})", 0, 0},
      {R"({"operation":"resize","width":99,"height":99})", -1, -1},
      {R"({"operation":"resize","width":120,"height":80,"anchor":"bottom_right"})", 20, -20},
      // +3 across, -3 down: the centre takes 3 >> 1 = 1 and -3 >> 1 = -2.
      {R"({"operation":"resize","width":103,"height":97,"anchor":"top_left"})", 0, 0},
      {R"({"operation":"resize","width":103,"height":97,"anchor":"top"})", 1, 0},
      {R"({"operation":"resize","width":103,"height":97,"anchor":"top_right"})", 3, 0},
      {R"({"operation":"resize","width":103,"height":97,"anchor":"left"})", 0, -2},
      {R"({"operation":"resize","width":103,"height":97})", 1, -2},
      {R"({"operation":"resize","width":103,"height":97,"anchor":"right"})", 3, -2},
      {R"({"operation":"resize","width":103,"height":97,"anchor":"bottom_left"})", 0, -3},
      {R"({"operation":"resize","width":103,"height":97,"anchor":"bottom"})", 1, -3},
      {R"({"operation":"resize","width":103,"height":97,"anchor":"bottom_right"})", 3, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    auto plan = plan_of(document, c.arguments);
    // The plan is read through below, so a refusal has to end the test here, with its message
    // shown.
    ASSERT_TRUE(plan.ok()) << plan.error().message;
    EXPECT_EQ(plan->offset_x, c.dx);
    EXPECT_EQ(plan->offset_y, c.dy);
    EXPECT_FALSE(plan->reorients);
  }
  // With no change in size the anchor has nothing to share out, so even "bottom" leaves the canvas
  // where it is.
  auto same = plan_of(document, R"({"operation":"resize","width":100,"height":100,"anchor":"bottom"})");
  EXPECT_TRUE(same->identity());
}

TEST(CanvasGeometryPlan, CropsStayInsideTheCanvas) {
  const Document document = document_of(400, 300);
  // The rectangle ends exactly on both far edges, 100 + 300 = 400 and 50 + 250 = 300, which still
  // counts as inside.
  auto crop = plan_of(document, R"({"operation":"crop","x":100,"y":50,"width":300,"height":250})");
  ASSERT_TRUE(crop.ok());
  // The offset is the crop origin negated: what was at x 100 moves to x 0.
  EXPECT_EQ(crop->offset_x, -100);
  EXPECT_EQ(crop->offset_y, -50);
  EXPECT_EQ(crop->width, 300u);
  EXPECT_EQ(crop->height, 250u);
  const Document narrow = document_of(25, 30);
  // 10 + 20 = 30 runs past the width of 25, though the height fits exactly. The refusal must set
  // its flag as well as carry the text.
  auto outside = plan_of(narrow, R"({"operation":"crop","x":10,"y":0,"width":20,"height":30})");
  ASSERT_FALSE(outside.ok());
  EXPECT_EQ(outside.error().message, "Crop rectangle must be inside the canvas");
  EXPECT_TRUE(outside.error().crop_outside);
  // Here only the height is at fault: 1 + 30 = 31 on a canvas 30 high. The next crop ends at 5 +
  // 20 = 25, on the edge, and is accepted.
  EXPECT_FALSE(plan_of(narrow, R"({"operation":"crop","x":0,"y":1,"width":25,"height":30})").ok());
  EXPECT_TRUE(plan_of(narrow, R"({"operation":"crop","x":5,"y":0,"width":20,"height":30})").ok());
}

TEST(CanvasGeometryPlan, TurnsAndFlips) {
  // The sides differ so that a quarter turn that forgot to swap them would show.
  Document document = document_of(300, 200);
  struct Case {
    const char* operation;
    uint32_t kernel;
    uint64_t width, height;
  };
  const std::vector<Case> cases = {
      {"rotate_90_cw", TAVELU_GEOMETRY_ROTATE_CLOCKWISE, 200, 300},
      {"rotate_90_ccw", TAVELU_GEOMETRY_ROTATE_COUNTERCLOCKWISE, 200, 300},
      {"rotate_180", TAVELU_GEOMETRY_ROTATE_HALF, 300, 200},
      {"flip_horizontal", TAVELU_GEOMETRY_FLIP_HORIZONTAL, 300, 200},
      {"flip_vertical", TAVELU_GEOMETRY_FLIP_VERTICAL, 300, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    // The raw string stops just after the quote that opens the value, and the ordinary literal
    // adds the closing quote and brace, giving {"operation":"rotate_180"} for example.
    const std::string arguments = std::string(R"({"operation":")") + c.operation + "\"}";
    auto plan = plan_of(document, arguments.c_str());
    ASSERT_TRUE(plan.ok());
    EXPECT_TRUE(plan->reorients);
    EXPECT_EQ(plan->kernel_operation, c.kernel);
    EXPECT_EQ(plan->width, c.width);
    EXPECT_EQ(plan->height, c.height);
    EXPECT_EQ(plan->offset_x, 0);
    // A half turn and the flips keep the size and a zero offset, so size and offset alone would
    // pass for no change; the reorients flag has to count as well.
    EXPECT_FALSE(plan->identity());
    // The document has no PNG density yet, so even the quarter turns have nothing to trade and
    // leave the info equal.
    EXPECT_EQ(plan->info, document.document_info);
  }
  // A quarter turn trades the density's axes; the resolution follows the new x.
  document.document_info.png_density = StoredDensity{3937, 2835, StoredDensity::Unit::kMeter};
  // 100 disagrees with the density on purpose. After the turn x is 2835 per metre, and 2835 *
  // 0.0254 = 72.009, so the expected 72 can only come from the density and not from the stored
  // value.
  document.document_info.resolution_ppi = 100;
  auto turned = plan_of(document, R"({"operation":"rotate_90_ccw"})");
  EXPECT_EQ(turned->info.png_density, (StoredDensity{2835, 3937, StoredDensity::Unit::kMeter}));
  EXPECT_EQ(turned->info.resolution_ppi, 72u);
  // A half turn keeps each axis in place, so the info comes back untouched, including the 100 that
  // does not match the density.
  EXPECT_EQ(plan_of(document, R"({"operation":"rotate_180"})")->info, document.document_info);
  // The zero axis moves to y and x becomes 11811 per metre: 11811 * 0.0254 = 299.9994, which
  // rounds to 300.
  document.document_info.png_density = StoredDensity{0, 11811, StoredDensity::Unit::kMeter};
  EXPECT_EQ(plan_of(document, R"({"operation":"rotate_90_cw"})")->info.resolution_ppi, 300u);
  // After this turn x is 0 and the unit is unspecified, so no resolution can be worked out. The
  // result is 72, not the 100 stored before.
  document.document_info.png_density = StoredDensity{11811, 0, StoredDensity::Unit::kUnspecified};
  EXPECT_EQ(plan_of(document, R"({"operation":"rotate_90_cw"})")->info.resolution_ppi, 72u);
}

TEST(CanvasGeometryPlan, LimitsOfBothFrames) {
  // Layers multiply the target frame: 4096 * 4096 * 4 = 67,108,864 pixels pass, and a fifth layer
  // brings 83,886,080, which is refused although the source is only 1000 x 1000.
  EXPECT_TRUE(plan_of(document_of(1000, 1000, 4), R"({"operation":"resize","width":4096,"height":4096})").ok());
  EXPECT_EQ(plan_of(document_of(1000, 1000, 5), R"({"operation":"resize","width":4096,"height":4096})")
                .error()
                .message,
            kLimits);
  // A side at the 4096 limit stays legal when it becomes the height, and 16 layers of 4096 x 10
  // are few pixels.
  auto tall = plan_of(document_of(4096, 10, 16), R"({"operation":"rotate_90_ccw"})");
  ASSERT_TRUE(tall.ok());
  EXPECT_EQ(tall->width, 10u);
  EXPECT_EQ(tall->height, 4096u);
  Document masked = document_of(1000, 1000);
  // Five masks with a single layer keep the pixel limit out of the way. At the target they need 5
  // * 16,777,216 = 83,886,080 samples, against 5,000,000 at the source.
  for (int k = 0; k < 5; ++k) add_mask(masked);
  EXPECT_EQ(plan_of(masked, R"({"operation":"resize","width":4096,"height":4096})").error().message,
            "Raster masks exceed the logical byte-plane budget");
  Document crowded = document_of(10, 10);
  // 33 masks of 10 x 10 are only 3,300 samples, so it is their number that is refused.
  for (int k = 0; k < 33; ++k) add_mask(crowded);
  EXPECT_EQ(plan_of(crowded, R"({"operation":"flip_vertical"})").error().message, kLimits);
  Document bad_info = document_of(10, 10);
  // A flip does not touch the background, yet the document info is still checked before a plan is
  // given.
  bad_info.document_info.initial_background = 0x80112233u;
  EXPECT_EQ(plan_of(bad_info, R"({"operation":"flip_vertical"})").error().message,
            "Initial background must be transparent or an opaque RGB color");
}

}  // namespace
}  // namespace tavelu::engine
