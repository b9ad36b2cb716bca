// An action whose result reports a failure, as a pipeline stopped at a
// failed step answers: a plugin whose native action answers its arguments
// stands in for it.

#include <string>

#include "cli_fixture.h"
#include "echo_plugin.h"
#include "common/json/json.h"

namespace tavelu::cli::testing {
namespace {

class ReportedFailureTest : public CliTest {
 protected:
  // GoogleTest calls this before each test body, so echo.answer is installed before a console run
  // needs it.
  void SetUp() override { install_echo_plugin(plugins()); }
};

// Compared with the whole of stderr, so the closing newline counts and no other output may appear
// there.
constexpr const char* pipeline_failed = "pipeline_failed: inspect the structured result for completed steps\n";

TEST_F(ReportedFailureTest, CallPrintsTheResultThenFails) {
  struct Case {
    std::string arguments;
    int status;
    std::string err;
  };
  const std::vector<Case> cases = {
      {R"({"ok":false,"completed":1})", 1, pipeline_failed},
      // Only the boolean false reports a failure.
      {R"({"ok":"false"})", 0, ""},
      {R"({"ok":null})", 0, ""},
      {R"({"ok":true})", 0, ""},
  };
  // The arguments serve twice: they are sent to the plugin and, since it echoes them, are also the
  // expected result.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const CliRun run = headless({"call", "echo.answer", c.arguments});
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    // Also holds for the failing case: the result still goes to stdout as one JSON line, while the
    // message goes to stderr.
    auto printed = json::parse(run.out);
    ASSERT_TRUE(printed.ok()) << run.out;
    auto expected = json::parse(c.arguments);
    ASSERT_TRUE(expected.ok());
    EXPECT_EQ(printed.value()["result"], expected.value());
    EXPECT_EQ(lines_of(run.out).size(), 1u);
  }
}

TEST_F(ReportedFailureTest, AScriptStopsAtAReportedFailure) {
  const CliRun run = run_script(R"({"action":"echo.answer","args":{"ok":true}})" "\n"
                                R"({"action":"echo.answer","args":{"ok":false,"completed":1}})" "\n"
                                R"({"action":"canvas.state"})" "\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "batch_failed: Script stopped at the first error\n");
  const auto lines = lines_of(run.out);
  // Three lines go in and two answers come out: the failing line is still answered, but
  // canvas.state after it is not.
  ASSERT_EQ(lines.size(), 2u);
  auto stopped = json::parse(lines[1]);
  ASSERT_TRUE(stopped.ok());
  // The outer ok turns false although the action returned a result; that result stays whole under
  // data, and no error member is added.
  EXPECT_EQ(stopped.value()["ok"], false);
  EXPECT_EQ(stopped.value()["data"]["result"], (json::Value{{"ok", false}, {"completed", 1}}));
  EXPECT_FALSE(stopped.value().contains("error"));
}

}  // namespace
}  // namespace tavelu::cli::testing
