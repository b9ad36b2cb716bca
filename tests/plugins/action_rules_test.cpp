/*
 * Checks the rules that decide whether an action counts as read-only, which input schema it gets,
 * and which JSON schemas a definition may use. The read-only tests set a definition's own claim
 * against the operation or native handler behind it, and the schema choice runs from a declared
 * schema through the operation's built-in one to a bare object. The subset validator is tried on
 * small schemas with exact error messages, then on the built-in schemas and a file of definition
 * schemas, so the rules and the shipped data cannot drift apart unnoticed.
 */
#include "plugins/definitions/action_rules.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "common/json/json.h"
#include "plugins/catalog/builtin_input_schema.h"
#include "plugins/definitions/schema_subset.h"

namespace tavelu::plugins {
namespace {

using json::Value;

Value parse(const char* text) { return json::parse(text).value(); }

TEST(ActionRules, ReadOnlyOperationsAreExactlyTheQueries) {
  const std::set<std::string> queries = {
      "system_clipboard_state", "clipboard_state", "replay_status", "replay_open", "replay_events",
      "replay_verify", "replay_load", "replay_seek", "replay_snapshot", "node_catalog", "workflow_read",
      "workflow_validate", "workflow_state", "graph_read", "histogram_query", "hsl_preview", "tonal_preview",
      "grayscale_preview", "threshold_preview", "posterize_preview", "graph_catalog", "describe", "context_read",
      "settings_read", "state", "new_plan", "document_info", "transform_plan", "liquify_plan", "liquify_preview",
      "transform_state", "trim_bounds", "image_size_plan", "canvas_geometry_plan", "export_plan", "export_preview",
      "render", "brush_preview", "brush_presets_query", "merge_selected_layers_plan", "layer_query",
      "arrange_layers_plan", "layer_links_query", "mask_query", "mask_snapshot", "group_query", "adjustment_catalog",
      "adjustment_preview", "adjustment_query", "adjustment_read", "read_selection", "window_state",
      "workspace_list", "plugins", "plugin_plan", "events",
  };
  // A set silently drops a name entered twice, so the size is fixed here to expose a duplicate or
  // a lost entry.
  ASSERT_EQ(queries.size(), 56u);
  // Codes run without gaps from 0 to operation_count - 1, which is why each result is dereferenced
  // unchecked. A new operation is covered as soon as it has a code, and must be listed above if it
  // is a query.
  for (unsigned code = 0; code < operation_count; ++code) {
    const Operation operation = *operation_from_code(code);
    const std::string name(operation_name(operation));
    ActionDefinition definition;
    definition.operation = operation;
    // What a built-in action declares does not count.
    definition.read_only = !queries.contains(name);
    EXPECT_EQ(action_is_read_only(definition), queries.contains(name)) << name;
  }
  // The loop cannot notice a listed name that belongs to no operation. Comparing the sizes can,
  // because such a name would be counted on one side only.
  EXPECT_EQ(read_only_operations().size(), queries.size());
}

// With no operation to judge by, the declared flag is followed for a native handler in both
// directions. An action with neither is treated as changing state even when it claims otherwise.
TEST(ActionRules, OnlyNativeActionsAreBelievedReadOnly) {
  ActionDefinition native;
  native.native = "query_state";
  native.read_only = true;
  EXPECT_TRUE(action_is_read_only(native));
  native.read_only = false;
  EXPECT_FALSE(action_is_read_only(native));
  ActionDefinition macro;  // neither an operation nor a native handler
  macro.read_only = true;
  EXPECT_FALSE(action_is_read_only(macro));
}

TEST(ActionRules, InputSchemaPrecedence) {
  // This action also has an operation, so the declared schema has to win over a built-in one and
  // not merely fill a gap.
  ActionDefinition declared;
  declared.operation = Operation::add_layer;
  declared.input_schema = parse(R"({"type":"object","properties":{"a":{"type":"string"}}})");
  EXPECT_EQ(action_input_schema(declared), *declared.input_schema);

  ActionDefinition builtin;
  builtin.operation = Operation::crop;
  EXPECT_EQ(action_input_schema(builtin), builtin_input_schema(Operation::crop));

  // With neither a declared schema nor an operation, the fallback accepts any object and says
  // nothing about its properties.
  ActionDefinition native;
  native.native = "run";
  EXPECT_EQ(json::to_text(action_input_schema(native)).value(), R"({"type":"object"})");
}

struct SubsetCase {
  const char* name;
  const char* schema;
  const char* message;  // nullptr: inside the subset
};

TEST(SchemaSubset, RefusalsAndTheirMessages) {
  // The second case shows that title, description and default are allowed with any value, as title
  // is a number there. Lengths must be written as integers: 2.0 and 1e2 are refused although their
  // values are whole. In the four ordering cases the key reported is the alphabetically earlier
  // one, though three of them write type first, so keys are not taken in written order. Nested
  // schemas follow the same rules and return the same messages, without a path to the place.
  const SubsetCase cases[] = {
      {"empty schema", "{}", nullptr},
      {"every word", R"({"type":"object","enum":[1,"a",null],"required":[],"properties":{"a":{}},
        "items":{"type":"integer","minimum":0},"additionalProperties":false,"minimum":-1.5,"maximum":2,
        "minItems":0,"maxItems":3,"minLength":1,"maxLength":9,"title":5,"description":[],"default":{"x":1}})",
       nullptr},
      {"not an object", "[]", "input_schema must be an object"},
      {"type list", R"({"type":["string","null"]})", "Unsupported schema.type"},
      {"null type", R"({"type":"null"})", "Unsupported schema.type"},
      {"type of another case", R"({"type":"Object"})", "Unsupported schema.type"},
      {"enum object", R"({"enum":{"a":1}})", "schema.enum must be an array"},
      {"required names", R"({"required":["a",1]})", "schema.required must be an array of strings"},
      {"required string", R"({"required":"a"})", "schema.required must be an array of strings"},
      {"properties array", R"({"properties":[]})", "properties must be an object"},
      {"property number", R"({"properties":{"a":5}})", "input_schema must be an object"},
      {"nested property keyword", R"({"properties":{"a":{"properties":{"b":{"format":"x"}}}}})",
       "Unsupported schema keyword: format"},
      {"items array", R"({"items":[]})", "input_schema must be an object"},
      {"nested items", R"({"items":{"items":{"type":"null"}}})", "Unsupported schema.type"},
      {"additionalProperties schema", R"({"additionalProperties":{}})",
       "schema.additionalProperties must be boolean"},
      {"bound string", R"({"minimum":"1"})", "Schema bounds must be finite numbers"},
      {"negative length", R"({"minLength":-1})", "Schema lengths must be non-negative integers"},
      {"integral float length", R"({"maxItems":2.0})", "Schema lengths must be non-negative integers"},
      {"exponent length", R"({"maxLength":1e2})", "Schema lengths must be non-negative integers"},
      {"unknown word", R"({"pattern":"^a"})", "Unsupported schema keyword: pattern"},
      {"reference", R"({"$ref":"#"})", "Unsupported schema keyword: $ref"},
      // Key order decides which failure is reported first.
      {"earlier key first", R"({"type":"null","additionalProperties":1})",
       "schema.additionalProperties must be boolean"},
      {"unknown word before type", R"({"format":"x","type":"null"})", "Unsupported schema keyword: format"},
      {"properties before type", R"({"type":"null","properties":{"a":{"oneOf":[]}}})",
       "Unsupported schema keyword: oneOf"},
      {"items before type", R"({"type":"null","items":{"type":"null","enum":0}})", "schema.enum must be an array"},
  };
  for (const SubsetCase& c : cases) {
    const auto checked = validate_schema_subset(parse(c.schema));
    if (c.message == nullptr) {
      EXPECT_TRUE(checked.ok()) << c.name << ": " << checked.error();
    } else {
      // A schema accepted by mistake ends the test here, since there would be no message to
      // compare.
      ASSERT_FALSE(checked.ok()) << c.name;
      EXPECT_EQ(checked.error(), c.message) << c.name;
    }
  }
}

// JSON text has no way to write infinity, so this value can only come from a schema assembled in
// code.
TEST(SchemaSubset, RefusesNonFiniteBoundsBuiltInMemory) {
  Value schema = Value::object();
  schema["maximum"] = std::numeric_limits<double>::infinity();
  EXPECT_EQ(validate_schema_subset(schema).error(), "Schema bounds must be finite numbers");
}

TEST(SchemaSubset, AcceptsEveryBuiltInSchema) {
  // All 256 values of the code's byte are tried, whether or not an operation has that code, so the
  // lookup must return an acceptable schema for unassigned codes too.
  for (unsigned code = 0; code <= 255; ++code) {
    const auto checked = validate_schema_subset(builtin_input_schema(static_cast<std::uint8_t>(code)));
    EXPECT_TRUE(checked.ok()) << code << ": " << checked.error();
  }
  std::ifstream file(std::string(TAVELU_SOURCE_DIR) + "/tests/plugins/schemas/definition_schemas.txt");
  // Without this a missing file would give no lines, and the loop would pass having checked
  // nothing.
  ASSERT_TRUE(file);
  std::string line;
  while (std::getline(file, line)) {
    // Each line is a name, a tab and JSON text. If a line has no tab, find returns npos, and
    // adding 1 wraps it to 0, so the whole line is parsed as JSON.
    const Value schema = json::parse(line.substr(line.find('\t') + 1)).value();
    if (!schema.is_object()) continue;  // the name lists
    const auto checked = validate_schema_subset(schema);
    EXPECT_TRUE(checked.ok()) << line.substr(0, line.find('\t')) << ": " << checked.error();
  }
}

}  // namespace
}  // namespace tavelu::plugins
