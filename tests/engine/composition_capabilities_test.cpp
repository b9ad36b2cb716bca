// Documents that use a compositor feature are refused, and left as they were,
// when the bound backend lacks the capability; with it they derive, cache
// and validate.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "composition_fixtures.h"
#include "engine/composition/capabilities.h"
#include "engine/composition/state_validation.h"
#include "result_text.h"

namespace tavelu::engine {
namespace {

using fixtures::FeatureCase;
using fixtures::TestBackend;

// Two tests share the parameter list from feature_cases: one runs a case against a backend with
// its flags left on, the other after the case has cleared the flag it depends on.
class FeatureCapability : public ::testing::TestWithParam<FeatureCase> {};

// A default TestBackend has its capability flags set, so any refusal here would come from the
// document the case builds.
TEST_P(FeatureCapability, PassesWithTheCapability) {
  Document document = GetParam().build();
  document.compositing.backend = std::make_shared<TestBackend>();
  EXPECT_EQ(failure_of(derive_current_composition(document, document.masks.state)), std::nullopt);
  EXPECT_EQ(failure_of(validate_document_state(document)), std::nullopt);
  auto first = ensure_composition_cache(document);
  ASSERT_TRUE(first.ok()) << first.error();
  // The first call answers false because it had to fill the cache. The second, with no edit
  // between them, answers true.
  EXPECT_FALSE(first.value());
  auto second = ensure_composition_cache(document);
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_TRUE(second.value());
}

// Derivation, validation and caching must refuse with the same message, so a caller sees one
// reason whichever it reaches first.
TEST_P(FeatureCapability, IsRefusedWithoutItAndChangesNothing) {
  Document document = GetParam().build();
  auto backend = std::make_shared<TestBackend>();
  GetParam().remove(backend->capabilities);
  document.compositing.backend = backend;
  // Copied by value before the refused calls, since a reference would follow the document and
  // compare it with itself.
  const std::vector<GraphStep> compiled = document.compositing.installed.compiled_graph;
  const uint64_t generation = document.compositing.generation;
  const std::string message = GetParam().message;
  EXPECT_EQ(failure_of(derive_current_composition(document, document.masks.state)), message);
  EXPECT_EQ(failure_of(validate_document_state(document)), message);
  EXPECT_EQ(failure_of(ensure_composition_cache(document)), message);
  EXPECT_FALSE(document.compositing.cache.has_value());
  EXPECT_EQ(document.compositing.generation, generation);
  // Compared before the refresh below, which is expected to succeed and is therefore free to
  // install new state.
  EXPECT_EQ(document.compositing.installed.compiled_graph, compiled);
  // Without the capability checks only structure counts.
  EXPECT_EQ(failure_of(refresh_composition_state(document)), std::nullopt);
}

// The case name becomes part of the test name, so it must be unique and use letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Features, FeatureCapability, ::testing::ValuesIn(fixtures::feature_cases()),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(BlendModeSupport, FirstEightNeedNoBackend) {
  const std::optional<GroupTree> no_tree;
  for (uint32_t mode = 0; mode < 8; ++mode) {
    const uint32_t modes[] = {mode};
    EXPECT_TRUE(require_blend_mode_support(nullptr, {}, no_tree, modes).ok()) << mode;
  }
  // Mode 8 is the first that needs a backend, so a null backend is refused here while 0 to 7
  // passed above.
  const uint32_t color_burn[] = {8};
  EXPECT_EQ(failure_of(require_blend_mode_support(nullptr, {}, no_tree, color_burn)),
            "The compositor does not support this blend mode");
  // Above 25 even a backend that sets every bit refuses.
  fixtures::TestBackend backend;
  // The fixture tests mode < 26 before it shifts, so having bit 26 set makes no difference.
  backend.capabilities.blend_modes = ~uint64_t{0};
  const uint32_t unknown[] = {26};
  EXPECT_EQ(failure_of(require_blend_mode_support(&backend, {}, no_tree, unknown)),
            "The compositor does not support this blend mode");
}

// The list of layer modes is empty, which leaves the group's mode 21 as the one thing that can be
// refused.
TEST(BlendModeSupport, GroupModesAreChecked) {
  GroupTree tree;
  tree.version = 3;
  tree.groups.push_back(fixtures::make_group(1, {}));
  tree.groups[0].blend_mode = 21;
  fixtures::TestBackend backend;
  backend.capabilities.blend_modes &= ~(uint64_t{1} << 21);
  EXPECT_EQ(failure_of(require_blend_mode_support(&backend, {}, tree, {})),
            "The compositor does not support this blend mode");
}

TEST(MaskEffectsSupport, OnlyMasksWithEffectsNeedIt) {
  MaskMetadata plain;
  MaskMetadata faint;
  // One step below 255 already counts as an effect, and one such mask in the list is enough to
  // need support.
  faint.density = 254;
  EXPECT_TRUE(check_mask_effects_supported(nullptr, std::vector<MaskMetadata>{plain}).ok());
  EXPECT_EQ(failure_of(check_mask_effects_supported(nullptr, std::vector<MaskMetadata>{plain, faint})),
            "Raster mask density and feather require compositor mask effects support");
}

// The same document passes with its graph off and is refused once a filter chain replaces that
// graph, as the test binds no backend.
TEST(RenderCapabilities, PlainStacksNeedNoBackend) {
  Document document = fixtures::layered_document(1);
  document.compositing.graph.enabled = false;
  EXPECT_TRUE(check_render_capabilities(document, raster_blend_modes(document)).ok());
  fixtures::put_layer_filter(document, NodeKind::Filter{FilterKind::invert, 1.0f});
  EXPECT_EQ(failure_of(check_render_capabilities(document, raster_blend_modes(document))),
            "Compositor library is not loaded");
}

// The tree has roots but no groups, so neither mixing nor transparent sources are called for, even
// though a tree is present.
TEST(RenderCapabilities, ATreeOfLayersNeedsNothing) {
  Document document = fixtures::layered_document(2);
  document.layers.groups = fixtures::flat_tree(document);
  fixtures::TestBackend backend;
  backend.capabilities.mixing = false;
  backend.capabilities.transparent = false;
  const std::vector<Node>& nodes = document.compositing.graph.nodes;
  EXPECT_TRUE(check_backdrop_mixing_supported(&backend, nodes, document.layers.groups).ok());
  EXPECT_TRUE(check_render_capabilities(document, raster_blend_modes(document)).ok());
}

}  // namespace
}  // namespace tavelu::engine
