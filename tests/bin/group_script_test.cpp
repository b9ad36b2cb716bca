// Group actions and layer batches in JSONL scripts through the real console
// program.

#include <string>
#include <vector>

#include "cli_fixture.h"
#include "common/json/json.h"
#include "script_answers.h"

namespace tavelu::cli::testing {
namespace {

// Runs scripts of layer and group actions through the console program and checks the answers by
// position, so adding a line to a script shifts each index after it. line() and lines() put a
// script together, and result_of and message_of pick the part of an answer a check needs. States
// taken before a change and after its undo are compared whole, and a script that is meant to be
// refused ends with the refused action and exits with status 1.
std::string lines(const std::string& action, int count) {
  std::string out;
  for (int k = 0; k < count; ++k) out += line(action);
  return out;
}

// Returns a copy, so what is kept from an answer does not depend on the list of answers.
json::Value result_of(const json::Value& answer) { return answer["data"]["result"]; }

// An answer without an error gives an empty text, so a refusal that did not come shows as a failed
// comparison, not as an exception.
std::string message_of(const json::Value& answer) {
  return answer.value("error", json::Value::object()).value("message", std::string());
}

// Follows the message when the action itself refuses. The count is 0 even after eight script lines
// that worked, so it does not count the lines before.
const std::string tail = " (0 steps completed; sequential actions do not roll back previous steps)";

// A script stops at its first error, so each refusal ends one.
TEST_F(CliTest, GroupsInAScript) {
  const std::string create = lines("layer.add", 3) +
                             line("group.create", R"({"members":[{"kind":"layer","id":3},{"kind":"layer","id":2}]})");
  const CliRun run = run_script(create + line("canvas.state") + line("group.delete", R"({"group_id":1})") +
                                line("history.undo") + line("canvas.state") +
                                line("group.move", R"({"items":[{"kind":"layer","id":1}],"parent_id":0,"index":3})"));
  EXPECT_EQ(run.status, 1);
  const auto got = answers(run, 9);
  const json::Value created = result_of(got[3]);
  EXPECT_EQ(created["group_id"], 1);
  // The members were named 3 then 2, but the children come in the layers' own order.
  EXPECT_EQ(created["groups"]["groups"][0]["children"],
            (json::Value{{{"kind", "layer"}, {"id", 2}}, {{"kind", "layer"}, {"id", 3}}}));
  EXPECT_EQ(result_of(got[5])["deleted_layer_ids"], (json::Value{2, 3}));
  // One undo puts the group and its layers back where they were.
  EXPECT_EQ(result_of(got[7])["layers"], result_of(got[4])["layers"]);
  EXPECT_EQ(result_of(got[7])["groups"], result_of(got[4])["groups"]);
  // Layers 1 and 4 and the group stand at the top level. With layer 1 taken out for the move two
  // remain, so 2 is the last index allowed and 3 is refused.
  EXPECT_EQ(message_of(got[8]), "Group destination exceeds the remaining children" + tail);

  // Planning refuses a move without its parent before the handler runs.
  const CliRun missing = run_script(create + line("group.move", R"({"items":[{"kind":"layer","id":1}],"index":0})"));
  EXPECT_EQ(missing.status, 1);
  const auto refused = answers(missing, 5);
  // This message has no tail, which tells a refusal at planning from one by the action.
  EXPECT_EQ(refused[4]["error"], (json::Value{{"code", "invalid_arguments"}, {"message", "args is missing parent_id"}}));
}

TEST_F(CliTest, DuplicatingAGroupUpToTheLayerLimit) {
  const std::string group = R"({"members":[{"kind":"layer","id":1},{"kind":"layer","id":2},{"kind":"layer","id":3}]})";
  // The new document's layer and 12 more make 13, and a copy of the group's three just reaches 16.
  // After the undo one more layer makes 14, so the same copy would need 17 and is refused.
  const std::string script = lines("layer.add", 12) + line("group.create", group) +
                             line("group.duplicate", R"({"group_id":1})") + line("history.undo") + line("layer.add") +
                             line("group.duplicate", R"({"group_id":1})");
  const CliRun run = run_script(script);
  EXPECT_EQ(run.status, 1);
  const auto got = answers(run, 17);
  EXPECT_EQ(result_of(got[13])["layers"].size(), 16u);
  EXPECT_EQ(message_of(got[16]), "Group copy exceeds layer, group, pixel or identity limits" + tail);
}

TEST_F(CliTest, TheGroupOfEveryLayerStays) {
  // Both layers of the document are in the group, so deleting it would leave none.
  const std::string script =
      line("layer.add") + line("group.create", R"({"members":[{"kind":"layer","id":1},{"kind":"layer","id":2}]})") +
      line("group.delete", R"({"group_id":1})");
  const CliRun run = run_script(script);
  EXPECT_EQ(run.status, 1);
  const auto got = answers(run, 3);
  EXPECT_EQ(got[2]["error"]["code"], "group_edit");
  EXPECT_EQ(message_of(got[2]), "The final raster cannot be deleted" + tail);
}

TEST_F(CliTest, ABatchIsOneUndoStep) {
  const std::string script = lines("layer.add", 2) +
                             line("layer.batch", R"({"action":"layer.set","layer_ids":[3,1],"args":{"visible":false}})") +
                             line("history.undo") + line("canvas.state") + line("history.undo") + line("canvas.state");
  const CliRun run = run_script(script);
  EXPECT_EQ(run.status, 0) << run.err;
  const auto got = answers(run, 7);
  const json::Value hidden = result_of(got[2])["layers"];
  // The rows stand in layer order whatever the order of layer_ids, so 3 and 1 are the last and the
  // first row. The middle one was not named and stays visible.
  EXPECT_EQ(hidden[0]["visible"], false);
  EXPECT_EQ(hidden[1]["visible"], true);
  EXPECT_EQ(hidden[2]["visible"], false);
  const json::Value undone = result_of(got[4])["layers"];
  for (const json::Value& row : undone) EXPECT_EQ(row["visible"], true);
  // The next undo takes the last layer.add back, not half of the batch.
  EXPECT_EQ(result_of(got[6])["layers"].size(), 2u);
}

}  // namespace
}  // namespace tavelu::cli::testing
