// JSONL scripts through `tavelu-cli run`: one result line per action, the
// stop at the first failure, and the reader's limits.

#include <string>
#include <vector>

#include "cli_fixture.h"
#include "common/json/json.h"

namespace tavelu::cli::testing {
namespace {

constexpr const char* state_line = R"({"action":"canvas.state"})";
const std::string batch_failed = "batch_failed: Script stopped at the first error\n";

bool is_success_line(const std::string& line) {
  auto value = json::parse(line);
  return value.ok() && value->is_object() && value->size() == 2 && value.value()["ok"] == true &&
         value->contains("data");
}

TEST_F(CliTest, ScriptsWithoutActionsWriteNothing) {
  for (const std::string script : {"", "\n", "  \n\t\r\n\n", "\r\n   "}) {
    SCOPED_TRACE(::testing::PrintToString(script));
    const CliRun run = run_script(script);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(CliTest, EveryActionLineGetsOneResultLine) {
  const std::vector<std::string> scripts = {
      std::string(state_line) + "\n" + state_line + "\n",
      // Carriage returns, white space around the line, no final line feed.
      std::string(state_line) + "\r\n  " + state_line + " \t",
      // Arguments default to an empty object; the array form.
      std::string(R"({"action":"canvas.state","args":{}})") + "\n" + R"(["canvas.state", {}, null])" + "\n",
      std::string(R"(["canvas.state"])") + "\n\n" + R"({"action":"canvas.state","expected_revision":0})",
  };
  for (const std::string& script : scripts) {
    SCOPED_TRACE(script);
    const CliRun run = run_script(script);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const auto lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) EXPECT_TRUE(is_success_line(line)) << line;
    EXPECT_EQ(lines[0], lines[1]);
  }
}

// The failing line gets its failure line, then the script stops: no later
// line is read, and the error is the last line on standard error.
TEST_F(CliTest, TheFirstFailureStopsTheScript) {
  struct Case {
    std::string failing;
    std::string failure_line;  // empty: only the code is known
    std::string code;
  };
  const std::vector<Case> cases = {
      {R"({"action":"canvas.state"} {"action":"canvas.state"})",
       R"({"error":{"code":"invalid_arguments","message":"trailing characters at line 1 column 27"},"ok":false,"revision":0})",
       ""},
      {R"({"action":"canvas.state","expected_revision":5})",
       R"({"error":{"code":"revision_conflict","message":"Current revision is 0"},"ok":false,"revision":0})", ""},
      {R"({"action":"no.such"})", R"({"error":{"code":"unknown_action","message":"no.such"},"ok":false,"revision":0})",
       ""},
      {R"({"action":"canvas.pointer","args":{"phase":"move","x":40000,"x":1,"y":2}})",
       R"({"error":{"code":"invalid_arguments","message":"duplicate field `x` at line 1 column 63"},"ok":false,"revision":0})",
       ""},
      {R"({"action":"canvas.state","arg":{}})", "", "invalid_arguments"},
      {R"({"action":"canvas.state","action":"canvas.state"})", "", "invalid_arguments"},
      {R"({"args":{}})", "", "invalid_arguments"},
      {R"({"action":"canvas.state")", "", "invalid_arguments"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    const CliRun run = run_script(std::string(state_line) + "\n" + c.failing + "\n" + state_line + "\n" + state_line +
                               "\n" + state_line + "\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, batch_failed);
    const auto lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(is_success_line(lines[0]));
    if (!c.failure_line.empty()) {
      EXPECT_EQ(lines[1], c.failure_line);
      continue;
    }
    auto failure = json::parse(lines[1]);
    ASSERT_TRUE(failure.ok());
    EXPECT_EQ(failure.value()["ok"], false);
    EXPECT_EQ(failure.value()["revision"], 0);
    EXPECT_EQ(failure.value()["error"]["code"], c.code);
  }
}

// A line the reader cannot take ends the run with "io" and no result line.
TEST_F(CliTest, UnreadableLinesEndTheRun) {
  struct Case {
    std::string name;
    std::string script;
    std::string err;  // empty: only the "io: " start is known
  };
  const std::string over_long(8 * 1024 * 1024, ' ');
  const std::vector<Case> cases = {
      {"8 MiB and a line feed", std::string(state_line) + "\n" + over_long + "\n", "io: message exceeds 8 MB\n"},
      {"8 MiB without a line feed", over_long + "x", "io: message exceeds 8 MB\n"},
      {"not UTF-8", std::string(state_line) + "\n" + "{\"action\":\"\xff\"}\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = run_script(c.script);
    EXPECT_EQ(run.status, 1);
    if (c.err.empty())
      EXPECT_EQ(run.err.rfind("io: ", 0), 0u) << run.err;
    else
      EXPECT_EQ(run.err, c.err);
    const auto lines = lines_of(run.out);
    ASSERT_LE(lines.size(), 1u);
    for (const std::string& line : lines) EXPECT_TRUE(is_success_line(line));
  }
}

// A line of exactly 8 MiB with its line feed is still read.
TEST_F(CliTest, ALineOfEightMebibytesIsRead) {
  std::string line = state_line;
  line.append(8 * 1024 * 1024 - 1 - line.size(), ' ');
  const CliRun run = run_script(line + "\n");
  EXPECT_EQ(run.status, 0) << run.err;
  const auto lines = lines_of(run.out);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(is_success_line(lines[0]));
}

// The same painting script on a fresh runtime gives the same bytes: nothing
// in a result depends on the clock, the process or the machine.
TEST_F(CliTest, APaintingScriptGivesTheSameLinesOnEveryRun) {
  const std::string script =
      R"({"action":"canvas.new","args":{"width":320,"height":240}})" "\n"
      R"({"action":"tool.select","args":{"tool":"brush"}})" "\n"
      R"({"action":"canvas.stroke","args":{"points":[{"x":10,"y":10},{"x":200,"y":120},{"x":300,"y":40}]}})" "\n"
      R"({"action":"canvas.stroke","args":{"points":[{"x":20,"y":200},{"x":160,"y":20}]}})" "\n"
      R"({"action":"canvas.stroke","args":{"points":[{"x":5,"y":120},{"x":315,"y":121},{"x":160,"y":230}]}})" "\n"
      R"({"action":"history.undo"})" "\n"
      R"({"action":"canvas.state"})" "\n";
  const CliRun first = run_script(script);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.err, "");
  const auto lines = lines_of(first.out);
  ASSERT_EQ(lines.size(), 7u);
  for (const std::string& line : lines) EXPECT_TRUE(is_success_line(line)) << line;
  auto state = json::parse(lines[6]);
  ASSERT_TRUE(state.ok());
  EXPECT_EQ(state.value()["data"]["result"]["width"], 320);
  EXPECT_EQ(state.value()["data"]["result"]["selected_tool"], "brush");

  fs::remove_all(plugins());
  const CliRun second = run_script(script);
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.out, first.out);
}

}  // namespace
}  // namespace tavelu::cli::testing
