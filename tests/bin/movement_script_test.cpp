// canvas.nudge, canvas.move and layer.arrange through `tavelu-cli run` on a
// small canvas painted with the built-in native paint library, the layer
// read back by the probe plugin and masks by their snapshot after each step.

#include <string>
#include <vector>

#include "cli_fixture.h"
#include "common/json/json.h"

namespace tavelu::cli::testing {
namespace {

// Drives the command-line program with scripts of JSON action lines and checks where pixels and
// mask samples end up. Each test joins a shared starting list with its own steps, runs them as one
// script and gets back one parsed result per line, in order. Results are therefore picked by
// position, counted from the length of the starting list. The expect helpers then compare the
// whole canvas with a shape worked out from the offset.
constexpr std::size_t kWidth = 24;
constexpr std::size_t kHeight = 16;

class MovementScript : public CliTest {
 protected:
  // A fatal assertion here keeps the test body from running, so no test starts without the
  // packages in place.
  void SetUp() override {
    // A first run lays the built-in packages out; the probe joins them.
    ASSERT_EQ(headless({"actions"}).status, 0);
    const fs::path package = plugins() / "probe";
    fs::create_directories(package);
    fs::copy_file(TAVELU_PROBE_PLUGIN, package / fs::path(TAVELU_PROBE_PLUGIN).filename());
    // The library entry holds only the file name, which matches the copy placed beside the
    // manifest just above.
    write_file(package / "manifest.json",
               R"({"api_version":1,"id":"probe","name":"Probe","requires":["core"],"library":")" +
                   fs::path(TAVELU_PROBE_PLUGIN).filename().string() +
                   R"(","actions":[{"id":"probe.layer","title":"Layer","native":"layer","pixel_access":"pixels"}]})");
  }

  // A bad exit status is recorded without stopping the test, so callers assert the number of
  // results before they index into them.
  std::vector<json::Value> run_lines(const std::vector<std::string>& lines) {
    std::string script;
    for (const std::string& line : lines) script += line + "\n";
    const CliRun run = run_script(script);
    EXPECT_EQ(run.status, 0) << run.err << run.out;
    std::vector<json::Value> results;
    for (const std::string& line : lines_of(run.out)) results.push_back(json::parse(line).value());
    return results;
  }
};

// The size is written out again here and in the probe and snapshot actions; it must agree with
// kWidth and kHeight, which the pixel offsets are computed from.
const std::string kCanvas = R"({"action":"canvas.new","args":{"width":24,"height":16}})";
const std::string kProbe = R"({"action":"probe.layer","args":{"width":24,"height":16}})";
// Pixels read back as eight hex digits with alpha first, so the opaque fill #3366CC becomes
// ff3366cc.
const std::string kBlue = "ff3366cc";
const std::string kClear = "00000000";

// A blue rectangle [2, 12) x [3, 8) on the cleared canvas.
const std::vector<std::string> kPainted = {
    kCanvas,
    R"({"action":"selection.shape","args":{"kind":"rectangle","x":2,"y":3,"width":10,"height":5}})",
    R"({"action":"layer.fill","args":{"x":5,"y":5,"color":"#3366CC"}})",
    R"({"action":"selection.deselect"})",
};

// Rows follow each other without padding, eight digits per pixel: (2, 3) starts at (3 * 24 + 2) *
// 8 = 592.
std::string pixel(const json::Value& probe, std::size_t x, std::size_t y) {
  return probe["data"]["result"]["pixels"].get<std::string>().substr((y * kWidth + x) * 8, 8);
}

// Where the rectangle stands after moving by (dx, dy).
void expect_rectangle_at(const json::Value& probe, std::size_t dx, std::size_t dy) {
  // Every pixel is checked, so stray paint outside the rectangle fails as well. The assertion
  // leaves only this helper at the first mismatch; the calling test goes on.
  for (std::size_t y = 0; y < kHeight; ++y)
    for (std::size_t x = 0; x < kWidth; ++x) {
      // The offsets are unsigned, so only moves right and down can be expressed. What passes the
      // canvas edge is simply not visited: for (1, 10) the rows would be 13 to 17, and 13 to 15
      // are compared.
      const bool inside = x >= 2 + dx && x < 12 + dx && y >= 3 + dy && y < 8 + dy;
      ASSERT_EQ(pixel(probe, x, y), inside ? kBlue : kClear) << x << "," << y;
    }
}

// The first list is taken by value, so appending leaves the shared constants as they were for the
// next test.
std::vector<std::string> with(std::vector<std::string> lines, const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

TEST_F(MovementScript, NudgeRightMovesTheLayerOnePixelAndClearsAColumn) {
  const auto painted = run_lines({kCanvas, R"({"action":"layer.fill","args":{"x":3,"y":4,"color":"#3366CC"}})",
                                  R"({"action":"canvas.nudge","args":{"direction":"right"}})", kProbe});
  ASSERT_EQ(painted.size(), 4u);
  for (std::size_t y = 0; y < kHeight; ++y)
    for (std::size_t x = 0; x < kWidth; ++x) ASSERT_EQ(pixel(painted[3], x, y), x == 0 ? kClear : kBlue) << x << "," << y;

  // Both nudges act on the same layer, so the offsets add up: one pixel right, then ten down for
  // the large step. With four starting lines, the probes are results 5 and 7.
  const auto moved = run_lines(with(kPainted, {R"({"action":"canvas.nudge","args":{"direction":"right"}})", kProbe,
                                               R"({"action":"canvas.nudge","args":{"direction":"down","large":true}})",
                                               kProbe}));
  ASSERT_EQ(moved.size(), kPainted.size() + 4);
  expect_rectangle_at(moved[kPainted.size() + 1], 1, 0);
  expect_rectangle_at(moved[kPainted.size() + 3], 1, 10);
}

// Had the empty move been recorded, the undo would use itself up on it and the rectangle would
// still stand at (4, 2).
TEST_F(MovementScript, AMoveByNothingAddsNoHistoryEntry) {
  // The undo after the empty move takes back the move before it.
  const auto results = run_lines(with(kPainted, {R"({"action":"canvas.move","args":{"dx":4,"dy":2}})",
                                                 R"({"action":"canvas.move","args":{"dx":0,"dy":0}})",
                                                 R"({"action":"history.undo"})", kProbe}));
  ASSERT_EQ(results.size(), kPainted.size() + 4);
  expect_rectangle_at(results.back(), 0, 0);
}

TEST_F(MovementScript, AlignToTheCanvasThenUndo) {
  const auto results = run_lines(
      with(kPainted, {R"({"action":"layer.arrange.plan","args":{"layer_ids":[1],"mode":"right","reference":"canvas"}})",
                      R"({"action":"layer.arrange","args":{"layer_ids":[1],"mode":"bottom","reference":"canvas"}})",
                      kProbe, R"({"action":"history.undo"})", kProbe}));
  ASSERT_EQ(results.size(), kPainted.size() + 5);
  const json::Value& plan = results[kPainted.size()]["data"]["result"];
  // Bounds are given as left, top, right and bottom edges, not as a size: 2 + 10 = 12 and 3 + 5 =
  // 8.
  EXPECT_EQ(plan["targets"][0]["bounds"], json::Value::array({2, 3, 12, 8}));
  // The right edge has to go from 12 to the canvas width of 24.
  EXPECT_EQ(plan["targets"][0]["dx"], 12);
  EXPECT_EQ(plan["reference_bounds"], json::Value::array({0, 0, 24, 16}));
  EXPECT_EQ(results[kPainted.size() + 1]["data"]["result"]["changed"], true);
  // The bottom edge goes from 8 to 16, hence 8 down. The column offset of 0 also shows that the
  // plan before it, with its 12 to the right, moved nothing.
  expect_rectangle_at(results[kPainted.size() + 2], 0, 8);
  expect_rectangle_at(results.back(), 0, 0);
}

// A mask of 255 over the rectangle and 0 elsewhere, on layer 1.
const std::vector<std::string> kMasked = {
    kCanvas,
    R"({"action":"selection.shape","args":{"kind":"rectangle","x":2,"y":3,"width":10,"height":5}})",
    R"({"action":"layer.fill","args":{"x":5,"y":5,"color":"#3366CC"}})",
    R"({"action":"mask.create","args":{"owner":{"kind":"layer","id":1}}})",
    R"({"action":"mask.from_selection","args":{"mask_id":1}})",
    R"({"action":"mask.target","args":{"target":{"kind":"layer_pixels"}}})",
    R"({"action":"selection.deselect"})",
};
const std::string kMaskSamples = R"({"action":"mask.snapshot","args":{"mask_id":1,"width":24,"height":16}})";

// The mask's samples after the rectangle moved by dx: 255 where it moved
// to and where the move uncovered the mask, 0 elsewhere.
void expect_mask_moved(const json::Value& snapshot, std::size_t dx) {
  const json::Value& samples = snapshot["data"]["result"]["samples"];
  ASSERT_EQ(samples.size(), kWidth * kHeight);
  for (std::size_t y = 0; y < kHeight; ++y)
    for (std::size_t x = 0; x < kWidth; ++x) {
      // The uncovered strip spans the full height, not just the rectangle's rows. For dx = 5,
      // columns 0 to 4 are 255 in every row, and columns 7 to 16 are 255 in rows 3 to 7.
      const bool revealed = x < dx || (x >= 2 + dx && x < 12 + dx && y >= 3 && y < 8);
      ASSERT_EQ(samples[y * kWidth + x], revealed ? 255 : 0) << x << "," << y;
    }
}

TEST_F(MovementScript, AMaskMovesAloneAndItsLinkedMaskWithItsLayer) {
  // Naming the mask instead of the layer moves only the mask, so the probe must still find the
  // pixels at their start.
  const auto alone = run_lines(with(kMasked, {R"({"action":"canvas.move","args":{"mask_id":1,"dx":5,"dy":0}})",
                                              kMaskSamples, kProbe}));
  ASSERT_EQ(alone.size(), kMasked.size() + 3);
  expect_mask_moved(alone[kMasked.size() + 1], 5);
  expect_rectangle_at(alone[kMasked.size() + 2], 0, 0);

  // This second script begins with its own new canvas, so it doesn't build on the mask moved
  // above.
  const auto together = run_lines(with(kMasked, {R"({"action":"canvas.move","args":{"layer_ids":[1],"dx":3,"dy":0}})",
                                                 kMaskSamples, kProbe, R"({"action":"history.undo"})", kMaskSamples,
                                                 kProbe}));
  ASSERT_EQ(together.size(), kMasked.size() + 6);
  expect_mask_moved(together[kMasked.size() + 1], 3);
  expect_rectangle_at(together[kMasked.size() + 2], 3, 0);
  // One undo takes both back.
  expect_mask_moved(together[kMasked.size() + 4], 0);
  expect_rectangle_at(together[kMasked.size() + 5], 0, 0);
}

}  // namespace
}  // namespace tavelu::cli::testing
