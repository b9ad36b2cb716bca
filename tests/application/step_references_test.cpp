// Step references: their syntax, the check before a pipeline runs and the
// resolution against earlier responses, with JSON Pointers as RFC 6901
// defines them.

#include "application/pipelines/step_references.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "automation_fixture.h"

namespace tavelu::application::testing {
namespace {

// One pair makes an object whose single key is `$ref`; a second key beside it is refused, as the
// "sibling member" case shows.
json::Value reference(std::string text) { return json::Value{{"$ref", std::move(text)}}; }

// `value` inside `levels` arrays.
json::Value nested(json::Value value, int levels) {
  // Each turn adds one array, so nested(7, 64) puts the 7 at depth 64, counting the outermost
  // array as depth 0. Zero levels return the value as it came.
  for (int i = 0; i < levels; ++i) value = json::Value::array({std::move(value)});
  return value;
}

// Three outcomes are told apart: an ordinary value succeeds with an empty optional, a reference
// succeeds with its step and pointer, and a malformed reference fails.
TEST(StepReferences, ParsingSplitsAtTheFirstHashAndRefusesMalformedReferences) {
  struct Case {
    const char* name;
    json::Value value;
    std::optional<std::pair<std::string, std::string>> parsed;  // step, pointer
    // Left empty, it marks a case that must parse without an error, whether or not a reference
    // comes out.
    std::string error;                                          // message of an "invalid_reference"
  };
  const std::string bad_id = "Invalid step ID or JSON Pointer";
  const std::string use = "Use step-id#/result/field";
  // An ID of 96 bytes passes and one of 97 fails. A `$ref` that is not a string, or that has no
  // hash, gets the usage hint; with a hash present, a bad ID or pointer gets the other message.
  const std::vector<Case> cases = {
      {"scalar", 5, std::nullopt, ""},
      {"object without $ref", json::Value{{"a", 1}}, std::nullopt, ""},
      {"another case of the key", json::Value{{"$REF", "s1#"}}, std::nullopt, ""},
      {"empty pointer", reference("s1#"), std::pair{"s1", ""}, ""},
      {"result pointer", reference("s.1_-z#/result"), std::pair{"s.1_-z", "/result"}, ""},
      {"later hashes belong to the pointer", reference("s1#/a#b"), std::pair{"s1", "/a#b"}, ""},
      {"96-byte id", reference(std::string(96, 'a') + "#"), std::pair{std::string(96, 'a'), ""}, ""},
      {"97-byte id", reference(std::string(97, 'a') + "#"), std::nullopt, bad_id},
      {"no hash", reference("s1"), std::nullopt, use},
      {"number", json::Value{{"$ref", 5}}, std::nullopt, use},
      {"upper-case id", reference("S1#/result"), std::nullopt, bad_id},
      {"empty id", reference("#/result"), std::nullopt, bad_id},
      {"pointer without slash", reference("s1#result"), std::nullopt, bad_id},
      {"sibling member", json::Value{{"$ref", "s1#"}, {"x", 1}}, std::nullopt,
       "$ref must be the only field in its object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto parsed = parse_step_reference(c.value);
    if (!c.error.empty()) {
      ASSERT_FALSE(parsed.ok());
      EXPECT_EQ(parsed.error(), (ActionError{"invalid_reference", c.error}));
      continue;
    }
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    // Compared before the contents are read, because an ordinary value such as 5 also parses with
    // success.
    ASSERT_EQ(parsed->has_value(), c.parsed.has_value());
    if (!c.parsed) continue;
    EXPECT_EQ((*parsed)->step, c.parsed->first);
    EXPECT_EQ((*parsed)->pointer, c.parsed->second);
  }
}

TEST(StepReferences, TheCheckKnowsOnlyEarlierStepsAndBoundsTheDepth) {
  // With s1 alone in the set, s2 stands for both the step being checked and any later one; the
  // check reports them alike.
  const KnownSteps known = {"s1"};
  struct Case {
    const char* name;
    json::Value value;
    bool references = false;
    std::optional<ActionError> error;
  };
  // The 7 passes under 64 arrays and fails under 65. A reference object under 64 arrays passes
  // too, so the string inside it does not count as a 65th level.
  const std::vector<Case> cases = {
      {"no reference", json::Value{{"a", json::Value::array({1, "x", nullptr})}}, false, std::nullopt},
      {"reference in an array", json::Value{{"a", json::Value::array({1, reference("s1#/result")})}}, true,
       std::nullopt},
      {"itself or a later step", json::Value{{"a", reference("s2#/result")}}, false,
       ActionError{"invalid_reference", "Cannot reference future or missing step s2"}},
      {"malformed inside a list", json::Value::array({reference("s1")}), false,
       ActionError{"invalid_reference", "Use step-id#/result/field"}},
      {"64 levels", nested(7, 64), false, std::nullopt},
      {"65 levels, no reference", nested(7, 65), false,
       ActionError{"pipeline_limit", "Arguments are nested too deeply"}},
      {"reference at 64 levels", nested(reference("s1#"), 64), true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto checked = check_reference_arguments(c.value, known, 0);
    if (c.error) {
      ASSERT_FALSE(checked.ok());
      EXPECT_EQ(checked.error(), *c.error);
    } else {
      ASSERT_TRUE(checked.ok()) << checked.error().message;
      // On success the value says whether a reference was found anywhere in the arguments, not
      // merely that they are acceptable.
      EXPECT_EQ(*checked, c.references);
    }
  }
}

// The examples of RFC 6901, section 5, against its example document.
TEST(StepReferences, PointersSelectAsTheRfcExamplesSay) {
  // The raw string keeps its backslashes for the JSON parser, which turns `i\\j` into a name with
  // one backslash. The pointers below are ordinary literals, so there the C++ compiler removes the
  // doubling instead.
  const json::Value document = parse_json(R"({"foo": ["bar", "baz"], "": 0, "a/b": 1, "c%d": 2, "e^f": 3,
      "g|h": 4, "i\\j": 5, "k\"l": 6, " ": 7, "m~n": 8})");
  // An empty pointer selects the whole document, while "/" selects the member whose name is empty.
  // In names, `~1` stands for a slash and `~0` for a tilde.
  const std::vector<std::pair<std::string, json::Value>> examples = {
      {"", document},        {"/foo", json::Value::array({"bar", "baz"})},
      {"/foo/0", "bar"},     {"/", 0},
      {"/a~1b", 1},          {"/c%d", 2},
      {"/e^f", 3},           {"/g|h", 4},
      {"/i\\j", 5},          {"/k\"l", 6},
      {"/ ", 7},             {"/m~0n", 8},
  };
  for (const auto& [pointer, expected] : examples) {
    SCOPED_TRACE(pointer);
    const json::Value* selected = evaluate_json_pointer(document, pointer);
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(*selected, expected);
  }
}

TEST(StepReferences, ResolutionCopiesWhatThePointerSelects) {
  const json::Value results = parse_json(R"({"s1": {"result": {"list": [10, 20], "a/b": 1, "~1": 2, "m~n": 3,
      "held": {"$ref": "zz#"}}, "revision": 4}})");
  struct Case {
    std::string pointer;
    std::optional<json::Value> selected;  // none: "missing_reference"
  };
  // An array index must be plain decimal without a sign or leading zero, and must exist: "00",
  // "+1", "-" and 2 in a list of two are missing. "~01" must become "~1" and select 2; undoing
  // `~0` before `~1` would turn it into a slash.
  const std::vector<Case> cases = {
      {"", results["s1"]},
      {"/result", results["s1"]["result"]},
      {"/revision", 4},
      {"/result/list/0", 10},
      {"/result/list/1", 20},
      {"/result/list/00", std::nullopt},
      {"/result/list/+1", std::nullopt},
      {"/result/list/-", std::nullopt},
      {"/result/list/2", std::nullopt},
      {"/result/a~1b", 1},
      {"/result/~01", 2},
      {"/result/m~0n", 3},
      {"/result/list/0/deeper", std::nullopt},
      // A copied value that holds a reference is not resolved again.
      {"/result/held", parse_json(R"({"$ref": "zz#"})")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer);
    // The neighbours 1 and 3 show that the reference alone is replaced and the order is kept.
    const json::Value args = json::Value::array({1, reference("s1#" + c.pointer), 3});
    auto resolved = resolve_step_references(args, results);
    if (!c.selected) {
      ASSERT_FALSE(resolved.ok());
      EXPECT_EQ(resolved.error(),
                (ActionError{"missing_reference", "Result s1#" + c.pointer + " does not exist"}));
      continue;
    }
    ASSERT_TRUE(resolved.ok()) << resolved.error().message;
    EXPECT_EQ(*resolved, json::Value::array({1, *c.selected, 3}));
    // The arguments passed in still hold the reference, so resolution works on a copy.
    EXPECT_EQ(args[1], reference("s1#" + c.pointer));
  }
  // An unknown step gives the same error as a pointer that selects nothing, here with an empty
  // pointer and the reference as an object member.
  auto unknown = resolve_step_references(json::Value{{"x", reference("s9#")}}, results);
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error(), (ActionError{"missing_reference", "Result s9# does not exist"}));
}

}  // namespace
}  // namespace tavelu::application::testing
