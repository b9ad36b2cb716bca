// Selection actions in JSONL scripts through the real `tavelu-cli` on its
// 1200 x 900 headless document: the selection pair through deselect,
// reselect and undo, and each refusal with its own text.

#include <string>
#include <vector>

#include "cli_fixture.h"
#include "common/json/json.h"

namespace tavelu::cli::testing {
namespace {

json::Value result_of(const std::string& line) {
  auto value = json::parse(line);
  EXPECT_TRUE(value.ok()) << line;
  if (!value.ok()) return json::Value();
  EXPECT_EQ(value.value()["ok"], true) << line;
  return value.value()["data"]["result"];
}

TEST_F(CliTest, SelectionPairThroughDeselectReselectAndUndo) {
  const CliRun run = run_script(
      R"({"action":"selection.read"}
{"action":"selection.all"}
{"action":"selection.deselect"}
{"action":"selection.deselect"}
{"action":"selection.read"}
{"action":"selection.reselect"}
{"action":"selection.read"}
{"action":"history.undo"}
{"action":"selection.read"}
{"action":"history.undo"}
{"action":"selection.read"}
)");
  EXPECT_EQ(run.status, 0) << run.err;
  const auto lines = lines_of(run.out);
  // Fatal, because the indexes up to 10 below would read past the end of a shorter list.
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(result_of(lines[0]), (json::Value{{"current", nullptr}, {"previous", nullptr}}));
  EXPECT_EQ(result_of(lines[1])["selection"], (json::Value{{"active", true}, {"can_reselect", false}}));
  const json::Value after_deselect = result_of(lines[4]);
  EXPECT_EQ(after_deselect["current"], nullptr);
  const json::Value all = after_deselect["previous"];
  EXPECT_EQ(all["width"], 1200);
  EXPECT_EQ(all["height"], 900);
  EXPECT_EQ(result_of(lines[6]), (json::Value{{"current", all}, {"previous", all}}));
  // The second deselect recorded nothing: one undo goes back to the
  // deselected pair, the next to the first selection.
  EXPECT_EQ(result_of(lines[8]), (json::Value{{"current", nullptr}, {"previous", all}}));
  EXPECT_EQ(result_of(lines[10]), (json::Value{{"current", all}, {"previous", nullptr}}));
}

TEST_F(CliTest, SelectionRefusalsInScripts) {
  const std::string steps = " (0 steps completed; sequential actions do not roll back previous steps)";
  struct Case {
    const char* line;
    std::string error;  // the failure line's "error" object
  };
  // The wand's x of 1200 is the first column outside a canvas 1200 wide, whose last is 1199. The
  // zero height is refused without the `steps` suffix.
  const std::vector<Case> cases = {
      {R"({"action":"selection.shape","args":{"kind":"rectangle","width":10,"height":0}})",
       R"({"code":"invalid_arguments","message":"Selection height must be positive"})"},
      {R"({"action":"selection.wand","args":{"x":1200,"y":0}})",
       R"({"code":"invalid_arguments","message":"Color selection seed is outside the canvas)" + steps + R"("})"},
      {R"({"action":"selection.layer_alpha"})",
       R"({"code":"selection_empty","message":"No painted pixels would remain selected.)" + steps + R"("})"},
      {R"({"action":"selection.expand","args":{"radius":4}})",
       R"({"code":"selection_empty","message":"An active selection is required)" + steps + R"("})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The second action would succeed by itself, so a single output line shows that the refusal
    // stopped the script.
    const CliRun run = run_script(std::string(c.line) + "\n" + R"({"action":"selection.all"})" + "\n");
    EXPECT_EQ(run.status, 1);
    const auto lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 1u);
    // Compared as text, so key order and spacing count too; revision 0 shows that the refused
    // action did not advance the document.
    EXPECT_EQ(lines[0], R"({"error":)" + c.error + R"(,"ok":false,"revision":0})");
  }
}

}  // namespace
}  // namespace tavelu::cli::testing
