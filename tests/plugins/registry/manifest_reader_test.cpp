#include "plugins/registry/manifest_reader.h"

#include <gtest/gtest.h>

#include "common/fixtures/json/fixture_lines.h"
#include "plugins/registry/record_values.h"

namespace tavelu::plugins {
namespace {

constexpr const char* fixture_folder = "tests/plugins/registry/fixtures";

template <typename Parse, typename ToValue>
std::string outcome(std::string_view text, Parse&& parse, ToValue&& to_value) {
  auto read = parse(text);
  if (!read.ok()) return read.error().message();
  return "ok " + json::to_text(to_value(read.value()));
}

// Every case of the reference tables: hand-written cases for each record and
// each fault the Parts name, every top-level key with wrong values, nesting
// at the limit, and random mutations of full manifests.
TEST(ManifestReader, AgreesWithTheReferenceTable) {
  auto lines = json::testing::read_fixture("manifest_cases.txt", fixture_folder);
  ASSERT_GT(lines.size(), 500u);
  for (const auto& line : lines)
    EXPECT_EQ(outcome(line.input, parse_manifest, testing::manifest_value), line.answer)
        << "fixture line " << line.line_number;
}

TEST(DescriptorReader, AgreesWithTheReferenceTable) {
  auto lines = json::testing::read_fixture("descriptor_cases.txt", fixture_folder);
  ASSERT_GT(lines.size(), 100u);
  for (const auto& line : lines)
    EXPECT_EQ(outcome(line.input, parse_plugin_descriptor, testing::contributions_value), line.answer)
        << "fixture line " << line.line_number;
}

}  // namespace
}  // namespace tavelu::plugins
