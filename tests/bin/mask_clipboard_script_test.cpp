// Raster mask and clipboard actions in JSONL scripts through the real
// console program, on its 1200 x 900 document. A script stops at its first
// error, so each refusal ends its script.

#include <string>
#include <vector>

#include "cli_fixture.h"
#include "common/json/json.h"
#include "reference_script.h"
#include "script_answers.h"

namespace tavelu::cli::testing {
namespace {

// Feeds short action scripts to the console program through run_script and checks its exit status
// and JSON answers. A test builds its script with line(), answers() splits the output into the
// expected number of values, and the checks pick them by position, so a step added in the middle
// shifts the indexes after it. Successful steps are read with result_of, a refused one through its
// "error" member, which refusal() builds for errors raised once a step runs.
json::Value result_of(const json::Value& answer) { return answer["data"]["result"]; }

json::Value refusal(const std::string& code, const std::string& message) {
  // The count stays 0 even after earlier lines of a script succeeded, as for the eighth line of
  // the cut test, so the suffix can be a constant.
  return json::Value{{"code", code},
                     {"message", message + " (0 steps completed; sequential actions do not roll back previous steps)"}};
}

TEST_F(CliTest, AMaskOnLayerOneInvertedTwice) {
  // Snapshots alternate with the changes, so answers 1, 3 and 5 show the mask after creation,
  // after one inversion and after two.
  const std::string snapshot = line("mask.snapshot", R"({"mask_id":1})");
  const std::string script = line("mask.create", R"({"owner":{"kind":"layer","id":1}})") + snapshot +
                             line("mask.invert", R"({"mask_id":1})") + snapshot +
                             line("mask.invert", R"({"mask_id":1})") + snapshot;
  const CliRun run = run_script(script);
  EXPECT_EQ(run.status, 0) << run.err;
  const auto lines = answers(run, 6);
  const json::Value created = result_of(lines[0]);
  EXPECT_EQ(created["mask_id"], 1);
  EXPECT_EQ(created["raster_masks"]["limits"],
            (json::Value{{"count", 32}, {"logical_bytes", 67108864}, {"feather_radius_px", 256}}));
  const json::Value fresh = result_of(lines[1]);
  EXPECT_EQ(fresh["width"], 64);
  EXPECT_EQ(fresh["height"], 64);
  EXPECT_EQ(fresh["samples"], json::Value(std::vector<int>(64 * 64, 255)));
  // Inversion takes 255 to 0 in all 4096 samples; the second one must bring back the first
  // snapshot.
  EXPECT_EQ(result_of(lines[3])["samples"], json::Value(std::vector<int>(64 * 64, 0)));
  EXPECT_EQ(result_of(lines[5])["samples"], fresh["samples"]);
}

TEST_F(CliTest, MaskRefusals) {
  struct Case {
    std::string script;
    // Counts the refused line's own answer too.
    std::size_t lines;
    json::Value error;
  };
  const std::string create = line("mask.create", R"({"owner":{"kind":"layer","id":1}})");
  // In the first case the pointer goes down and is not lifted, so the contact is still open when
  // the fill arrives.
  const Case cases[] = {
      {create + line("canvas.pointer", R"({"phase":"down","x":10,"y":10})") +
           line("mask.fill", R"({"mask_id":1,"value":0})"),
       3, refusal("stroke_active", "Finish the current contact before editing raster masks")},
      // Refused by planning, before any step runs.
      {create + line("mask.target", R"({"target":{"kind":"layer_pixels","id":1}})"), 2,
       json::Value{{"code", "raster_mask"}, {"message", "A pixel painting target does not take a mask ID"}}},
  };
  for (const Case& c : cases) {
    const CliRun run = run_script(c.script);
    EXPECT_EQ(run.status, 1);
    const auto lines = answers(run, c.lines);
    EXPECT_EQ(lines.back()["error"], c.error) << c.script;
  }
}

TEST_F(CliTest, CopyOfTheBlankCanvasMatchesTheHashlibReference) {
  const auto expected =
      tavelu::testing::reference_json_lines("tests/engine/reference/clipboard_digest.py 1200,900,0,0,1200,900,zero");
  // Stops on an empty list, since expected[0] is read below.
  ASSERT_EQ(expected.size(), 1u) << "the reference script did not run";
  const CliRun run = run_script(line("clipboard.copy") + line("clipboard.state"));
  EXPECT_EQ(run.status, 0) << run.err;
  const auto lines = answers(run, 2);
  const json::Value copied = result_of(lines[0]);
  // 1200 * 900 pixels at 4 bytes each.
  EXPECT_EQ(copied["bytes"], 4320000);
  EXPECT_EQ(copied["sha256"], expected[0]["sha256"]);
  EXPECT_EQ(result_of(lines[1]), copied);
}

// The copy's digest covers every pixel, so equal digests before the cut and
// after its undo mean the layer came back byte for byte.
TEST_F(CliTest, ACutUndoneRestoresTheLayer) {
  const std::string script =
      line("brush.set", R"({"radius":12,"color":"#C02040"})") +
      line("canvas.stroke", R"({"points":[{"x":20,"y":20},{"x":300,"y":200}]})") + line("clipboard.copy") +
      line("clipboard.cut") + line("clipboard.copy") + line("history.undo") + line("clipboard.copy") +
      line("layer.via_cut");
  const CliRun run = run_script(script);
  // The status comes from the last line, which asks for a cut without a selection.
  EXPECT_EQ(run.status, 1);
  const auto lines = answers(run, 8);
  const std::string painted = result_of(lines[2])["sha256"];
  // Without this check a cut that changed nothing would pass the undo check below.
  EXPECT_NE(result_of(lines[4])["sha256"], painted);
  EXPECT_EQ(result_of(lines[6])["sha256"], painted);
  EXPECT_EQ(lines[7]["error"], refusal("layer_transfer", "Layer via Cut requires an active selection"));
}

}  // namespace
}  // namespace tavelu::cli::testing
