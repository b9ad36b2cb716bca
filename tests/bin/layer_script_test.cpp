// Layer actions in JSONL scripts through the real console program.

#include <string>
#include <vector>

#include "cli_fixture.h"
#include "common/json/json.h"
#include "script_answers.h"

namespace tavelu::cli::testing {
namespace {

// An answer without an error gives null, so comparing it with an expected error fails the test.
json::Value error_of(const json::Value& answer) { return answer.value("error", json::Value()); }

// The document starts with one layer, so fifteen additions fill it to sixteen and the last request
// must fail. New ids follow the first layer's: i = 0 gives 2, i = 14 gives 16.
TEST_F(CliTest, FifteenLayersAddAndTheSixteenthHitsTheLimit) {
  std::string script;
  for (int i = 0; i < 16; ++i) script += line("layer.add");
  const CliRun run = run_script(script);
  // One failed action is enough for status 1, even after fifteen that succeeded.
  EXPECT_EQ(run.status, 1);
  const auto lines = answers(run, 16);
  for (std::size_t i = 0; i < 15; ++i) {
    EXPECT_EQ(lines[i]["ok"], true) << i;
    EXPECT_EQ(lines[i]["data"]["result"]["layer_id"], i + 2);
  }
  EXPECT_EQ(error_of(lines[15]),
            (json::Value{{"code", "layer_limit"},
                         {"message", "Layer count, pixel or identity limit reached (0 steps completed; sequential "
                                     "actions do not roll back previous steps)"}}));
}

TEST_F(CliTest, LayerEditsInAScript) {
  // Answers are read by position below, so a new action shifts the indexes after it. Opacity 0.5
  // falls on 127.5 of 255 and is expected to round up to 128. The undo follows the link edit
  // directly, with only a state query between, so it takes back the link alone.
  const std::string script = line("layer.set", R"({"opacity":0.5})") + line("layer.add") +
                             line("layer.links.set", R"({"layer_ids":[1,2],"linked":true})") + line("canvas.state") +
                             line("history.undo") + line("canvas.state") +
                             line("layer.query", R"({"query":"LAYER 02"})") +
                             line("layer.selection.set", R"({"layer_ids":[1],"active_layer_id":2})");
  const CliRun run = run_script(script);
  EXPECT_EQ(run.status, 1);
  const auto lines = answers(run, 8);
  // The opacity byte 128, shown as that byte over 255 in 32 bits.
  EXPECT_EQ(lines[0]["data"]["result"]["layers"][0]["opacity"].get<double>(),
            static_cast<double>(128.0f / 255.0f));
  // One link group holding both layers: the nested braces build [[1,2]], not [1,2].
  EXPECT_EQ(lines[3]["data"]["result"]["layer_links"], (json::Value{{1, 2}}));
  EXPECT_EQ(lines[5]["data"]["result"]["layer_links"], json::Value::array());
  // Layer 2 is still found after the undo, and by an upper-case query. The braces make the array
  // [2], not the number.
  EXPECT_EQ(lines[6]["data"]["result"]["matching_layer_ids"], (json::Value{2}));
  // Layer 2 exists but isn't in the selection [1], which is what gets the last action refused.
  EXPECT_EQ(error_of(lines[7])["message"],
            "The active layer must belong to the layer selection (0 steps completed; sequential actions do not roll "
            "back previous steps)");
}

TEST_F(CliTest, TheLastLayerCannotBeDeleted) {
  // Nothing is added first, so the delete meets the document's only layer.
  const CliRun run = run_script(line("layer.delete"));
  EXPECT_EQ(run.status, 1);
  const auto lines = answers(run, 1);
  EXPECT_EQ(error_of(lines[0])["code"], "layer_edit");
  EXPECT_EQ(error_of(lines[0])["message"],
            "The final layer cannot be deleted (0 steps completed; sequential actions do not roll back previous "
            "steps)");
}

}  // namespace
}  // namespace tavelu::cli::testing
