#include "plugins/registry/manifest_reader.h"

#include <gtest/gtest.h>

#include "common/fixtures/json/fixture_lines.h"
#include "plugins/registry/definition_forms.h"

namespace tavelu::plugins {
namespace {

constexpr const char* fixture_folder = "tests/plugins/registry/fixtures";

// What was read, as every field written under its own name.
template <typename Parse>
std::string outcome(std::string_view text, Parse&& parse) {
  auto read = parse(text);
  if (!read.ok()) return read.error().message();
  auto value = json::form_to_value(read.value());
  if (!value.ok()) return "unwritable: " + value.error().message();
  return "ok " + json::to_text(value.value()).value();
}

// Every case of the reference tables: hand-written cases for each record and
// each fault the reader names, every top-level key with wrong values, nesting
// at the limit, and random mutations of full manifests.
TEST(ManifestReader, AgreesWithTheReferenceTable) {
  auto lines = json::testing::read_fixture("manifest_cases.txt", fixture_folder);
  ASSERT_GT(lines.size(), 500u);
  for (const auto& line : lines)
    EXPECT_EQ(outcome(line.input, parse_manifest), line.answer)
        << "fixture line " << line.line_number;
}

TEST(DescriptorReader, AgreesWithTheReferenceTable) {
  auto lines = json::testing::read_fixture("descriptor_cases.txt", fixture_folder);
  ASSERT_GT(lines.size(), 100u);
  for (const auto& line : lines)
    EXPECT_EQ(outcome(line.input, parse_plugin_descriptor), line.answer)
        << "fixture line " << line.line_number;
}

}  // namespace
}  // namespace tavelu::plugins
