// layer.arrange and layer.arrange.plan through the executor with the
// painting and compositing libraries this build made: the worked examples
// as plans, an applied distribution undone in one step, linked masks, and
// the refusals of the arguments, the content and the contact.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/movement/arrangement_actions.h"
#include "application/owner_planes.h"
#include "application/transform_session.h"

namespace tavelu::application {
namespace {

using testing::error_of;
using testing::failed_first;
using testing::plane_digests;
using testing::TransformSession;

// Edges are half-open: x1 and y1 lie one past the last filled column and row, the same form as the
// bounds arrays in a plan. {10, 0, 20, 5} fills columns 10 to 19 and rows 0 to 4, so widths and
// offsets come from plain subtraction.
struct Box {
  std::uint64_t x0, y0, x1, y1;
};

// Opaque where the box is, clear elsewhere.
std::vector<std::uint32_t> filled_box(std::uint64_t width, std::uint64_t height, Box box, std::uint32_t pixel) {
  // Pixels are row-major, with zero as the clear value. The box must fit inside width x height,
  // because the loops index the vector without a bounds check.
  std::vector<std::uint32_t> pixels(width * height, 0);
  for (std::uint64_t y = box.y0; y < box.y1; ++y)
    for (std::uint64_t x = box.x0; x < box.x1; ++x) pixels[y * width + x] = pixel;
  return pixels;
}

// Layer k + 1 holds boxes[k]; the document is width x 16.
struct ArrangeSession : TransformSession {
  // The height is fixed at 16, so the expected canvas bounds and byte counts in the tests below
  // rest on that number.
  ArrangeSession(std::uint64_t width, const std::vector<Box>& boxes) : TransformSession(width, 16) {
    for (std::size_t k = 0; k < boxes.size(); ++k) {
      // Adding k gives each layer its own colour, so a plane written to the wrong layer shows up.
      // Layer 2 is 0xFF102031, the value the distribution test looks for.
      auto pixels = filled_box(width, 16, boxes[k], 0xFF102030u + static_cast<std::uint32_t>(k));
      // The base session already holds one raster, so the first box replaces its pixels and only
      // the later boxes add layers. Adding a layer for box 0 as well would shift every id by one.
      if (k == 0) {
        document().layers.rasters[0].pixels = std::move(pixels);
      } else {
        add_layer(std::move(pixels));
      }
    }
  }
};

// Uses EXPECT because a gtest ASSERT cannot be used in a function that returns a value. A refused
// action yields a null value, so the comparisons that follow fail without value() being taken from
// an error.
json::Value result_of(Result<json::Value> answer) {
  EXPECT_TRUE(answer.ok()) << error_of(answer).code << ": " << error_of(answer).message;
  return answer.ok() ? std::move(answer).value()["result"] : json::Value();
}

// Reduces the targets to [dx, dy] pairs in the order the plan lists them, so comparing the result
// checks the order of the targets as well as their offsets.
json::Value offsets_of(const json::Value& plan) {
  json::Value out = json::Value::array();
  for (const json::Value& target : plan["targets"]) out.push_back(json::Value::array({target["dx"], target["dy"]}));
  return out;
}

TEST(ArrangementPlan, WorkedExamples) {
  struct Case {
    const char* name;
    std::uint64_t width;
    std::vector<Box> boxes;
    json::Value args;
    // The union of the target boxes when the arguments name no reference, or the full canvas for
    // the canvas reference. Boxes at columns 10 to 20 and 30 to 40 give {10, 0, 40, 5}.
    json::Value reference_bounds;
    json::Value offsets;
  };
  // Centring 10 pixels on 101 leaves 91, and the half, 45.5, becomes 46. The outer centres 5 and
  // 45 put the middle one at 25, so the box centred on 17 moves by 8. For gaps, a span of 50 less
  // 30 pixels of boxes leaves two gaps of 10, so layer 2 goes from 11 to 20, which is 9. That case
  // lists the ids as 3, 1, 2, and its offsets follow the request and not the layer order. The
  // bottom edge goes from 9 to 16, which is 7.
  const std::vector<Case> cases = {
      {"left", 64, {{10, 0, 20, 5}, {30, 0, 40, 5}}, {{"mode", "left"}, {"layer_ids", {1, 2}}},
       {10, 0, 40, 5}, {{0, 0}, {-20, 0}}},
      {"centre on a 101-pixel canvas", 101, {{0, 0, 10, 10}},
       {{"mode", "horizontal_center"}, {"reference", "canvas"}, {"layer_ids", {1}}}, {0, 0, 101, 16}, {{46, 0}}},
      {"distribute centres", 64, {{0, 0, 10, 10}, {12, 0, 22, 10}, {40, 0, 50, 10}},
       {{"mode", "distribute_horizontal_centers"}, {"layer_ids", {1, 2, 3}}}, {0, 0, 50, 10},
       {{0, 0}, {8, 0}, {0, 0}}},
      {"distribute gaps", 64, {{0, 0, 10, 10}, {11, 0, 21, 10}, {40, 0, 50, 10}},
       {{"mode", "distribute_horizontal_gaps"}, {"layer_ids", {3, 1, 2}}}, {0, 0, 50, 10},
       {{0, 0}, {0, 0}, {9, 0}}},
      {"bottom to the canvas", 64, {{3, 2, 5, 9}}, {{"mode", "bottom"}, {"reference", "canvas"}, {"layer_ids", {1}}},
       {0, 0, 64, 16}, {{0, 7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new session for each case keeps the layer ids starting at 1 and the undo count at zero.
    ArrangeSession f(c.width, c.boxes);
    const json::Value plan = result_of(f.run("layer.arrange.plan", c.args));
    EXPECT_EQ(plan["reference_bounds"], c.reference_bounds);
    EXPECT_EQ(offsets_of(plan), c.offsets);
    EXPECT_EQ(plan["layer_ids"], c.args["layer_ids"]);
    // Whole planes are counted at four bytes a pixel, not just the boxes, and layers with a zero
    // offset count too. Two layers on the 64-pixel canvas give 64 * 16 * 4 * 2 = 8192.
    EXPECT_EQ(plan["staged_bytes"], c.width * 16 * 4 * c.boxes.size());
    EXPECT_EQ(plan["staging_limit_bytes"], 201326592);
    EXPECT_EQ(plan["changed"], true);
    EXPECT_EQ(plan["can_apply"], true);
    // Planning must leave no undo record even when the plan reports a change.
    EXPECT_EQ(f.document().history.undo.count, 0u);
  }
}

TEST(ArrangementPlan, TheKeysOfAPlanAndItsMovedBounds) {
  ArrangeSession f(64, {{10, 0, 20, 5}, {30, 0, 40, 5}});
  const json::Value plan = result_of(f.run("layer.arrange.plan", json::Value{{"mode", "right"}, {"layer_ids", {1, 2}}}));
  // The full key list is compared, so a key that is added, dropped or renamed fails here. The
  // expected names are in alphabetical order.
  std::vector<std::string> keys;
  for (auto it = plan.begin(); it != plan.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"can_apply", "changed", "contact_active", "document_identity",
                                            "layer_ids", "linked_mask_ids", "mode", "reference", "reference_bounds",
                                            "revision", "staged_bytes", "staging_limit_bytes", "targets"}));
  // The right edge of the two targets together is 40 and this box ends at 20, so dx is 20 and the
  // box lands on columns 30 to 40. A layer without masks still carries an empty mask_ids array.
  EXPECT_EQ(plan["targets"][0],
            (json::Value{{"layer_id", 1}, {"mask_ids", json::Value::array()}, {"bounds", {10, 0, 20, 5}},
                         {"dx", 20}, {"dy", 0}, {"moved_bounds", {30, 0, 40, 5}}}));
  EXPECT_EQ(plan["document_identity"], f.document().identity);
  EXPECT_EQ(plan["mode"], "right");
  // The arguments gave no reference, so this pins the default that the plan reports.
  EXPECT_EQ(plan["reference"], "targets");
}

TEST(ArrangementApply, ADistributionIsOneUndoStep) {
  ArrangeSession f(64, {{0, 0, 10, 10}, {11, 0, 21, 10}, {40, 0, 50, 10}});
  const auto before = plane_digests(f.document());
  const json::Value applied =
      result_of(f.run("layer.arrange", json::Value{{"mode", "distribute_horizontal_gaps"}, {"layer_ids", {1, 2, 3}}}));
  EXPECT_EQ(applied["changed"], true);
  // The whole plane is compared, so columns 11 to 19, which the box left behind, must be clear
  // again. The box itself starts at 20, with a gap of 10 on either side.
  EXPECT_EQ(f.document().layers.rasters[1].pixels, filled_box(64, 16, {20, 0, 30, 10}, 0xFF102031u));
  EXPECT_EQ(f.document().history.undo.count, 1u);
  // Taken before the undo, so that the redo can be held to exactly the planes the action produced.
  const auto after = plane_digests(f.document());
  ASSERT_TRUE(f.run("history.undo").ok());
  EXPECT_EQ(plane_digests(f.document()), before);
  ASSERT_TRUE(f.run("history.redo").ok());
  EXPECT_EQ(plane_digests(f.document()), after);
}

TEST(ArrangementApply, LinkedMasksMoveWithTheirLayers) {
  ArrangeSession f(64, {{10, 0, 20, 5}, {30, 0, 40, 5}});
  std::vector<std::uint8_t> samples(64 * 16, 255);
  // One marked sample at column 35, row 2, inside the box of layer 2. Against a mask that is 255
  // everywhere else, its new place shows how far the mask moved.
  samples[2 * 64 + 35] = 7;
  const std::uint64_t mask = f.add_mask(2, samples);
  const json::Value applied = result_of(f.run("layer.arrange", json::Value{{"mode", "left"}, {"layer_ids", {1, 2}}}));
  // Only layer 2 has a mask, so the same id appears in the list for the whole action and under the
  // second target.
  EXPECT_EQ(applied["linked_mask_ids"], json::Value::array({mask}));
  EXPECT_EQ(applied["targets"][1]["mask_ids"], json::Value::array({mask}));
  // std::get throws if the plane holds another alternative, so this line also requires the moved
  // mask to be stored as explicit samples.
  const auto& moved = std::get<engine::MaskPlane::Explicit>(f.document().masks.planes[0].samples);
  // Layer 2 moves from column 30 to 10, so the mark goes from 35 to 15. Its old place reads 255,
  // which shows that the sample moved and was not copied.
  EXPECT_EQ(moved[2 * 64 + 15], 7);
  EXPECT_EQ(moved[2 * 64 + 35], 255);
}

// Both boxes start at column 10, so aligning left gives zero offsets. The action still succeeds,
// but it reports no change and must not add an empty undo step.
TEST(ArrangementApply, OffsetsOfZeroChangeNothing) {
  ArrangeSession f(64, {{10, 0, 20, 5}, {10, 6, 20, 9}});
  const auto before = plane_digests(f.document());
  const json::Value applied = result_of(f.run("layer.arrange", json::Value{{"mode", "left"}, {"layer_ids", {1, 2}}}));
  EXPECT_EQ(applied["changed"], false);
  EXPECT_EQ(f.document().history.undo.count, 0u);
  EXPECT_EQ(plane_digests(f.document()), before);
}

TEST(ArrangementApply, ThePlanReportsAContactThatTheApplyRefuses) {
  ArrangeSession f(64, {{10, 0, 20, 5}, {30, 0, 40, 5}});
  // The pointer stays down across both calls below, which is what makes the contact active.
  ASSERT_TRUE(f.run("canvas.pointer", json::Value{{"phase", "down"}, {"x", 50}, {"y", 12}}).ok());
  const json::Value args{{"mode", "left"}, {"layer_ids", {1, 2}}};
  const json::Value plan = result_of(f.run("layer.arrange.plan", args));
  // The plan still succeeds during a contact and reports the block as data, whereas the apply
  // returns an error for the same arguments.
  EXPECT_EQ(plan["contact_active"], true);
  EXPECT_EQ(plan["can_apply"], false);
  EXPECT_EQ(error_of(f.run("layer.arrange", args)),
            (ActionError{"stroke_active",
                         failed_first("Finish the current contact or history group before arranging layers")}));
  ASSERT_TRUE(f.run("canvas.pointer", json::Value{{"phase", "up"}, {"x", 50}, {"y", 12}}).ok());
}

TEST(ArrangementApply, Refusals) {
  const std::string align = "Aligning to targets requires at least two rasters; canvas alignment accepts one";
  const std::string distribute = "Distribution requires at least three targets and the targets reference";
  struct Case {
    const char* name;
    json::Value args;
    ActionError expected;
  };
  // Faults in the arguments alone give invalid_arguments with the bare message. Those that depend
  // on the document give arrangement, with the message passed through failed_first. The canvas
  // distribution names three ids, so the count is enough and the reference is what gets refused.
  const std::vector<Case> cases = {
      {"one layer to targets", {{"mode", "top"}, {"layer_ids", {1}}}, {"invalid_arguments", align}},
      {"two to distribute", {{"mode", "distribute_vertical_gaps"}, {"layer_ids", {1, 2}}},
       {"invalid_arguments", distribute}},
      {"distribute to the canvas",
       {{"mode", "distribute_vertical_centers"}, {"reference", "canvas"}, {"layer_ids", {1, 2, 7}}},
       {"invalid_arguments", distribute}},
      {"an unknown layer", {{"mode", "left"}, {"layer_ids", {1, 9}}},
       {"arrangement", failed_first("Owner movement requires one to sixteen unique existing raster IDs")}},
      {"a clear layer", {{"mode", "left"}, {"layer_ids", {1, 7}}},
       {"arrangement", failed_first("Layer 7 has no raw positive-alpha content to arrange")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Layers 1 to 7; layer 7 holds nothing.
    ArrangeSession f(64, {{1, 1, 4, 4}, {5, 5, 9, 9}, {2, 2, 3, 3}, {0, 0, 1, 1}, {6, 6, 7, 7}, {3, 3, 5, 5}});
    f.add_layer(std::vector<std::uint32_t>(64 * 16, 0));
    // The plan and the apply must refuse alike, so a caller can rely on the plan's error before
    // applying.
    for (const char* action : {"layer.arrange.plan", "layer.arrange"})
      EXPECT_EQ(error_of(f.run(action, c.args)), c.expected) << action;
  }
}

TEST(ArrangementApply, TheReaderRefusesWhatTheSchemaLetsThrough) {
  // The readers run directly: the catalog schema refuses these first.
  for (const auto& [args, message] : std::vector<std::pair<json::Value, std::string>>{
           {{{"layer_ids", {1, 2}}}, "Unknown layer arrangement mode"},
           {{{"layer_ids", {1, 2}}, {"mode", "sideways"}}, "Unknown layer arrangement mode"},
           {{{"layer_ids", {1, 2}}, {"mode", "left"}, {"reference", "page"}}, "Unknown layer arrangement reference"},
           {{{"layer_ids", {1, 1}}, {"mode", "left"}}, "Supply one to sixteen unique positive layer IDs"}}) {
    SCOPED_TRACE(args.dump());
    // A missing mode gets the same message as an unknown one, and a repeated id is refused like a
    // list of the wrong length.
    const Status read = validate_arrangement_arguments(args);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), (ActionError{"invalid_arguments", message}));
  }
  // One layer is enough when the reference is the canvas, so the reader must not ask for two in
  // that case.
  EXPECT_TRUE(validate_arrangement_arguments(json::Value{{"layer_ids", {4}}, {"mode", "left"}, {"reference", "canvas"}})
                  .ok());
}

}  // namespace
}  // namespace tavelu::application
