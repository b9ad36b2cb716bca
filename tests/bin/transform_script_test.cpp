// Free Transform as a scripter runs it: JSONL scripts through tavelu-cli on
// its own headless document (1200 x 900, one transparent layer).
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "common/json/json.h"

namespace tavelu::cli::testing {
namespace {

// Gives the layer some pixels first: a transform by angle on an empty layer is refused, as the
// table of refusals below shows.
const std::string stroke_line =
    R"({"action":"canvas.stroke","args":{"points":[{"x":100,"y":100},{"x":300,"y":200}]}})";

// Turns each output line into one value, in order, so that index i belongs to script line i. A
// line that does not parse fails the test but still leaves a null in its place, which keeps later
// indexes right.
std::vector<json::Value> results_of(const CliRun& run) {
  std::vector<json::Value> results;
  for (const std::string& line : lines_of(run.out)) {
    auto value = json::parse(line);
    EXPECT_TRUE(value.ok()) << line;
    results.push_back(value.ok() ? std::move(value).value() : json::Value());
  }
  return results;
}

std::string script_of(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST_F(CliTest, ThePlanOfOwnersAnswersEveryKeyWithItsStagingBytes) {
  const CliRun run = run_script(script_of({
      R"({"action":"canvas.transform.plan","args":{"layer_ids":[1]}})",
      R"({"action":"canvas.new","args":{"width":4096,"height":4096}})",
      R"({"action":"canvas.transform.plan","args":{"layer_ids":[1],"angle":90}})",
  }));
  ASSERT_EQ(run.status, 0) << run.err;
  const auto results = results_of(run);
  ASSERT_EQ(results.size(), 3u);
  const json::Value& plan = results[0]["data"]["result"];
  std::vector<std::string> keys;
  for (auto it = plan.begin(); it != plan.end(); ++it) keys.push_back(it.key());
  // The comparison is by position and complete, so a key added to the plan, removed or renamed
  // fails here. A new one belongs at its alphabetical place.
  EXPECT_EQ(keys, (std::vector<std::string>{"contact_active", "corners", "denominator", "drawing", "height",
                                            "identity_matrix", "layer_ids", "mask_ids", "matrix", "owner_scope",
                                            "pivot_x", "pivot_y", "preview_available", "preview_composite_bytes",
                                            "preview_effect_bytes", "preview_error", "preview_extra_bytes",
                                            "revision", "source_bounds", "staged_bytes", "target", "width"}));
  // Four bytes for each canvas pixel: 4,320,000 here, and 67,108,864 for the larger canvas below.
  EXPECT_EQ(plan["staged_bytes"], 1200 * 900 * 4);
  // Nothing drawn yet: the whole canvas is the source.
  EXPECT_EQ(plan["source_bounds"], json::Value::array({0, 0, 1200, 900}));
  EXPECT_EQ(plan["preview_available"], true);
  const json::Value& large = results[2]["data"]["result"];
  EXPECT_EQ(large["staged_bytes"], 4096 * 4096 * 4);
  // Two rows of three, with the translation last in each: x' = 4096 - y and y' = x. The corner (0,
  // 0) goes to (4096, 0), while the middle (2048, 2048) stays where it is.
  EXPECT_EQ(large["matrix"], json::Value::array({0.0, -1.0, 4096.0, 1.0, 0.0, 0.0}));
}

TEST_F(CliTest, TransformsRefusedWithTheirMessages) {
  struct Case {
    std::vector<std::string> script;
    std::string code;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{R"({"action":"canvas.transform","args":{"angle":10}})"}, "transform",
       "Layer transform requires nontransparent pixels"},
      {{R"({"action":"canvas.transform.repeat"})"}, "transform", "No saved transform to repeat"},
      {{R"({"action":"canvas.transform.configure","args":{"parameters":{}}})"}, "ui_unavailable",
       "Free Transform controls require the desktop; use canvas.transform for headless editing"},
      {{R"({"action":"canvas.transform","args":{"layer_ids":[1],"mask_id":2}})"}, "invalid_arguments",
       "layer_ids requires a whole-layer target and cannot be combined with mask_id"},
  };
  // Each case runs its own script, so no pixels or saved transform carry over from the case
  // before; the first two refusals depend on that.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script.back());
    const CliRun run = run_script(script_of(c.script));
    EXPECT_EQ(run.status, 1);
    const auto results = results_of(run);
    ASSERT_FALSE(results.empty());
    // The refused action is the last line of its script, so its answer is the last result.
    const json::Value& error = results.back()["error"];
    EXPECT_EQ(error["code"], c.code);
    // rfind with position 0 only matches at the start, so the expected text is a prefix and the
    // real message may go on after it.
    EXPECT_EQ(error["message"].get<std::string>().rfind(c.message, 0), 0u) << error["message"];
  }
}

// The identity leaves no step behind: the undo after it takes back the
// translation before it, with its stored transform.
TEST_F(CliTest, AnIdentityAddsNoStepAndUndoRestoresTheStoredTransform) {
  // Results count from the stroke at 0, so the four state queries answer at 2, 4, 6 and 8.
  const CliRun run = run_script(script_of({
      stroke_line,
      R"({"action":"canvas.transform","args":{"angle":30}})",
      R"({"action":"canvas.transform.state"})",
      R"({"action":"canvas.transform","args":{"translate_x":12,"layer_ids":[1]}})",
      R"({"action":"canvas.transform.state"})",
      R"({"action":"canvas.transform","args":{"layer_ids":[1]}})",
      R"({"action":"canvas.transform.state"})",
      R"({"action":"history.undo"})",
      R"({"action":"canvas.transform.state"})",
  }));
  ASSERT_EQ(run.status, 0) << run.err;
  const auto results = results_of(run);
  ASSERT_EQ(results.size(), 9u);
  const json::Value rotated = results[2]["data"]["result"];
  EXPECT_EQ(rotated["target"], "layer");
  const json::Value moved = results[4]["data"]["result"];
  // Naming layer_ids makes the stored target "owners"; the rotation above named none and was
  // stored as "layer".
  EXPECT_EQ(moved["target"], "owners");
  EXPECT_EQ(moved["matrix"], json::Value::array({1.0, 0.0, 12.0, 0.0, 1.0, 0.0}));
  // The whole stored state is compared, not just the matrix, so the identity must leave every
  // member as the translation set it.
  EXPECT_EQ(results[6]["data"]["result"], moved);
  // Had the identity recorded a step, the single undo would have removed only that, and this state
  // would still equal the translation's.
  EXPECT_EQ(results[8]["data"]["result"], rotated);
}

}  // namespace
}  // namespace tavelu::cli::testing
