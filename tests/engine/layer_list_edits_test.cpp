// Deleting, renaming and moving layers, and the layer selection queries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit_round_trip.h"
#include "engine/edits/layer_list_edits.h"
#include "engine/edits/layer_selection.h"
#include "engine/graph/default_graph.h"
#include "engine/groups/tree_edits.h"
#include "engine/history/history.h"

namespace tavelu::engine {
namespace {

using fixtures::editable_document;
using fixtures::expect_refused;
using fixtures::expect_round_trip;

using fixtures::link;

using fixtures::Refusal;

// Checks deleting, renaming and reordering layers, then the read-only queries on selection and
// links. A table of refusals gives the exact error for each bad request, and a second table covers
// which layer is active after a deletion. The edits take layer indices, while selections, links,
// groups and masks refer to layers by id. In a fresh document the id is the index plus one, so
// delete_second removes layer id 2. Tests of successful edits run them through expect_round_trip
// and then inspect the document with the edit applied.
class LayerListRefusals : public fixtures::RefusalTable {};

TEST_P(LayerListRefusals, ChangeNothing) { expect_row_refused(); }

Document one_layer() { return editable_document(1); }
Document two_layers() { return editable_document(2); }
Document free_graph() { return fixtures::free_graph_document(2); }
Document shared_adjustment_on_layer_2() {
  Document document = editable_document(2);
  AdjustmentBody body = fixtures::levels_body();
  // The binding is by id, and id 2 is the layer at index 1 that delete_second removes.
  body.target_layer_ids = std::vector<uint64_t>{2};
  fixtures::put_adjustment(document, body);
  EXPECT_TRUE(refresh_composition_state(document).ok());
  return document;
}
using fixtures::open_contact_document;

Result<void, std::string> delete_second(Document& d) { return delete_document_layer(d, 1); }
Result<void, std::string> rename_first(Document& d, std::string name) {
  return rename_document_layer(d, 0, std::move(name));
}

// The rows try both ends of this rule: an empty name, a name of spaces only, and 513 bytes, one
// over the limit. Control characters count as line breaks here, including U+0085, which is the two
// bytes C2 85 in UTF-8, so a check that looked only for ASCII controls would miss it.
constexpr const char* kNameRule = "Layer name must be nonempty, single-line and at most 512 UTF-8 bytes";

INSTANTIATE_TEST_SUITE_P(
    Cases, LayerListRefusals,
    ::testing::Values(
        Refusal{"delete_the_final_layer", one_layer, [](Document& d) { return delete_document_layer(d, 0); },
                "The final layer cannot be deleted"},
        Refusal{"delete_past_the_top", two_layers, [](Document& d) { return delete_document_layer(d, 2); },
                "Layer does not exist"},
        Refusal{"delete_a_layer_an_image_node_shows", free_graph, delete_second,
                "Layer is referenced by an image node; remove that node first"},
        Refusal{"delete_a_shared_adjustment_target", shared_adjustment_on_layer_2, delete_second,
                "A bound raster is missing; unbind it before deleting or replacing it"},
        Refusal{"delete_during_a_contact", open_contact_document, delete_second,
                "Finish the current contact before editing layer owners"},
        Refusal{"rename_past_the_top", two_layers, [](Document& d) { return rename_document_layer(d, 2, "A"); },
                "Layer does not exist"},
        Refusal{"rename_to_spaces", two_layers, [](Document& d) { return rename_first(d, "   "); }, kNameRule},
        Refusal{"rename_to_nothing", two_layers, [](Document& d) { return rename_first(d, ""); }, kNameRule},
        Refusal{"rename_with_a_newline", two_layers, [](Document& d) { return rename_first(d, "a\nb"); }, kNameRule},
        Refusal{"rename_with_a_tab", two_layers, [](Document& d) { return rename_first(d, "a\tb"); }, kNameRule},
        Refusal{"rename_with_a_carriage_return", two_layers, [](Document& d) { return rename_first(d, "a\rb"); },
                kNameRule},
        Refusal{"rename_with_a_delete", two_layers, [](Document& d) { return rename_first(d, "a\x7f"); }, kNameRule},
        Refusal{"rename_with_a_c1_control", two_layers, [](Document& d) { return rename_first(d, "a\xC2\x85"); },
                kNameRule},
        Refusal{"rename_to_513_bytes", two_layers,
                [](Document& d) { return rename_first(d, std::string(513, 'x')); }, kNameRule},
        Refusal{"move_from_past_the_top", two_layers, [](Document& d) { return reorder_document_layer(d, 2, 0); },
                "Layer does not exist"},
        Refusal{"move_to_past_the_top", two_layers, [](Document& d) { return reorder_document_layer(d, 0, 2); },
                "Layer does not exist"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// The fields mix two ways of naming a layer: active, deleted and active_after are indices, while
// selected and active_id_after hold ids.
struct DeleteCase {
  const char* name;
  uint64_t layers;
  uint64_t active;
  std::vector<uint64_t> selected;  // ids
  uint64_t deleted;
  uint64_t active_after;
  uint64_t active_id_after;
};

void PrintTo(const DeleteCase& c, std::ostream* out) { *out << c.name; }

class DeleteDocumentLayer : public ::testing::TestWithParam<DeleteCase> {};

TEST_P(DeleteDocumentLayer, PicksTheActiveLayerAfterwards) {
  const DeleteCase& c = GetParam();
  Document document = editable_document(c.layers);
  document.layers.active = c.active;
  document.layers.selected_ids = c.selected;
  expect_round_trip(document, [&](Document& d) { return delete_document_layer(d, c.deleted); });
  EXPECT_EQ(document.layers.rasters.size(), c.layers - 1);
  EXPECT_EQ(document.layers.active, c.active_after);
  // The index alone could be right while pointing at the wrong layer, so the id is checked as
  // well.
  EXPECT_EQ(document.layers.records[document.layers.active].id, c.active_id_after);
  std::vector<uint64_t> remaining;
  for (uint64_t id = 1; id <= c.layers; ++id) {
    // The deleted index is turned into an id: deleting index 2 of three layers drops id 3 and
    // leaves 1 and 2.
    if (id != c.deleted + 1) remaining.push_back(id);
  }
  // Reads the order back from the raster colours, which shows that the pixels of the right layer
  // went, not just its record.
  EXPECT_EQ(fixtures::raster_colour_ids(document), remaining);
}

// Deleting the active top layer falls back to the one below it. Deleting index 0 under active
// index 2 moves the active index to 1, still layer 3. Deleting above the active layer leaves the
// index alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteDocumentLayer,
    ::testing::Values(DeleteCase{"active_top_of_three", 3, 2, {}, 2, 1, 2},
                      // Layers at 0 and 4 are both 2 away from the active index 2; the lower wins.
                      DeleteCase{"active_middle_of_five_with_two_selected", 5, 2, {1, 3, 5}, 2, 0, 1},
                      DeleteCase{"below_the_active_layer", 3, 2, {}, 0, 1, 3},
                      DeleteCase{"above_the_active_layer", 3, 0, {}, 1, 0, 1}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(DeleteDocumentLayerMasks, TheLayersMaskGoesAndTheTargetFallsBack) {
  Document document = editable_document(3);
  fixtures::add_mask(document, {MaskOwnerKind::kLayer, 1}, 30);
  fixtures::add_mask(document, {MaskOwnerKind::kLayer, 2}, 60);
  // Mask 2 belongs to layer 2, the layer about to be deleted, so the paint target would otherwise
  // point at a mask that is gone.
  document.masks.state.target = PaintTarget::mask(2);
  ASSERT_TRUE(refresh_composition_state(document).ok());
  expect_round_trip(document, delete_second);
  ASSERT_EQ(document.masks.state.items.size(), 1u);
  EXPECT_EQ(document.masks.state.items[0].id, 1u);
  ASSERT_EQ(document.masks.planes.size(), 1u);
  EXPECT_EQ(document.masks.state.target, PaintTarget{});
  // The id counter does not step back, so the deleted mask's id 2 is not handed out again.
  EXPECT_EQ(document.masks.state.next_id, 3u);
}

TEST(DeleteDocumentLayerLinks, AMemberLeavesItsSet) {
  Document document = editable_document(4);
  link(document, {1, 2, 3});
  ASSERT_TRUE(refresh_composition_state(document).ok());
  expect_round_trip(document, delete_second);
  // Each member stores the full member list, so deleting layer 2 has to rewrite the lists of both
  // layers 1 and 3.
  EXPECT_EQ(document.layers.records[0].links, (LayerLinks{{1, 3}, 1}));
  EXPECT_EQ(document.layers.records[1].links, (LayerLinks{{1, 3}, 1}));
  EXPECT_EQ(document.layers.records[2].links, std::nullopt);

  expect_round_trip(document, [](Document& d) { return delete_document_layer(d, 0); });
  // Deleting layer 1 leaves layer 3 alone in its set, and a set of one is dropped altogether.
  EXPECT_EQ(document.layers.records[0].links, std::nullopt);
}

TEST(DeleteDocumentLayerTree, TheItemLeavesItsGroupWhichStays) {
  Document document = editable_document(3);
  GroupTree tree;
  tree.roots = {fixtures::layer_item(1), fixtures::group_item(1)};
  tree.groups = {fixtures::make_group(1, {fixtures::layer_item(2)}), fixtures::make_group(2, {fixtures::layer_item(3)})};
  tree.roots.push_back(fixtures::group_item(2));
  fixtures::put_tree(document, tree, 3);
  expect_round_trip(document, delete_second);
  ASSERT_EQ(document.layers.groups->groups.size(), 2u);
  // Layer 2 was the only child of group 1; the group stays in the tree, empty.
  EXPECT_TRUE(document.layers.groups->groups[0].children.empty());
}

TEST(RenameDocumentLayer, StoresTheNameAsGivenInOneMetadataStep) {
  Document document = editable_document(2);
  expect_round_trip(document, [](Document& d) { return rename_first(d, "  Sky  "); });
  // The outer spaces are kept, although a name made only of spaces is refused.
  EXPECT_EQ(document.layers.records[0].name, "  Sky  ");
  expect_round_trip(document, [](Document& d) { return rename_first(d, std::string(512, 'x')); });
  // The name is already the same, so the call succeeds without changing anything, which the 0
  // tells the round-trip check to expect.
  expect_round_trip(document, [](Document& d) { return rename_first(d, std::string(512, 'x')); }, 0);
  // Only control characters break a line here: the Unicode line and
  // paragraph separators are not among them.
  expect_round_trip(document, [](Document& d) { return rename_first(d, "Sky\u2028Sea\u2029"); });
  EXPECT_EQ(document.layers.records[0].name, "Sky\u2028Sea\u2029");
}

TEST(ReorderDocumentLayer, MovesOneLayerAndKeepsItActive) {
  Document document = editable_document(3);
  document.layers.active = 0;
  expect_round_trip(document, [](Document& d) { return reorder_document_layer(d, 0, 2); });
  EXPECT_EQ(fixtures::raster_colour_ids(document), (std::vector<uint64_t>{2, 3, 1}));
  EXPECT_EQ(layer_ids_of(document.layers.records), (std::vector<uint64_t>{2, 3, 1}));
  // The active index follows the moved layer from 0 to 2, so layer 1 stays active.
  EXPECT_EQ(document.layers.active, 2u);
  expect_round_trip(document, [](Document& d) { return reorder_document_layer(d, 1, 1); }, 0);
}

TEST(ReorderDocumentLayer, AFreeGraphKeepsItsShapeWithRenumberedLayers) {
  Document document = free_graph();
  expect_round_trip(document, [](Document& d) { return reorder_document_layer(d, 0, 1); });
  const Graph expected = build_default_layer_graph(std::vector<uint32_t>{0, 0});
  // The edges must match those of a default graph for two layers, so the move rewires nothing.
  EXPECT_EQ(document.compositing.graph.edges, expected.edges);
  std::vector<uint64_t> indices;
  for (const Node& node : document.compositing.graph.nodes) {
    if (const auto* layer = node.kind.get_if<NodeKind::Layer>()) indices.push_back(layer->index);
  }
  // The nodes keep their places and only their layer indices are rewritten: the node that showed
  // index 0 now points at 1, where its layer went.
  EXPECT_EQ(indices, (std::vector<uint64_t>{1, 0}));
}

TEST(ReorderDocumentLayer, WithATreeTheTreeDecides) {
  Document document = editable_document(3);
  GroupTree tree;
  tree.version = 2;
  // The stack is layer 1 below a group of layers 2 and 3. Moving index 0 to 1 would give 2, 1, 3
  // and put layer 1 between the group's children.
  tree.roots = {fixtures::layer_item(1), fixtures::group_item(1)};
  tree.groups = {fixtures::make_group(1, {fixtures::layer_item(2), fixtures::layer_item(3)})};
  fixtures::put_tree(document, tree, 2);
  expect_refused(
      document, [](Document& d) { return reorder_document_layer(d, 0, 1); },
      "Raster move would split a group subtree; move or reparent a tree item instead");
}

TEST(LayerSelection, QueriesTheActiveAndListedLayers) {
  Document document = editable_document(5);
  document.layers.active = 2;
  // With no listed ids, the active layer alone counts as selected: index 2, id 3.
  EXPECT_EQ(collect_selected_layer_ids(document), (std::vector<uint64_t>{3}));
  document.layers.selected_ids = {1, 3, 5};
  EXPECT_EQ(collect_selected_layer_ids(document), (std::vector<uint64_t>{1, 3, 5}));
  // This query works in indices: the selected ids 1, 3 and 5 sit at 0, 2 and 4, so the search from
  // 1 finds 2, and from 5, past the top, it finds nothing.
  EXPECT_EQ(next_selected_layer(document, 1), 2u);
  EXPECT_EQ(next_selected_layer(document, 5), std::nullopt);
  const std::vector<uint64_t> only_deleted = {3};
  // Id 3 sits at index 2, the layer being left out, so no selected layer remains to choose.
  EXPECT_EQ(nearest_selected_layer_id(only_deleted, document.layers.records, 2, 2), std::nullopt);
}

TEST(LayerSelection, LinkedLayerIds) {
  Document document = editable_document(3);
  link(document, {1, 3});
  EXPECT_EQ(linked_layer_ids(document.layers.records, 3).value(), (std::vector<uint64_t>{1, 3}));
  // A layer without links answers with itself alone, not with an empty list or an error.
  EXPECT_EQ(linked_layer_ids(document.layers.records, 2).value(), (std::vector<uint64_t>{2}));
  EXPECT_EQ(linked_layer_ids(document.layers.records, 9).error(), "Layer does not exist");
  document.layers.records[2].links.reset();
  // Layer 1 still lists layer 3, which no longer lists it back. The query is for layer 2, which
  // has no links, so the check covers the links of the other records too.
  EXPECT_EQ(linked_layer_ids(document.layers.records, 2).error(), "Invalid reciprocal layer link membership");
}

}  // namespace
}  // namespace tavelu::engine
