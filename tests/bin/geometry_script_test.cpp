// Canvas geometry as a scripter runs it: JSONL scripts through tavelu-cli
// on its headless document, every answer read from standard output.
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "common/json/json.h"
#include "reference_script.h"

namespace tavelu::cli::testing {
namespace {

// Each line's answer.
std::vector<json::Value> answers(const CliRun& run) {
  // A line that is not JSON fails the test but still takes its place as a null value, so the
  // answers after it keep the index of their script line.
  std::vector<json::Value> out;
  for (const std::string& line : lines_of(run.out)) {
    auto value = json::parse(line);
    EXPECT_TRUE(value.ok()) << line;
    out.push_back(value.ok() ? std::move(value).value() : json::Value());
  }
  return out;
}

// Ends each line with a newline, the last one too, so a script's line number and its answer's
// index stay in step.
std::string script_of(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Gives a reference into the answer, not a copy, so the vector of answers must outlive every name
// bound to it, such as turned, bounds and estimate below.
const json::Value& result(const json::Value& answer) { return answer["data"]["result"]; }

TEST_F(CliTest, NewDocumentSizesAndFrameOffsets) {
  const CliRun run = run_script(script_of({
      R"({"action":"canvas.new.plan","args":{"width":210,"height":297,"unit":"mm"}})",
      R"({"action":"canvas.new","args":{"width":100,"height":100}})",
      R"({"action":"canvas.geometry.plan","args":{"operation":"resize","width":99,"height":99}})",
      R"({"action":"canvas.geometry.plan","args":{"operation":"resize","width":120,"height":80,"anchor":"bottom_right"}})",
      R"({"action":"canvas.resize","args":{"width":120,"height":80,"anchor":"bottom_right"}})",
      R"({"action":"canvas.new","args":{"width":1000,"height":750}})",
      R"({"action":"canvas.image_size","args":{"width":333}})",
  }));
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  const auto lines = answers(run);
  ASSERT_EQ(lines.size(), 7u);
  // Millimetres become pixels at 72 to the inch, rounded to the nearest: 210 / 25.4 * 72 = 595.28
  // gives 595, and 297 / 25.4 * 72 = 841.89 gives 842.
  EXPECT_EQ(result(lines[0])["width"], 595);
  EXPECT_EQ(result(lines[0])["height"], 842);
  EXPECT_EQ(result(lines[0])["document_info"]["resolution_explicit"], true);
  // Centred by default, one pixel less leaves (99 - 100) / 2 = -0.5, which goes down to -1 and not
  // to 0.
  EXPECT_EQ(result(lines[2])["offset_x"], -1);
  EXPECT_EQ(result(lines[2])["offset_y"], -1);
  // A bottom right anchor puts the whole difference on the left and top: 120 - 100 = 20 and 80 -
  // 100 = -20. The numbers also show that the plan before it changed nothing, for from a 99 x 99
  // canvas they would be 21 and -19.
  EXPECT_EQ(result(lines[3])["offset_x"], 20);
  EXPECT_EQ(result(lines[3])["offset_y"], -20);
  EXPECT_EQ(result(lines[4])["width"], 120);
  EXPECT_EQ(result(lines[4])["height"], 80);
  EXPECT_EQ(result(lines[6])["width"], 333);
  // The height follows the width: 750 * 333 / 1000 = 249.75, rounded to 250.
  EXPECT_EQ(result(lines[6])["height"], 250);
}

TEST_F(CliTest, AQuarterTurnTradesTheDensityAxes) {
  const std::string picture = path("dense.png").string();
  // The script below opens this picture, so it must be on disk first. The two densities differ on
  // purpose: with equal ones a turn that forgot to swap them would pass.
  ASSERT_EQ(tavelu::testing::reference_json_lines("tests/bin/density_png.py " + picture + " 300 200 3937 2835").size(),
            1u);
  const CliRun run = run_script(script_of({
      R"({"action":"document.open","args":{"path":")" + picture + R"("}})",
      R"({"action":"canvas.rotate_90_cw"})",
      R"({"action":"canvas.info"})",
      R"({"action":"history.undo"})",
      R"({"action":"canvas.info"})",
  }));
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  const auto lines = answers(run);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(result(lines[1])["width"], 200);
  EXPECT_EQ(result(lines[1])["height"], 300);
  const json::Value& turned = result(lines[2]);
  // The pixels per metre change places just as the sides do.
  EXPECT_EQ(turned["png_density"], json::Value::parse(R"({"unit":"meter","xppu":2835,"yppu":3937})"));
  // One number has to stand for two densities, and it follows the horizontal one: 2835 * 0.0254 =
  // 72.01 gives 72 here, and after the undo 3937 * 0.0254 = 100.00 gives 100.
  EXPECT_EQ(turned["resolution_ppi"], 72);
  // Undo has to restore the density along with the pixels; a document with its old sides and the
  // turned density would print at the wrong size.
  EXPECT_EQ(result(lines[4])["png_density"], json::Value::parse(R"({"unit":"meter","xppu":3937,"yppu":2835})"));
  EXPECT_EQ(result(lines[4])["resolution_ppi"], 100);
}

TEST_F(CliTest, TrimFindsTheFilledRectangle) {
  const CliRun run = run_script(script_of({
      R"({"action":"canvas.new","args":{"width":100,"height":50}})",
      R"({"action":"canvas.trim_bounds"})",
      R"({"action":"selection.shape","args":{"kind":"rectangle","x":10,"y":5,"width":10,"height":5}})",
      R"({"action":"layer.fill","args":{"x":12,"y":7,"color":"#3366CC"}})",
      R"({"action":"selection.deselect"})",
      R"({"action":"canvas.trim_bounds"})",
      R"({"action":"canvas.trim"})",
      R"({"action":"history.undo"})",
  }));
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  const auto lines = answers(run);
  ASSERT_EQ(lines.size(), 8u);
  // With nothing drawn the bounds are the whole canvas and would_change is false, so an empty
  // document is not trimmed to nothing. The whole object is compared, so adding a member to this
  // answer means changing this text too.
  EXPECT_EQ(result(lines[1]), json::Value::parse(R"({"drawing":false,"empty":true,"height":50,"revision":1,)"
                                                 R"("source_height":50,"source_width":100,"width":100,)"
                                                 R"("would_change":false,"x":0,"y":0})"));
  // The fill at (12, 7) stayed within the selection, so the bounds are the selected rectangle,
  // though no selection is left when they are taken.
  const json::Value& bounds = result(lines[5]);
  EXPECT_EQ(bounds["x"], 10);
  EXPECT_EQ(bounds["y"], 5);
  EXPECT_EQ(bounds["width"], 10);
  EXPECT_EQ(bounds["height"], 5);
  EXPECT_EQ(bounds["empty"], false);
  EXPECT_EQ(bounds["would_change"], true);
  EXPECT_EQ(result(lines[6])["width"], 10);
  EXPECT_EQ(result(lines[6])["height"], 5);
  // The undo brings back the full width, not just the pixels inside the trimmed part.
  EXPECT_EQ(result(lines[7])["width"], 100);
}

TEST_F(CliTest, ImageSizePlanEstimatesAndRefusedRequests) {
  const CliRun plan = run_script(script_of({
      R"({"action":"canvas.new","args":{"width":1000,"height":750}})",
      R"({"action":"layer.add"})",
      R"({"action":"layer.add"})",
      R"({"action":"selection.all"})",
      R"({"action":"mask.create","args":{"owner":{"kind":"layer","id":1}}})",
      R"({"action":"mask.create","args":{"owner":{"kind":"layer","id":2}}})",
      R"({"action":"mask.set","args":{"mask_id":2,"feather_radius_px":4}})",
      R"({"action":"canvas.image_size.plan","args":{"width":800}})",
  }));
  ASSERT_EQ(plan.status, 0) << plan.err << plan.out;
  const auto lines = answers(plan);
  ASSERT_EQ(lines.size(), 8u);
  // Width 800 gives height 600 by the aspect lock, so 480000 pixels. Three layers at 4 bytes a
  // pixel make 5760000, two raster masks at 1 byte make 960000, and the composite is one more
  // 4-byte picture, 1920000. The staged total is 5760000 + 960000 + 480000 = 7200000: the
  // composite is not part of it.
  const json::Value& estimate = result(lines[7]);
  EXPECT_EQ(estimate["layer_count"], 3);
  EXPECT_EQ(estimate["raster_mask_count"], 2);
  EXPECT_EQ(estimate["estimated_layer_bytes"], 5760000);
  EXPECT_EQ(estimate["estimated_mask_bytes"], 480000);
  EXPECT_EQ(estimate["estimated_raster_mask_bytes"], 960000);
  EXPECT_EQ(estimate["estimated_effective_mask_bytes"], 480000);
  EXPECT_EQ(estimate["estimated_composite_bytes"], 1920000);
  EXPECT_EQ(estimate["estimated_staged_bytes"], 7200000);
  EXPECT_EQ(estimate["requires_a8_sampler"], true);

  struct Case {
    std::string line;
    std::string code;
    // The beginning of the expected message. An empty one fits any message, so such a case checks
    // the code alone.
    std::string message;
  };
  // The same stray anchor is refused under two codes: the plan answers canvas_geometry with its
  // own message, the crop itself invalid_arguments. In the crop at x = 1190 the start may lie on
  // the canvas, but its right edge at 1210 does not.
  const std::vector<Case> cases = {
      {R"({"action":"canvas.new.plan","args":{"width":100.5,"height":10}})", "invalid_document_size",
       "Pixel dimensions must be integers"},
      {R"({"action":"canvas.geometry.plan","args":{"operation":"crop","x":0,"y":0,"width":5,"height":5,"anchor":"top"}})",
       "canvas_geometry", "Crop requires x/y/width/height and does not take an anchor"},
      {R"({"action":"canvas.crop","args":{"x":1190,"y":0,"width":20,"height":5}})", "invalid_crop",
       "Crop rectangle must be inside the canvas"},
      {R"({"action":"canvas.crop","args":{"x":0,"y":0,"width":5,"height":5,"anchor":"top"}})", "invalid_arguments",
       ""},
      {R"({"action":"canvas.image_size","args":{"width":800,"height":600}})", "image_size",
       "With aspect lock supply exactly one dimension; otherwise supply both"},
      {R"({"action":"canvas.export.plan","args":{"unit":"in"}})", "invalid_export_size",
       "Specify a dimension when using physical units"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Each request gets a run of its own, as a script ends at its first error and a shared one
    // would never reach the second case. They therefore meet the document the program starts with,
    // not the one planned above.
    const CliRun run = run_script(c.line + "\n");
    EXPECT_EQ(run.status, 1);
    const auto refused = answers(run);
    ASSERT_FALSE(refused.empty());
    const json::Value& error = refused.back()["error"];
    EXPECT_EQ(error["code"], c.code);
    // rfind with start position 0 can only match at the beginning, which makes this a prefix test.
    EXPECT_EQ(error["message"].get<std::string>().rfind(c.message, 0), 0u) << error["message"];
  }
}

}  // namespace
}  // namespace tavelu::cli::testing
