// Deriving, installing and caching the composition state.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "composition_fixtures.h"
#include "engine/composition/adjustment_plans.h"
#include "engine/composition/state_validation.h"
#include "engine/document/pixel_writes.h"
#include "engine/history/history.h"
#include "result_text.h"

namespace tavelu::engine {
namespace {

using fixtures::TestBackend;

// Three layers, the top two in an isolated group, a mask on layer 2 and a
// levels adjustment at the root.
Document grouped_document() {
  Document document = fixtures::layered_document(3);
  GroupTree tree = fixtures::flat_tree(document);
  // The flat roots give way to layer 1 and group 1, and the group takes layers 2 and 3. The leaves
  // still run 1, 2, 3 in storage order, which derivation demands.
  tree.roots = {fixtures::layer_item(1), fixtures::group_item(1)};
  tree.groups.push_back(fixtures::make_group(1, {fixtures::layer_item(2), fixtures::layer_item(3)}));
  document.layers.groups = std::move(tree);
  // Group 1 is in use, so the next id to hand out is 2.
  document.layers.next_group_id = 2;
  // Adjustments are stored inside the group tree, so this comes after the tree is in place;
  // assigning the tree later would discard the adjustment.
  fixtures::put_adjustment(document, fixtures::levels_body());
  fixtures::add_mask(document, {MaskOwnerKind::kLayer, 2}, 100);
  // A Levels adjustment is refused without a backend, so deriving this document needs one.
  document.compositing.backend = std::make_shared<TestBackend>();
  return document;
}

// ensure_composition_cache yields false when it had to build and true on a hit. The derivation
// counter then proves that a reported hit did no hidden work.
TEST(CompositionCache, AHitDerivesNothing) {
  Document document = grouped_document();
  auto built = ensure_composition_cache(document);
  ASSERT_TRUE(built.ok()) << built.error();
  EXPECT_FALSE(built.value());
  // Read after the first build, which derives by itself; the three hits must leave the count where
  // it was.
  const uint64_t derivations = composition_derivation_count();
  for (int k = 0; k < 3; ++k) {
    auto hit = ensure_composition_cache(document);
    ASSERT_TRUE(hit.ok()) << hit.error();
    EXPECT_TRUE(hit.value());
  }
  EXPECT_EQ(composition_derivation_count(), derivations);
}

// One direct edit of the document and the name it carries in the test output. The change is a
// plain function pointer, so the lambdas that fill it cannot capture anything.
struct Invalidation {
  const char* name;
  void (*change)(Document&);
};

class CacheInvalidation : public ::testing::TestWithParam<Invalidation> {};

// gtest finds this by argument-dependent lookup; without it a failing case would be shown as the
// raw bytes of the struct.
void PrintTo(const Invalidation& c, std::ostream* out) { *out << c.name; }

TEST_P(CacheInvalidation, RebuildsTheSnapshot) {
  Document document = grouped_document();
  ASSERT_TRUE(ensure_composition_cache(document).ok());
  // The change writes the field directly and tells the cache nothing, so the next call has to
  // notice the difference by itself.
  GetParam().change(document);
  auto rebuilt = ensure_composition_cache(document);
  ASSERT_TRUE(rebuilt.ok()) << rebuilt.error();
  EXPECT_FALSE(rebuilt.value());
  // A cache that missed on every call would pass the check above too. This hit shows that the
  // rebuilt snapshot matches the changed document.
  auto hit = ensure_composition_cache(document);
  ASSERT_TRUE(hit.ok());
  EXPECT_TRUE(hit.value());
}

// The backend case swaps in another instance of the same class, so the identity of the object
// counts, not its type. The last lambda supplies the test names, which gtest requires to be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Changes, CacheInvalidation,
    ::testing::Values(
        Invalidation{"raster_opacity", [](Document& d) { d.layers.rasters[2].opacity = 7; }},
        Invalidation{"raster_blend_mode", [](Document& d) { d.layers.rasters[2].blend_mode = 9; }},
        Invalidation{"layer_name", [](Document& d) { d.layers.records[0].name = "Paper"; }},
        Invalidation{"mask_density", [](Document& d) { d.masks.state.items[0].density = 90; }},
        Invalidation{"group_opacity", [](Document& d) { d.layers.groups->groups[0].opacity = 3; }},
        Invalidation{"adjustment_gamma",
                     [](Document& d) { d.layers.groups->adjustments[0].body.levels->gamma = 2.0; }},
        Invalidation{"graph_position", [](Document& d) { d.compositing.graph.nodes[0].position.x += 1.0f; }},
        Invalidation{"group_allocator", [](Document& d) { d.layers.next_group_id = 9; }},
        Invalidation{"backend", [](Document& d) { d.compositing.backend = std::make_shared<TestBackend>(); }}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(CompositionCache, ClearedWithoutABackendAndDroppedByInstallation) {
  Document document = grouped_document();
  ASSERT_TRUE(ensure_composition_cache(document).ok());
  ASSERT_TRUE(document.compositing.cache.has_value());
  const uint64_t generation = document.compositing.generation;
  auto state = derive_current_composition(document, document.masks.state);
  ASSERT_TRUE(state.ok());
  // The state is passed by name here because the next call still needs it. Installing the same
  // state again must raise the generation again, which gives the 2 below.
  install_composition_state(document, state.value());
  install_composition_state(document, std::move(state).value());
  EXPECT_EQ(document.compositing.generation, generation + 2);
  EXPECT_FALSE(document.compositing.cache.has_value());
  // Without a backend the first feature that needs one refuses.
  document.compositing.backend.reset();
  EXPECT_EQ(failure_of(ensure_composition_cache(document)), "The compositor does not support Levels adjustments");
  // Two plain layers use nothing that a backend must support, so the call succeeds. It still
  // reports false and leaves no cache behind.
  Document plain = fixtures::layered_document(2);
  auto cleared = ensure_composition_cache(plain);
  ASSERT_TRUE(cleared.ok());
  EXPECT_FALSE(cleared.value());
  EXPECT_FALSE(plain.compositing.cache.has_value());
}

TEST(Derivation, GroupedDocumentInstallsItsExpansion) {
  Document document = grouped_document();
  // Hiding the group must hide both layers in it, though their own visibility flags are not
  // touched.
  document.layers.groups->groups[0].visible = false;
  auto state = derive_current_composition(document, document.masks.state);
  ASSERT_TRUE(state.ok()) << state.error();
  ASSERT_TRUE(state->effective_graph.has_value());
  EXPECT_FALSE(state->effective_graph->linked);
  EXPECT_EQ(state->group_nodes.size(), 1u);
  EXPECT_EQ(state->adjustment_nodes.size(), 1u);
  // Slots follow storage order: layer 1 shows, layers 2 and 3 are hidden by their group, and the
  // 13 unused slots hold 1.
  EXPECT_EQ(state->effective_visibility, (LayerFlags{1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
  // Layer 2 sits in slot 1. The entries not listed are zero, so layers 1 and 3 must carry no mask
  // flag.
  EXPECT_EQ(state->layer_has_mask, (LayerFlags{0, 1}));
  ASSERT_NE(state->adjustment_plans, nullptr);
  EXPECT_EQ(state->adjustment_plans->tables.size(), 256u);
  EXPECT_FALSE(state->compiled_graph.empty());
}

struct DerivationFailure {
  const char* name;
  void (*change)(Document&);
  const char* message;
};

class DerivationRefusal : public ::testing::TestWithParam<DerivationFailure> {};

void PrintTo(const DerivationFailure& c, std::ostream* out) { *out << c.name; }

// The document starts with a backend, so no case is refused for lack of one. The message must
// match exactly, which tells the checks apart.
TEST_P(DerivationRefusal, NamesTheFirstProblem) {
  Document document = fixtures::layered_document(2);
  document.compositing.backend = std::make_shared<TestBackend>();
  GetParam().change(document);
  EXPECT_EQ(failure_of(derive_current_composition(document, document.masks.state)), GetParam().message);
}

// The broken links name layers 1 and 2 but are set on layer 1 alone, and the missing mask owner is
// layer 9 of a document with two layers.
INSTANTIATE_TEST_SUITE_P(
    Cases, DerivationRefusal,
    ::testing::Values(
        DerivationFailure{"mask_on_unlinked_graph",
                          [](Document& d) {
                            // The owner exists and the mask is valid; the default stack installed
                            // next is not linked, and that alone causes the refusal.
                            fixtures::add_mask(d, {MaskOwnerKind::kLayer, 1});
                            d.compositing.graph = build_default_layer_graph(raster_blend_modes(d));
                          },
                          "Raster masks require linked layer-filter composition"},
        DerivationFailure{"broken_links",
                          [](Document& d) { d.layers.records[0].links = LayerLinks{{1, 2}, 1}; },
                          "Invalid reciprocal layer link membership"},
        DerivationFailure{"mask_of_a_missing_owner",
                          [](Document& d) { fixtures::add_mask(d, {MaskOwnerKind::kLayer, 9}); },
                          "Raster mask owner does not exist"},
        DerivationFailure{"tree_out_of_order",
                          [](Document& d) {
                            // Swapping the two roots keeps both leaves present exactly once, so
                            // only the storage order is broken.
                            GroupTree tree = fixtures::flat_tree(d);
                            std::swap(tree.roots[0], tree.roots[1]);
                            d.layers.groups = tree;
                          },
                          "Group leaves must contain every raster exactly once in storage order"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(Derivation, LayerListCountsAndOpacities) {
  Document document = fixtures::layered_document(2);
  // Two layer records against one blend mode: the counts disagree.
  const std::vector<uint32_t> one_mode{0};
  EXPECT_EQ(failure_of(derive_composition_for_layer_list(document, document.compositing.graph, std::nullopt,
                                                         document.layers.records, one_mode, 1, false)),
            "Layer composition metadata does not match raster identities");
  std::vector<LayerRecord> seventeen(17);
  // Seventeen records with ids 1 to 17 and seventeen modes agree in count, so the check above
  // passes and the layer limit is what refuses.
  for (uint64_t k = 0; k < 17; ++k) seventeen[k].id = k + 1;
  const std::vector<uint32_t> modes(17, 0);
  EXPECT_EQ(failure_of(derive_composition_for_layer_list(document, document.compositing.graph, std::nullopt,
                                                         seventeen, modes, 1, false)),
            "Layer links exceed the raster layer limit");
}

TEST(Derivation, MaskFlagsOnlyForEnabledLayerMasks) {
  Document document = fixtures::layered_document(3);
  document.layers.groups = fixtures::flat_tree(document);
  document.layers.groups->groups.push_back(fixtures::make_group(1, {fixtures::layer_item(3)}));
  // The last root was layer 3, which group 1 now holds; replacing that root keeps the layer in the
  // tree only once.
  document.layers.groups->roots.back() = fixtures::group_item(1);
  document.layers.next_group_id = 2;
  fixtures::add_mask(document, {MaskOwnerKind::kLayer, 1});
  fixtures::add_mask(document, {MaskOwnerKind::kLayer, 2});
  fixtures::add_mask(document, {MaskOwnerKind::kGroup, 1});
  // Item 1 is the mask of layer 2, the second one added.
  document.masks.state.items[1].enabled = false;
  auto state = derive_composition_for_layer_list(document, document.compositing.graph, document.layers.groups,
                                                 document.layers.records, raster_blend_modes(document), 2, false);
  ASSERT_TRUE(state.ok()) << state.error();
  // Layer 1 has an enabled mask and layer 2 a disabled one. Layer 3 stays 0 because the mask above
  // it belongs to its group.
  EXPECT_EQ(state->layer_has_mask, (LayerFlags{1, 0, 0}));
}

TEST(CommitDocumentState, KeepsAPendingStrokeAsItsOwnStep) {
  Document document = fixtures::layered_document(1, 70, 70);
  begin_pending_edit(document, 0);
  const uint32_t pixel[] = {0xFF112233u};
  ASSERT_TRUE(write_layer_pixels(document, 0, {3, 3, 1, 1}, pixel));
  document.display.render_error = "stale";
  const Composition before = snapshot_document_state(document);
  commit_document_state(document, before, std::nullopt, std::nullopt);
  // The open stroke becomes one step and the document state the other, so a single undo does not
  // take back both.
  EXPECT_EQ(document.history.undo.count, 2u);
  EXPECT_FALSE(document.history.pending.has_value());
  EXPECT_TRUE(document.modified);
  EXPECT_FALSE(document.display.render_error.has_value());
  EXPECT_EQ(document.display.pending_bounds, (DamageRect{0, 0, 70, 70}));
  // While a history group is open the commit adds no step: the count stays at 2, and closing the
  // group raises it to 3.
  ASSERT_TRUE(open_layer_history_group(document).ok());
  commit_document_state(document, before, std::nullopt, std::nullopt);
  EXPECT_EQ(document.history.undo.count, 2u);
  ASSERT_TRUE(close_layer_history_group(document).ok());
  EXPECT_EQ(document.history.undo.count, 3u);
}

TEST(DocumentGraphSnapshot, FallsBackToTheDefaultStack) {
  Document document = fixtures::layered_document(2);
  // A mode of its own on the second layer makes the comparison cover that the fallback is built
  // from the layers' blend modes.
  document.layers.rasters[1].blend_mode = 3;
  document.compositing.graph.enabled = false;
  const Graph fallback = document_graph_snapshot(document);
  EXPECT_EQ(fallback, build_default_layer_graph(raster_blend_modes(document)));
  // An empty graph falls back just as the disabled one did.
  document.compositing.graph = Graph{true, false, {}, {}};
  EXPECT_EQ(document_graph_snapshot(document), fallback);
  document.compositing.graph = default_linked_graph(raster_blend_modes(document));
  EXPECT_EQ(document_graph_snapshot(document), document.compositing.graph);
  // An installed effective graph wins over the document's own graph, though that one was returned
  // a moment ago.
  document.compositing.installed.effective_graph = fallback;
  EXPECT_EQ(document_graph_snapshot(document), fallback);
}

}  // namespace
}  // namespace tavelu::engine
