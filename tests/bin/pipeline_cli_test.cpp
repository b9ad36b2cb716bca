// "pipeline.run" through the real console program: references to earlier
// responses (the RFC 6901 examples among them), a dry run, the refusals
// found before any step runs, and the nesting bound of step arguments. The
// echo plugin's action answers its arguments, so a step can hold any value.

#include <string>
#include <vector>

#include "cli_fixture.h"
#include "common/json/json.h"
#include "echo_plugin.h"

namespace tavelu::cli::testing {
namespace {

// Begins with a space because joined() puts it straight after the refusal's message. The count of
// 0 is what shows that no step had run.
constexpr const char* completed_none = " (0 steps completed; sequential actions do not roll back previous steps)\n";
// All that the error stream holds when a step fails during the run; which step and why is in the
// JSON on standard output.
constexpr const char* pipeline_failed = "pipeline_failed: inspect the structured result for completed steps\n";

class PipelineCliTest : public CliTest {
 protected:
  // A first run fills the new plugin folder with the built-in packages.
  void SetUp() override {
    // A fatal failure here ends SetUp and GoogleTest skips the test body, so no test goes on
    // without the echo plugin.
    ASSERT_EQ(headless({"call", "canvas.info", "{}"}).status, 0);
    install_echo_plugin(plugins());
  }

  CliRun pipeline(const json::Value& args) const {
    return headless({"call", "pipeline.run", json::to_text(args).value()});
  }
};

// Unwraps without a check, so it is meant for text expected to be valid JSON.
json::Value parse(std::string_view text) { return json::parse(text).value(); }

// prefix and number, built by appending (GCC 12 warns falsely on a literal
// plus a temporary string).
std::string numbered(std::string_view prefix, std::size_t number) {
  std::string text(prefix);
  text += std::to_string(number);
  return text;
}

std::string joined(std::string_view head, std::string_view tail) {
  std::string text(head);
  text += tail;
  return text;
}

// The arguments come back as the step's result: after echo_step("a", {"x": 1}), the reference
// "a#/result/x" gives 1.
json::Value echo_step(std::string id, json::Value args) {
  return json::Value{{"id", std::move(id)}, {"action", "echo.answer"}, {"args", std::move(args)}};
}

// The text is a step's id, "#", and a JSON pointer into that step's whole response, which is why
// the pointers here start with /result.
json::Value reference(std::string text) { return json::Value{{"$ref", std::move(text)}}; }

TEST_F(PipelineCliTest, AMissingReferenceStopsAtItsStep) {
  const CliRun run = pipeline(json::Value{
      {"steps", json::Value::array({json::Value{{"id", "s1"}, {"action", "canvas.state"}},
                                    echo_step("s2", json::Value{{"v", reference("s1#/result/nothing")}})})}});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, pipeline_failed);
  // The exit status is 1, yet the structured result is still printed, unlike a refusal before the
  // first step, which leaves standard output empty.
  const json::Value printed = parse(run.out)["result"];
  EXPECT_EQ(printed["ok"], false);
  EXPECT_EQ(printed["failed_step"], "s2");
  EXPECT_EQ(printed["error"]["code"], "missing_reference");
  EXPECT_EQ(printed["error"]["message"], "Result s1#/result/nothing does not exist");
  EXPECT_EQ(printed["completed"], json::Value::array({"s1"}));
}

TEST_F(PipelineCliTest, ADryRunReportsTheDeferredSteps) {
  const CliRun run = pipeline(json::Value{
      {"dry_run", true},
      {"steps", json::Value::array({echo_step("a", json::Value{{"x", 1}}), echo_step("b", json::Value{{"x", 2}}),
                                    echo_step("c", json::Value{{"from", reference("a#/result/x")}})})}});
  EXPECT_EQ(run.status, 0) << run.err;
  // Only "c" is deferred: its argument depends on what "a" answers, and a dry run has no answer to
  // put there. "a" and "b" hold plain values.
  EXPECT_EQ(parse(run.out)["result"], parse(R"({"ok": true, "dry_run": true, "steps": 3, "deferred_validation": ["c"],
                                                "revision": 0, "transactional": false})"));
}

TEST_F(PipelineCliTest, RefusalsBeforeAnyStepRuns) {
  struct Case {
    const char* name;
    json::Value steps;
    std::string err;
  };
  // A step's own id counts as not yet answered, so a self reference gets the same message as one
  // to a later step. In the second case s1 is valid by itself, yet 0 steps complete: the whole
  // list is checked first.
  const std::vector<Case> cases = {
      {"self reference", json::Value::array({echo_step("s1", json::Value{{"v", reference("s1#/result")}})}),
       "invalid_reference: Cannot reference future or missing step s1"},
      {"sibling key",
       json::Value::array({echo_step("s1", json::Value{{"x", 1}}),
                           echo_step("s2", json::Value{{"v", json::Value{{"$ref", "s1#/result/x"}, {"also", 2}}}})}),
       "invalid_reference: $ref must be the only field in its object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = pipeline(json::Value{{"steps", c.steps}});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, joined(c.err, completed_none));
  }
}

// RFC 6901, section 5: each pointer against the example document, which
// the first step answers.
TEST_F(PipelineCliTest, ThePointerExamplesOfTheRfc) {
  // In the raw string the backslashes are JSON escapes, so the key written i\\j is i\j, the same
  // key the ordinary literal "/i\\j" points to below.
  const json::Value document = parse(R"({"foo": ["bar", "baz"], "": 0, "a/b": 1, "c%d": 2, "e^f": 3, "g|h": 4,
      "i\\j": 5, "k\"l": 6, " ": 7, "m~n": 8})");
  // The empty pointer gives the whole document, while "/" names the member with the empty key, 0.
  // "~1" stands for a slash and "~0" for a tilde; "%" is taken literally, although the pointer
  // follows a "#".
  const std::vector<std::pair<std::string, json::Value>> examples = {
      {"", document},    {"/foo", json::Value::array({"bar", "baz"})}, {"/foo/0", "bar"}, {"/", 0},
      {"/a~1b", 1},      {"/c%d", 2},      {"/e^f", 3},      {"/g|h", 4},
      {"/i\\j", 5},      {"/k\"l", 6},     {"/ ", 7},        {"/m~0n", 8},
  };
  json::Value steps = json::Value::array({echo_step("doc", document)});
  // Example 2 becomes step p2 with the reference "doc#/result/foo/0", which must give "bar". With
  // "doc" that makes 13 steps, within the limit of 128.
  for (std::size_t i = 0; i < examples.size(); ++i)
    steps.push_back(echo_step(numbered("p", i), json::Value{{"v", reference(joined("doc#/result", examples[i].first))}}));
  const CliRun run = pipeline(json::Value{{"steps", steps}});
  ASSERT_EQ(run.status, 0) << run.err;
  const json::Value results = parse(run.out)["result"]["results"];
  for (std::size_t i = 0; i < examples.size(); ++i)
    EXPECT_EQ(results[numbered("p", i)]["result"]["v"], examples[i].second) << examples[i].first;
}

TEST_F(PipelineCliTest, ArgumentsNestSixtyFourLevels) {
  // nested(0) is 7 and nested(2) is [[7]].
  const auto nested = [](int levels) {
    json::Value value = 7;
    for (int i = 0; i < levels; ++i) value = json::Value::array({std::move(value)});
    return value;
  };
  // The member "v" lies one level below the arguments.
  const CliRun deep = pipeline(json::Value{{"steps", json::Value::array({echo_step("a", json::Value{{"v", nested(63)}})})}});
  EXPECT_EQ(deep.status, 0) << deep.err;
  // The printed answer wraps the value in further objects and so nests deeper than 64 levels; the
  // bound is on a step's arguments, not on the response.
  EXPECT_EQ(parse(deep.out)["result"]["results"]["a"]["result"]["v"], nested(63));
  // One level for "v" and 64 arrays make 65, one too many, and the step is refused before it runs.
  const CliRun deeper = pipeline(json::Value{{"steps", json::Value::array({echo_step("a", json::Value{{"v", nested(64)}})})}});
  EXPECT_EQ(deeper.status, 1);
  EXPECT_EQ(deeper.err, joined("pipeline_limit: Arguments are nested too deeply", completed_none));
}

TEST_F(PipelineCliTest, TheDescriptorAndTheContext) {
  const CliRun described = headless({"call", "app.describe", "{}"});
  ASSERT_EQ(described.status, 0) << described.err;
  const json::Value d = parse(described.out)["result"];
  EXPECT_EQ(d["version"], "0.21.0");
  EXPECT_EQ(d["runtime"], "headless");
  // Compared as a whole object, so a limit added, removed or changed fails here.
  EXPECT_EQ(d["limits"], parse(R"({"steps": 128, "nested_calls": 16, "action_budget": 1024, "events": 512})"));
  const CliRun context = headless({"call", "context.read", "{}"});
  ASSERT_EQ(context.status, 0) << context.err;
  const json::Value resources = parse(context.out)["result"]["resources"];
  // Without a "resources" argument the answer covers the default set, whose size is fixed here; a
  // new default resource changes this count.
  EXPECT_EQ(resources.size(), 8u);
  EXPECT_EQ(resources["document.active"]["value"]["width"], 1200);
  // An unknown name does not fail the call: the status stays 0 and the error stands in that
  // resource's own entry.
  const CliRun unknown = headless({"call", "context.read", R"({"resources":["no.such.state"]})"});
  ASSERT_EQ(unknown.status, 0) << unknown.err;
  EXPECT_EQ(parse(unknown.out)["result"]["resources"]["no.such.state"],
            parse(R"({"ok": false, "error": {"code": "unknown_resource", "message": "no.such.state"}})"));
}

}  // namespace
}  // namespace tavelu::cli::testing
