// The published argument schemas of the built-in operations, against texts
// written apart from the builders (schemas/schema_reference.py), and our
// argument validator against python3-jsonschema on arguments generated from
// them.
#include "plugins/catalog/builtin_input_schema.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/json/json.h"
#include "common/operation.h"
#include "common/schema_validation.h"

namespace tavelu::plugins {
namespace {

using json::Value;

const std::string fixture_dir = std::string(TAVELU_SOURCE_DIR) + "/tests/plugins/schemas/";

Value parse(const std::string& text) {
  auto parsed = json::parse(text);
  EXPECT_TRUE(parsed.ok()) << text;
  return parsed.ok() ? std::move(parsed).value() : Value();
}

struct Golden {
  unsigned code;
  std::string name;
  std::string text;
};

std::vector<Golden> read_goldens() {
  std::ifstream file(fixture_dir + "builtin_input_schemas.txt");
  EXPECT_TRUE(file) << "missing builtin_input_schemas.txt";
  std::vector<Golden> goldens;
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    Golden golden;
    fields >> golden.code >> golden.name;
    fields.get();
    std::getline(fields, golden.text);
    goldens.push_back(std::move(golden));
  }
  return goldens;
}

TEST(BuiltinInputSchema, PublishedTextMatchesReference) {
  const std::vector<Golden> goldens = read_goldens();
  ASSERT_EQ(goldens.size(), operation_count + 3);
  for (const Golden& golden : goldens) {
    const auto code = static_cast<std::uint8_t>(golden.code);
    if (golden.code < operation_count) {
      EXPECT_EQ(operation_name(*operation_from_code(code)), golden.name) << golden.code;
    }
    EXPECT_EQ(json::to_text(builtin_input_schema(code)).value(), golden.text) << golden.code << " " << golden.name;
  }
}

TEST(BuiltinInputSchema, CodesWithoutOperationGetTheEmptySchema) {
  const std::string empty = R"({"additionalProperties":false,"properties":{},"required":[],"type":"object"})";
  for (unsigned code = operation_count; code <= 255; ++code)
    EXPECT_EQ(json::to_text(builtin_input_schema(static_cast<std::uint8_t>(code))).value(), empty) << code;
}

TEST(BuiltinInputSchema, EveryCallBuildsAFreshValue) {
  Value first = builtin_input_schema(Operation::parameters);
  first["properties"].erase("radius");
  first.erase("required");
  EXPECT_EQ(builtin_input_schema(Operation::parameters)["properties"].count("radius"), 1u);
  EXPECT_EQ(builtin_input_schema(Operation::select_tool)["properties"]["parameters"]["properties"].count("radius"),
            1u);
}

// Our own output, not the reference texts, goes through python3-jsonschema.
TEST(BuiltinInputSchema, EverySchemaIsValidDraftSeven) {
  const std::string path = testing::TempDir() + "builtin_input_schemas.jsonl";
  {
    std::ofstream out(path);
    for (unsigned code = 0; code <= 255; ++code)
      out << json::to_text(builtin_input_schema(static_cast<std::uint8_t>(code))).value() << "\n";
  }
  const std::string command =
      "/usr/bin/python3 -c \"import json, sys, jsonschema\n"
      "meta = jsonschema.Draft7Validator(jsonschema.Draft7Validator.META_SCHEMA)\n"
      "bad = [i for i, line in enumerate(open(sys.argv[1])) if not meta.is_valid(json.loads(line))]\n"
      "print('ok' if not bad else 'invalid: %s' % bad)\" " +
      path + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  EXPECT_EQ(pclose(pipe), 0) << output;
  EXPECT_EQ(output, "ok\n");
  std::remove(path.c_str());
}

// Accept or refuse as python3-jsonschema's Draft 7 validator decided on
// arguments generated from the reference schemas: conforming ones and single
// breaks of a type, bound, length, enum, required member or closed object.
TEST(BuiltinInputSchema, ValidatorAgreesWithReferenceValidator) {
  std::ifstream fixture(fixture_dir + "builtin_schema_arguments.jsonl");
  ASSERT_TRUE(fixture) << "missing builtin_schema_arguments.jsonl";
  std::vector<Value> schemas;
  for (unsigned code = 0; code < operation_count; ++code)
    schemas.push_back(builtin_input_schema(static_cast<std::uint8_t>(code)));
  std::vector<int> seen(operation_count, 0);
  std::string line;
  int line_number = 0;
  while (std::getline(fixture, line)) {
    ++line_number;
    const Value entry = parse(line);
    const auto code = entry.at("index").get<std::size_t>();
    ASSERT_LT(code, schemas.size());
    ++seen[code];
    const auto outcome = validate_json_value(schemas[code], entry.at("args"), "args");
    EXPECT_EQ(outcome.ok(), entry.at("valid").get<bool>())
        << "line " << line_number << " (" << operation_names()[code] << "): " << json::to_text(entry.at("args")).value()
        << (outcome.ok() ? "" : " -> " + outcome.error());
  }
  for (unsigned code = 0; code < operation_count; ++code) EXPECT_GT(seen[code], 0) << operation_names()[code];
}

// The differences from Draft 7 that our validator has by design, each with
// Draft 7's verdict; no built-in schema uses the constructs involved:
// - there is no "null" type, and a "type" that is not a string is ignored;
// - bounds are compared as 64-bit floats, so integers beyond 2^53 round;
// - "additionalProperties" acts only when false; a schema there is ignored;
// - a schema that is not an object (true, false) admits everything;
// - keywords outside the subset ("pattern", "const", ...) are ignored.
TEST(BuiltinInputSchema, ValidatorDeparturesFromDraftSeven) {
  std::ifstream fixture(fixture_dir + "validator_departures.jsonl");
  ASSERT_TRUE(fixture) << "missing validator_departures.jsonl";
  std::string line;
  int cases = 0;
  while (std::getline(fixture, line)) {
    ++cases;
    const Value entry = parse(line);
    const bool ours = validate_json_value(entry.at("schema"), entry.at("value"), "args").ok();
    EXPECT_NE(ours, entry.at("draft").get<bool>()) << entry.at("name").get<std::string>();
  }
  EXPECT_GT(cases, 0);
}

}  // namespace
}  // namespace tavelu::plugins
