// Duplicating and copying a layer, and moving pixels into a new layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit_round_trip.h"
#include "engine/document/document_limits.h"
#include "engine/edits/layer_creation.h"
#include "engine/graph/default_graph.h"
#include "engine/history/history.h"

namespace tavelu::engine {
namespace {

using fixtures::editable_document;
using fixtures::expect_refused;
using fixtures::expect_round_trip;

// Drives the two operations that add a layer, create_layer_from_copy and
// transfer_pixels_to_new_layer, first through a table of refusals and then through edits that
// succeed. A refusal row joins a document builder, an operation and the exact error text. The
// successful edits go through expect_round_trip, which leaves the edit applied, so the assertions
// after it read the new state. Layer ids start at 1, so the layer at index 0 has id 1, and a layer
// added to a two-layer document gets id 3.
SharedSelectionWire selection_of(uint64_t width, uint64_t height, uint8_t value) {
  return encode_selection_wire(width, height, std::vector<uint8_t>(width * height, value)).value();
}

// The buffer has one value for each canvas pixel, as the operation requires, and the selections
// start out null. Tests that need a selection assign it afterwards.
CopiedPixels copied(const Document& document, uint32_t pixel) {
  return CopiedPixels{std::vector<uint32_t>(document.pixel_count(), pixel), nullptr, nullptr};
}

using fixtures::Refusal;

// A subclass of its own gives this table its own suite, so its rows are not mixed with those of
// other tables built on the same base.
class LayerCreationRefusals : public fixtures::RefusalTable {};

TEST_P(LayerCreationRefusals, ChangeNothing) { expect_row_refused(); }

Document two_layers() { return editable_document(2); }
Document with_adjustment() {
  Document document = editable_document(2);
  fixtures::put_adjustment(document, fixtures::levels_body());
  // EXPECT is used because ASSERT needs a function that returns void. A badly built document is
  // reported here, in setup, and not only as a puzzling refusal later.
  EXPECT_TRUE(refresh_composition_state(document).ok());
  return document;
}
// The mask is on layer 2 while copy_first copies layer 1, so the refusal depends on the document
// having a mask at all, not on the source having one.
Document with_mask_on_layer_2() {
  Document document = editable_document(2);
  fixtures::add_mask(document, {MaskOwnerKind::kLayer, 2});
  EXPECT_TRUE(refresh_composition_state(document).ok());
  return document;
}
// The 4 x 4 canvas keeps the total at 256 pixels, so the layer count is what refuses a seventeenth
// layer, not the pixel budget, which shares its message.
Document sixteen_layers() { return editable_document(16, 4, 4); }
// Four layers of 4096 x 4096: a fifth plane would pass the pixel budget. The
// planes above the first are left empty; the limit reads only their count.
Document four_full_frames() {
  // One plane is 16,777,216 pixels, so four make 67,108,864 and a fifth would make 83,886,080.
  // Five layers are far below the count limit, so only the pixel budget can refuse.
  Document document = fixtures::layered_document(1, 4096, 4096);
  for (uint64_t id = 2; id <= 4; ++id) {
    document.layers.rasters.push_back(Raster{});
    document.layers.records.push_back(LayerRecord{"", std::nullopt, id});
  }
  // The records were added by hand with ids up to 4, so the counter must be moved past them by
  // hand too.
  document.layers.next_layer_id = 5;
  return document;
}
// Only the id counter is at its limit; with two small layers, neither the count nor the pixel
// budget can be the cause.
Document at_the_identity_limit() {
  Document document = editable_document(2);
  document.layers.next_layer_id = kLayerIdLimit;
  return document;
}
Document free_graph() { return fixtures::free_graph_document(2); }
using fixtures::open_contact_document;
// True sets the pixel lock and false the alpha lock, on layer 0, which is the active layer that a
// cut takes its pixels from.
Document locked(bool pixel) {
  Document document = editable_document(2);
  (pixel ? document.layers.records[0].pixel_locked : document.layers.records[0].alpha_locked) = true;
  return document;
}

// With nullopt the new layer repeats the source's own pixels and keeps its pixel lock; with
// CopiedPixels, as in copy_first, it takes the given pixels and drops that lock.
Result<void, std::string> duplicate_first(Document& d) { return create_layer_from_copy(d, 0, std::nullopt); }
Result<void, std::string> copy_first(Document& d) { return create_layer_from_copy(d, 0, copied(d, 0xFF112233u)); }
Result<void, std::string> transfer(Document& d) {
  // The null region makes this a plain paste: no source pixels are replaced.
  return transfer_pixels_to_new_layer(d, std::vector<uint32_t>(d.pixel_count(), 0xFF445566u), nullptr);
}
// Replaces the top two rows of a column range with zeros while adding the new layer. On the
// 8-pixel-wide canvas, x 5 with width 4 ends at 9, one too far. With x at UINT64_MAX - 1 and width
// 4 the sum wraps round to 2, so a bounds check that merely added the two would accept it.
Result<void, std::string> cut(Document& d, uint64_t x, uint64_t width) {
  const SourceReplacement region{x, 0, width, 2, std::vector<uint32_t>(width * 2, 0u)};
  return transfer_pixels_to_new_layer(d, std::vector<uint32_t>(d.pixel_count(), 0xFF445566u), &region);
}

constexpr const char* kAdjustments = "This operation does not support non-raster adjustment stack items";
// Transfers report a wrong pixel count, too many layers and an exhausted id counter with this one
// text, where copies have a separate message for the pixel count and for the ids.
constexpr const char* kTransferLimits = "Layer dimensions, count or identity limit exceeded";

INSTANTIATE_TEST_SUITE_P(
    Cases, LayerCreationRefusals,
    ::testing::Values(
        Refusal{"copy_beside_an_adjustment", with_adjustment, copy_first, kAdjustments},
        Refusal{"copy_with_any_mask", with_mask_on_layer_2, copy_first,
                "This operation requires mask-aware editing support; the document and raster masks are unchanged"},
        Refusal{"copy_one_pixel_short", two_layers,
                [](Document& d) {
                  CopiedPixels pixels = copied(d, 1);
                  // Leaves 63 values for the 64 pixels of the canvas.
                  pixels.pixels.pop_back();
                  return create_layer_from_copy(d, 0, std::move(pixels));
                },
                "Invalid copied pixel count"},
        Refusal{"copy_with_a_selection_of_another_size", two_layers,
                [](Document& d) {
                  CopiedPixels pixels = copied(d, 1);
                  // The selection is consistent in itself, 9 x 8, and differs from the canvas only
                  // in width.
                  pixels.selection_previous = selection_of(d.width + 1, d.height, 255);
                  return create_layer_from_copy(d, 0, std::move(pixels));
                },
                "Selection dimensions differ from the document"},
        Refusal{"duplicate_past_the_top", two_layers,
                [](Document& d) { return create_layer_from_copy(d, 2, std::nullopt); }, "Layer does not exist"},
        Refusal{"duplicate_a_seventeenth", sixteen_layers, duplicate_first,
                "Layer count or document pixel limit reached"},
        Refusal{"duplicate_past_the_pixel_budget", four_full_frames, duplicate_first,
                "Layer count or document pixel limit reached"},
        Refusal{"duplicate_at_the_identity_limit", at_the_identity_limit, duplicate_first,
                "Layer identity limit reached"},
        Refusal{"duplicate_during_a_contact", open_contact_document, duplicate_first,
                "Finish the current contact before editing layer owners"},
        Refusal{"transfer_beside_an_adjustment", with_adjustment, transfer, kAdjustments},
        Refusal{"transfer_one_pixel_short", two_layers,
                [](Document& d) {
                  return transfer_pixels_to_new_layer(d, std::vector<uint32_t>(d.pixel_count() - 1, 0u), nullptr);
                },
                kTransferLimits},
        Refusal{"transfer_a_seventeenth", sixteen_layers, transfer, kTransferLimits},
        Refusal{"transfer_at_the_identity_limit", at_the_identity_limit, transfer, kTransferLimits},
        Refusal{"transfer_onto_a_free_graph", free_graph, transfer,
                "Link the layer stack before inserting pasted pixels"},
        Refusal{"cut_a_pixel_locked_layer", [] { return locked(true); }, [](Document& d) { return cut(d, 0, 2); },
                "Cannot cut a pixel-locked layer"},
        Refusal{"cut_an_alpha_locked_layer", [] { return locked(false); }, [](Document& d) { return cut(d, 0, 2); },
                "Cannot cut an alpha-locked layer"},
        Refusal{"cut_one_past_the_right_edge", two_layers, [](Document& d) { return cut(d, 5, 4); },
                "Invalid source replacement region"},
        Refusal{"cut_an_empty_region", two_layers, [](Document& d) { return cut(d, 0, 0); },
                "Invalid source replacement region"},
        Refusal{"cut_from_far_beyond_the_canvas", two_layers,
                [](Document& d) { return cut(d, UINT64_MAX - 1, 4); }, "Invalid source replacement region"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(CreateLayerFromCopy, DuplicatesTheOnlyLayer) {
  Document document = editable_document(1);
  document.layers.records[0].name = "Ink";
  document.layers.records[0].pixel_locked = true;
  document.layers.records[0].color_label = ColorLabel::kBlue;
  document.layers.rasters[0].opacity = 90;
  document.layers.rasters[0].blend_mode = 2;
  // The blend mode was changed directly on the raster, so the linked graph is rebuilt from the
  // current modes before the state is refreshed.
  document.compositing.graph = default_linked_graph(raster_blend_modes(document));
  ASSERT_TRUE(refresh_composition_state(document).ok());
  expect_round_trip(document, duplicate_first);
  ASSERT_EQ(document.layers.rasters.size(), 2u);
  EXPECT_EQ(document.layers.records[1].name, "Ink");
  EXPECT_EQ(document.layers.records[1].id, 2u);
  EXPECT_TRUE(document.layers.records[1].pixel_locked);
  EXPECT_EQ(document.layers.records[1].color_label, ColorLabel::kBlue);
  EXPECT_EQ(document.layers.rasters[1], document.layers.rasters[0]);
  EXPECT_EQ(document.layers.active, 1u);
  EXPECT_TRUE(document.layers.selected_ids.empty());
  EXPECT_EQ(document.layers.next_layer_id, 3u);
}

TEST(CreateLayerFromCopy, CopiedPixelsKeepTheAttributesButNotTheLocks) {
  Document document = editable_document(2);
  document.layers.records[0].pixel_locked = true;
  document.layers.records[0].name = "Base";
  const SharedSelectionWire current = selection_of(8, 8, 200);
  expect_round_trip(document, [&](Document& d) {
    CopiedPixels pixels = copied(d, 0xFF010203u);
    pixels.selection_current = current;
    return create_layer_from_copy(d, 0, std::move(pixels));
  });
  // The copy goes in directly above its source at index 0 and pushes layer 2 up to index 2. Ids
  // follow creation order, not position.
  EXPECT_EQ(layer_ids_of(document.layers.records), (std::vector<uint64_t>{1, 3, 2}));
  EXPECT_EQ(document.layers.records[1].name, "Base");
  EXPECT_FALSE(document.layers.records[1].pixel_locked);
  EXPECT_EQ(document.layers.rasters[1].pixels[0], 0xFF010203u);
  // Both selections come from the copied pixels: the current one was set above, and the previous
  // one was left null.
  EXPECT_EQ(document.selection.current, current);
  EXPECT_EQ(document.selection.previous, nullptr);
}

TEST(CreateLayerFromCopy, TheCopyTakesTheMaskAndThePaintTarget) {
  Document document = with_mask_on_layer_2();
  // The 64 samples cover the 8 x 8 canvas. The unusual sample and density values make it visible
  // that the copy repeats the source mask and does not start from a default.
  document.masks.planes[0].samples = MaskPlane::Explicit(64, 77);
  document.masks.state.items[0].density = 120;
  document.masks.state.target = PaintTarget::mask(1);
  expect_round_trip(document, [](Document& d) { return create_layer_from_copy(d, 1, std::nullopt); });
  ASSERT_EQ(document.masks.state.items.size(), 2u);
  const MaskMetadata& copy = document.masks.state.items[1];
  EXPECT_EQ(copy.owner, (MaskOwner{MaskOwnerKind::kLayer, 3}));
  EXPECT_EQ(copy.id, 2u);
  EXPECT_EQ(copy.density, 120);
  EXPECT_EQ(document.masks.state.next_id, 3u);
  // Painting was aimed at mask 1, the source's mask, and moves to mask 2, the copy's.
  EXPECT_EQ(document.masks.state.target, PaintTarget::mask(2));
  EXPECT_EQ(document.masks.planes[1].samples, document.masks.planes[0].samples);
  EXPECT_EQ(document.masks.planes[1].id, 2u);
}

TEST(CreateLayerFromCopy, TheCopyRepeatsTheSourceFiltersAndStaysInItsGroup) {
  Document document = editable_document(1);
  fixtures::put_layer_filter(document, NodeKind::Filter{FilterKind::invert, 1.0f});
  ASSERT_TRUE(refresh_composition_state(document).ok());
  expect_round_trip(document, duplicate_first);
  const auto filters = std::count_if(document.compositing.graph.nodes.begin(), document.compositing.graph.nodes.end(),
                                     [](const Node& node) { return node.kind.is<NodeKind::Filter>(); });
  // One filter belongs to the source and one to the copy.
  EXPECT_EQ(filters, 2);

  Document grouped = editable_document(2);
  GroupTree tree;
  tree.roots = {fixtures::group_item(1)};
  tree.groups = {fixtures::make_group(1, {fixtures::layer_item(1), fixtures::layer_item(2)})};
  fixtures::put_tree(grouped, tree, 2);
  expect_round_trip(grouped, duplicate_first);
  // The copy, id 3, stands right after its source inside the group, neither at the end of the
  // group nor among the roots.
  EXPECT_EQ(grouped.layers.groups->groups[0].children,
            (std::vector<GroupItem>{fixtures::layer_item(1), fixtures::layer_item(3), fixtures::layer_item(2)}));
}

TEST(TransferPixelsToNewLayer, MakesAPlainLayerAboveTheActiveOne) {
  Document document = editable_document(2);
  document.layers.active = 0;
  const SharedSelectionWire current = selection_of(8, 8, 9);
  document.selection.current = current;
  expect_round_trip(document, transfer);
  EXPECT_EQ(layer_ids_of(document.layers.records), (std::vector<uint64_t>{1, 3, 2}));
  const LayerRecord& record = document.layers.records[1];
  // Unlike a copy, the new layer inherits no name or locks from the layer below it.
  EXPECT_EQ(record, (LayerRecord{"", std::nullopt, 3}));
  EXPECT_EQ(document.layers.rasters[1], (Raster{std::vector<uint32_t>(64, 0xFF445566u), 0, 1, 255}));
  EXPECT_EQ(document.layers.active, 1u);
  EXPECT_EQ(document.selection.current, nullptr);
  // The selection that was current is kept as the previous one, and the current one is cleared.
  EXPECT_EQ(document.selection.previous, current);
}

TEST(TransferPixelsToNewLayer, ACutUndoesWithItsNewLayerInOneStep) {
  Document document = editable_document(2);
  // Columns 4 to 7 end at 4 + 4 = 8, the largest end the region check allows.
  expect_round_trip(document, [](Document& d) { return cut(d, 4, 4); });  // reaches the right edge
  EXPECT_EQ(document.layers.rasters.size(), 3u);
  // The cut layer (the active one, 0) lost rows 0 and 1 of columns 4..7.
  EXPECT_EQ(document.layers.rasters[0].pixels[1 * 8 + 7], 0u);
  // Index 11 is row 1, column 3, just left of the cut, and index 20 below is row 2, column 4, just
  // under it. Both must keep their colour.
  EXPECT_EQ(document.layers.rasters[0].pixels[1 * 8 + 3], fixtures::layer_colour(1));
  EXPECT_EQ(document.layers.rasters[0].pixels[2 * 8 + 4], fixtures::layer_colour(1));
  EXPECT_EQ(document.layers.rasters[1].pixels[0], 0xFF445566u);
}

TEST(TransferPixelsToNewLayer, ADisabledGraphTakesPastedPixels) {
  Document document = editable_document(2);
  // A default Graph is disabled, and pasting accepts it, whereas the enabled free graph in the
  // refusal table must be linked first.
  document.compositing.graph = Graph{};
  ASSERT_TRUE(refresh_composition_state(document).ok());
  expect_round_trip(document, transfer);
  EXPECT_FALSE(document.compositing.graph.enabled);
}

}  // namespace
}  // namespace tavelu::engine
