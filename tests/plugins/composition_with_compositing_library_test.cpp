// The documents that a backend without the capability refuses derive, cache
// and validate with the built compositing library.
#include <gtest/gtest.h>

#include <string>

#include "engine/composition_fixtures.h"
#include "engine/composition/adjustment_plans.h"
#include "engine/composition/state_validation.h"
#include "plugins/built_library.h"

namespace tavelu::plugins {
namespace {

using engine::fixtures::FeatureCase;

using testing::built_compositing_backend;

class FeaturesWithTheLibrary : public ::testing::TestWithParam<FeatureCase> {};

TEST_P(FeaturesWithTheLibrary, DeriveCacheAndValidate) {
  engine::Document document = GetParam().build();
  document.compositing.backend = built_compositing_backend();
  ASSERT_NE(document.compositing.backend, nullptr);
  auto derived = engine::derive_current_composition(document, document.masks.state);
  ASSERT_TRUE(derived.ok()) << derived.error();
  auto valid = engine::validate_document_state(document);
  EXPECT_TRUE(valid.ok()) << valid.error();
  // The value tells whether the cache was already there: the first call has to build it and gives
  // false, the second finds it and gives true. The document must not change between the two.
  auto built = engine::ensure_composition_cache(document);
  ASSERT_TRUE(built.ok()) << built.error();
  EXPECT_FALSE(built.value());
  auto hit = engine::ensure_composition_cache(document);
  ASSERT_TRUE(hit.ok()) << hit.error();
  EXPECT_TRUE(hit.value());
}

// The case name becomes part of the test name, so GoogleTest needs it to be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Features, FeaturesWithTheLibrary, ::testing::ValuesIn(engine::fixtures::feature_cases()),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// A plain test can share the suite name, because GoogleTest puts the prefix Features/ before the
// parameterised one.
TEST(FeaturesWithTheLibrary, PreparesLevelsTablesThroughIt) {
  engine::Document document = engine::fixtures::layered_document(1);
  engine::fixtures::put_adjustment(document, engine::fixtures::levels_body(128));
  document.compositing.backend = built_compositing_backend();
  auto derived = engine::derive_current_composition(document, document.masks.state);
  ASSERT_TRUE(derived.ok()) << derived.error();
  ASSERT_NE(derived->adjustment_plans, nullptr);
  const std::vector<uint8_t>& table = derived->adjustment_plans->tables;
  // The document's levels adjustment yields a single table of 256 entries, indexed by input level.
  ASSERT_EQ(table.size(), 256u);
  // Input black 128: everything at or below it is black, white stays white.
  EXPECT_EQ(table[0], 0);
  EXPECT_EQ(table[128], 0);
  EXPECT_EQ(table[255], 255);
}

}  // namespace
}  // namespace tavelu::plugins
