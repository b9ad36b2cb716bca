// Merges through the built compositing library give the pixels the display
// composite shows: merging a group or the visible stack leaves the picture as
// it was, and the merged plane is that stack rendered alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/composition/derivation.h"
#include "engine/composition_fixtures.h"
#include "engine/document/document.h"
#include "engine/edits/group_merges.h"
#include "engine/edits/layer_merges.h"
#include "engine/graph/default_graph.h"
#include "engine/render/display_render.h"
#include "plugins/built_library.h"

namespace tavelu::plugins {
namespace {

using engine::Document;
using engine::GroupItem;
using engine::GroupItemKind;

using testing::built_compositing_backend;

constexpr uint64_t kWidth = 37;
constexpr uint64_t kHeight = 23;

// Five layers of different translucent gradients; layer 3 multiplies, layer 4
// screens. Group 1 (isolated, opacity 150) holds layers 2, 3 and 4.
Document painted_document() {
  // Rasters are indexed from 0 while group items name layers by ids from 1, so rasters[2] is layer
  // 3.
  Document document = engine::fixtures::layered_document(5, kWidth, kHeight);
  for (uint64_t k = 0; k < 5; ++k) {
    auto& pixels = document.layers.rasters[k].pixels;
    for (uint64_t y = 0; y < kHeight; ++y) {
      for (uint64_t x = 0; x < kWidth; ++x) {
        // Worked pixel: k = 2, x = 10, y = 4 gives alpha 70 + 12 + 80 = 162, red 210, green 112
        // and blue 180, stored as 0xA2D270B4.
        const auto alpha = static_cast<uint32_t>((x * 7 + y * 3 + k * 40) % 256);
        const auto red = static_cast<uint32_t>((x * 11 + k * 50) % 256);
        const auto green = static_cast<uint32_t>((y * 13 + k * 30) % 256);
        const auto blue = static_cast<uint32_t>((x * y + k * 70) % 256);
        pixels[y * kWidth + x] = alpha << 24 | red << 16 | green << 8 | blue;
      }
    }
  }
  document.layers.rasters[2].blend_mode = 2;
  document.layers.rasters[3].blend_mode = 3;
  document.layers.rasters[1].opacity = 200;
  // The graph is built from the layers' blend modes, so this has to follow the two assignments
  // above; built earlier it would link the layers with their old modes.
  document.compositing.graph = engine::default_linked_graph(engine::raster_blend_modes(document));
  engine::GroupTree tree;
  tree.version = 2;
  // Layer 1 and group 1 share a number; the item kind tells them apart.
  tree.roots = {{1, GroupItemKind::kLayer}, {1, GroupItemKind::kGroup}, {5, GroupItemKind::kLayer}};
  engine::Group group = engine::fixtures::make_group(1, {{2, GroupItemKind::kLayer},
                                                          {3, GroupItemKind::kLayer},
                                                          {4, GroupItemKind::kLayer}});
  group.opacity = 150;
  tree.groups = {std::move(group)};
  document.layers.groups = std::move(tree);
  // Id 1 is taken by the group above, so the next free one is 2.
  document.layers.next_group_id = 2;
  document.compositing.backend = built_compositing_backend();
  // Run last, once layers, graph, tree and backend are in place, since it derives state from them.
  // It is an EXPECT because a function that returns a value cannot use ASSERT.
  EXPECT_TRUE(engine::refresh_composition_state(document).ok());
  return document;
}

// Marks the whole document damaged before rendering, so the result does not depend on what earlier
// edits left marked. The composite is returned as a copy and stays unchanged when the document is
// merged and rendered again.
std::vector<uint32_t> displayed(Document& document) {
  engine::mark_document_fully_damaged(document);
  engine::render_display_damage(document);
  EXPECT_FALSE(document.display.render_error.has_value()) << document.display.render_error.value_or("");
  return document.display.composite;
}

// The merged plane is compared with the group rendered at opacity 255, so the group's 150 must not
// be baked into it. As the picture must also stay the same, that opacity still has to take effect
// when the merged document is displayed.
TEST(MergesWithTheLibrary, GroupMergeKeepsThePictureAndHoldsTheGroupContent) {
  Document document = painted_document();
  ASSERT_NE(document.compositing.backend, nullptr);
  const std::vector<uint32_t> before = displayed(document);

  // The group's content alone: the other layers hidden, the group opaque.
  Document alone = painted_document();
  alone.layers.rasters[0].visible = 0;
  alone.layers.rasters[4].visible = 0;
  alone.layers.groups->groups[0].opacity = 255;
  // Visibility and opacity were changed directly on the fields, so the derived state is refreshed
  // before rendering.
  ASSERT_TRUE(engine::refresh_composition_state(alone).ok());
  const std::vector<uint32_t> content = displayed(alone);

  auto merged = engine::merge_group(document, 1);
  ASSERT_TRUE(merged.ok()) << merged.error();
  // The merged plane stands at index 1, right after layer 1, where the group stood among the
  // roots.
  EXPECT_EQ(document.layers.rasters[1].pixels, content);
  EXPECT_EQ(displayed(document), before);
}

// The one raster left must hold the whole earlier picture, and displaying it again must add no
// change.
TEST(MergesWithTheLibrary, VisibleMergeIsTheDisplayedPicture) {
  Document document = painted_document();
  ASSERT_NE(document.compositing.backend, nullptr);
  const std::vector<uint32_t> before = displayed(document);
  ASSERT_TRUE(engine::merge_visible_layers(document).ok());
  ASSERT_EQ(document.layers.rasters.size(), 1u);
  EXPECT_EQ(document.layers.rasters[0].pixels, before);
  EXPECT_EQ(displayed(document), before);
}

TEST(MergesWithTheLibrary, SelectedMergeIsTheSelectedLayersAlone) {
  Document document = painted_document();
  ASSERT_NE(document.compositing.backend, nullptr);
  // Layers 1 and 5 around the group: the merged plane shows them alone.
  Document alone = painted_document();
  // Indices 1 to 3 are layers 2, 3 and 4, the whole content of the group.
  for (uint64_t k = 1; k < 4; ++k) alone.layers.rasters[k].visible = 0;
  ASSERT_TRUE(engine::refresh_composition_state(alone).ok());
  const std::vector<uint32_t> expected = displayed(alone);
  // The ids are given against the order of the layers; the result is still expected to match the
  // normal rendering of 1 and 5.
  auto merged = engine::run_selected_merge(document, std::vector<uint64_t>{5, 1});
  ASSERT_TRUE(merged.ok()) << merged.error();
  EXPECT_EQ(document.layers.rasters.back().pixels, expected);
}

// Hidden layer 5 adds no pixels, so the expected plane is layer 1 alone, yet it is used up by the
// merge: 5 rasters minus 2 plus the merged one leaves 4.
TEST(MergesWithTheLibrary, AHiddenSelectedLayerGoesWithoutContributing) {
  Document document = painted_document();
  document.layers.rasters[4].visible = 0;
  ASSERT_TRUE(engine::refresh_composition_state(document).ok());
  Document alone = painted_document();
  for (uint64_t k = 1; k < 5; ++k) alone.layers.rasters[k].visible = 0;
  ASSERT_TRUE(engine::refresh_composition_state(alone).ok());
  const std::vector<uint32_t> expected = displayed(alone);
  auto merged = engine::run_selected_merge(document, std::vector<uint64_t>{1, 5});
  ASSERT_TRUE(merged.ok()) << merged.error();
  ASSERT_EQ(document.layers.rasters.size(), 4u);
  EXPECT_EQ(document.layers.rasters.back().pixels, expected);
}

// The painted layers without the tree, on the linked graph or a disabled empty one.
Document flat_document(bool linked) {
  // The graph is replaced before `enabled` is set, since a fresh Graph would overwrite the flag.
  // The refresh then derives the state without the group tree.
  Document document = painted_document();
  document.layers.groups.reset();
  if (!linked) document.compositing.graph = engine::Graph{};
  document.compositing.graph.enabled = linked;
  EXPECT_TRUE(engine::refresh_composition_state(document).ok());
  return document;
}

// merge_document_layers takes raster indices, not ids, so {2, 3} means layers 3 and 4. It works on
// a const document and returns the plane, which must match a rendering with indices 0, 1 and 4
// hidden, with the linked graph and with the disabled one.
TEST(MergesWithTheLibrary, ListedLayersOfAFlatDocumentAreThoseLayersAlone) {
  for (const bool linked : {true, false}) {
    // Merge down of layers 3 and 4 (a multiply and a screen layer).
    Document alone = flat_document(linked);
    for (uint64_t k : {uint64_t{0}, uint64_t{1}, uint64_t{4}}) alone.layers.rasters[k].visible = 0;
    const std::vector<uint32_t> expected = displayed(alone);
    const Document document = flat_document(linked);
    auto merged = engine::merge_document_layers(document, std::vector<uint64_t>{2, 3}, false);
    ASSERT_TRUE(merged.ok()) << merged.error();
    EXPECT_EQ(merged.value(), expected) << (linked ? "linked" : "disabled");
  }
}

}  // namespace
}  // namespace tavelu::plugins
