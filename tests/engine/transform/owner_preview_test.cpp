// The owner preview: its cost and budgets, the regions it renders, the
// processor rule against its reference, what reaches the compositor, and
// the mask-effect cache kept between renders.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/result_text.h"
#include "engine/transform/owner_preview.h"
#include "owner_fixtures.h"
#include "reference_script.h"

namespace tavelu::engine {
namespace {

using namespace fixtures;

// Renders previews of documents whose layers or masks are replaced for the call, and checks the
// pixels, the cost estimate and the refusals. The documents come from owner_document, which
// installs a TestBackend, so the cast here holds for them; the tests read that backend's recorded
// renders and effects to see what reached the compositor. The reference cases are rendered without
// it and compared with the output of a script. The effect test passes one cache through a series
// of renders, so its steps have to run in the order written.
TestBackend& backend_of(Document& document) { return static_cast<TestBackend&>(*document.compositing.backend); }

TEST(OwnerPreviewReference, TheProcessorRuleOnSourceDestinationAndOpacity) {
  const auto cases = tavelu::testing::reference_json_lines("tests/engine/reference/preview_over.py");
  // An empty list would let the loop pass without checking a thing, so the count is asserted
  // first.
  ASSERT_EQ(cases.size(), 8u) << "the reference script did not run";
  for (const auto& c : cases) {
    const std::vector<uint32_t> source = c["source"];
    const std::vector<uint32_t> destination = c["destination"];
    const std::vector<uint32_t> expected = c["out"];
    // One row of pixels as wide as the source: layer 1 is the destination and layer 2 the source,
    // given as a replacement, with the opacity of the case.
    Document document = owner_document(2, source.size(), 1);
    document.layers.rasters[0].pixels = destination;
    document.layers.rasters[1].opacity = c["opacity"];
    const PreviewRasterOverride replaced[] = {{2, source}};
    auto image = render_owner_preview(document, replaced, {}, true, nullptr, nullptr, nullptr);
    ASSERT_TRUE(image.ok()) << image.error();
    EXPECT_EQ(image->pixels, expected) << "opacity " << c["opacity"];
    EXPECT_TRUE(backend_of(document).renders.empty());
  }
}

TEST(OwnerPreviewCost, BudgetsAndTheMasksThatCost) {
  Document document = owner_document(2, 100, 100);
  const uint64_t plain = add_owned_mask(document, 1, MaskPlane::Uniform{255});
  const uint64_t dense = add_owned_mask(document, 2, MaskPlane::Explicit(10000, 7));
  document.masks.state.items[1].density = 128;
  settle(document);
  struct Case {
    const char* name;
    std::vector<uint64_t> masks;
    std::optional<OwnerPreviewCost> cost;
    std::optional<std::string> failure;
  };
  // 100 x 100 pixels x 4 bytes is 40000, and the effect plane of mask 2 takes 10000 at one byte
  // per pixel, 50000 in total. Mask 1 has no effect and adds nothing.
  const std::vector<Case> cases = {
      // Mask 2 has an effect and nothing prepared: its plane is computed privately.
      {"nothing replaced", {}, OwnerPreviewCost{40000, 10000, 50000}, std::nullopt},
      {"a mask without effect replaced", {plain}, OwnerPreviewCost{40000, 10000, 50000}, std::nullopt},
      {"the effect mask replaced", {dense}, OwnerPreviewCost{40000, 10000, 50000}, std::nullopt},
      {"an unknown mask", {9}, std::nullopt, "Owner preview requires unique existing raster mask IDs"},
      {"a mask twice", {plain, plain}, std::nullopt, "Owner preview requires unique existing raster mask IDs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto cost = estimate_owner_preview_cost(document, c.masks);
    EXPECT_EQ(failure_of(cost), c.failure);
    if (cost.ok()) {
      EXPECT_EQ(*cost, *c.cost);
    }
  }
  // With the density still at 128, a uniform 255 costs nothing and a uniform 254 costs one byte:
  // the effect of a single value is a single value, not a plane.
  document.masks.planes[1].samples = MaskPlane::Uniform{255};
  EXPECT_EQ(estimate_owner_preview_cost(document, {})->effect_bytes, 0u);
  document.masks.planes[1].samples = MaskPlane::Uniform{254};
  EXPECT_EQ(estimate_owner_preview_cost(document, {})->effect_bytes, 1u);
}

TEST(OwnerPreviewRegions, GrownByTheFeatherOfReplacedMasksAndCoalesced) {
  struct Case {
    const char* name;
    DisplayDamage regions;
    bool per_pixel;
    std::optional<DisplayDamage> rendered;
    std::optional<std::string> failure;
  };
  const DisplayDamage whole = DisplayDamage::single({0, 0, 100, 100});
  DisplayDamage two;
  add_display_damage_rect(two, {10, 10, 20, 20});
  add_display_damage_rect(two, {70, 80, 75, 90});
  DisplayDamage two_grown;
  // The feather of 12 widens a region on all four sides and the canvas cuts it off: 10 - 12
  // becomes 0 and 20 + 12 is 32, while 80..90 grows to 68..102 and is cut to 100.
  add_display_damage_rect(two_grown, {0, 0, 32, 32});
  add_display_damage_rect(two_grown, {58, 68, 87, 100});
  // No regions at all asks for the whole canvas, but a region without area is refused. So is one
  // that reaches past the edge, as 101 does on a canvas of 100.
  const std::vector<Case> cases = {
      {"one region", DisplayDamage::single({10, 10, 20, 20}), true, DisplayDamage::single({0, 0, 32, 32}), std::nullopt},
      {"two regions", two, true, two_grown, std::nullopt},
      {"no region", DisplayDamage{}, true, whole, std::nullopt},
      {"a step that is not per-pixel", DisplayDamage::single({10, 10, 20, 20}), false, whole, std::nullopt},
      {"an empty region", DisplayDamage::single({10, 10, 10, 20}), true, std::nullopt, "Invalid owner preview region"},
      {"beyond the canvas", DisplayDamage::single({10, 10, 101, 20}), true, std::nullopt,
       "Invalid owner preview region"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document document = owner_document(1, 100, 100);
    add_owned_mask(document, 1, MaskPlane::Explicit(10000, 50));
    document.masks.state.items[0].density = 128;
    document.masks.state.items[0].feather_radius_px = 12;
    settle(document);
    CompositionState composition = document.compositing.installed;
    // The copy is changed and handed in, so the document's installed composition stays as settled.
    // This one step is enough to make the preview give up the regions and render the whole canvas.
    if (!c.per_pixel) composition.compiled_graph.push_back(GraphStep{1, 0, 0, 5, 1.0f});
    const std::vector<uint8_t> plane(10000, 60);
    const PreviewMaskOverride replaced[] = {{1, plane, 0}};
    auto image = render_owner_preview(document, {}, replaced, true, &composition, &c.regions, nullptr);
    EXPECT_EQ(failure_of(image), c.failure);
    if (image.ok()) {
      ASSERT_EQ(image->damage.count, c.rendered->count);
      for (uint64_t i = 0; i < image->damage.count; ++i) EXPECT_EQ(image->damage.rects[i], c.rendered->rects[i]);
      uint64_t area = 0;
      for (const DamageRect& rect : image->damage) area += rect.area();
      // The image holds the pixels of the rendered regions alone: the two regions give 32 x 32 +
      // 29 x 32 = 1952 pixels, not 10000.
      EXPECT_EQ(image->pixels.size(), area);
    }
  }
}

TEST(OwnerPreviewOverrides, RefusedAndHandedToTheCompositor) {
  Document document = owner_document(3, 8, 4);
  add_owned_mask(document, 2, MaskPlane::Uniform{30});
  settle(document);
  const std::vector<uint32_t> plane(32, 0xFF00FF00u);
  const std::vector<uint32_t> short_plane(31, 0xFF00FF00u);
  const std::vector<uint8_t> samples(32, 90);
  struct Case {
    const char* name;
    std::vector<PreviewRasterOverride> rasters;
    std::vector<PreviewMaskOverride> masks;
    std::optional<std::string> failure;
  };
  std::vector<PreviewRasterOverride> seventeen;
  for (uint64_t k = 0; k < 17; ++k) seventeen.push_back({k + 1, plane});
  // The accepted row has to stay last, because the checks after the loop read the render it leaves
  // behind.
  const std::vector<Case> cases = {
      {"a layer twice", {{1, plane}, {1, plane}}, {}, "Owner preview requires unique raster IDs"},
      {"seventeen layers", seventeen, {}, "Owner preview requires unique raster IDs"},
      {"a missing layer", {{9, plane}}, {}, "Owner preview layer does not exist"},
      {"a short plane", {{1, short_plane}}, {}, "Invalid movement pixel count"},
      {"a short mask plane", {}, {{1, std::span<const uint8_t>(samples.data(), 31), 0}},
       "Owner preview mask storage does not match the canvas"},
      {"layer and mask", {{2, plane}}, {{1, samples, 0}}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backend_of(document).renders.clear();
    auto image = render_owner_preview(document, c.rasters, c.masks, true, nullptr, nullptr, nullptr);
    EXPECT_EQ(failure_of(image), c.failure);
  }
  // The last case reached the compositor with the replacements in place and
  // the masked layer at full opacity.
  const auto& render = backend_of(document).renders.back();
  ASSERT_EQ(render.layers.size(), 3u);
  // Pointer comparisons: the replacement reaches the compositor uncopied, so its storage must last
  // through the call, and an unreplaced layer still points into the document.
  EXPECT_EQ(render.layers[1].pixels, plane.data());
  EXPECT_EQ(render.layers[0].pixels, document.layers.rasters[0].pixels.data());
  ASSERT_EQ(render.masks.size(), 1u);
  EXPECT_EQ(render.masks[0].data, samples.data());
  // A position lock refuses only replacements that move pixels.
  document.layers.records[0].position_locked = true;
  const PreviewRasterOverride moved[] = {{1, plane}};
  // The fourth argument says whether pixels move; with false the same replacement passes below.
  EXPECT_EQ(failure_of(render_owner_preview(document, moved, {}, true, nullptr, nullptr, nullptr)),
            "Unlock layer position before transforming pixels");
  EXPECT_TRUE(render_owner_preview(document, moved, {}, false, nullptr, nullptr, nullptr).ok());
}

// A compositor that answers success without writing leaves transparent
// black, never what a kept plane held before.
TEST(OwnerPreviewOverrides, PixelsTheCompositorLeavesAreClear) {
  Document document = owner_document(2, 300, 250);
  add_owned_mask(document, 2, MaskPlane::Uniform{30});
  settle(document);
  // Empties the kept planes first, so the dirty one added next, of exactly the canvas size, is the
  // one at hand for the render.
  release_spare_planes();
  keep_spare_plane(std::vector<uint32_t>(300 * 250, 0xDEADBEEFu));
  backend_of(document).render_writes = false;
  auto image = render_owner_preview(document, {}, {}, false, nullptr, nullptr, nullptr);
  ASSERT_TRUE(image.ok()) << image.error();
  EXPECT_EQ(image->pixels, std::vector<uint32_t>(300 * 250, 0u));
  // The kept planes outlast the document, so they are released again for the tests that follow.
  release_spare_planes();
}

TEST(OwnerPreviewEffectCache, ReusedForItsDocumentAndRedoneOtherwise) {
  Document document = owner_document(1, 64, 64);
  add_owned_mask(document, 1, MaskPlane::Explicit(64 * 64, 9));
  document.masks.state.items[0].feather_radius_px = 4;
  settle(document);
  document.identity = 7;
  const std::vector<uint8_t> plane(64 * 64, 80);
  const PreviewMaskOverride replaced[] = {{1, plane, 0}};
  // Grown by the feather of 4, the region 20..24 becomes 16..28, which is the x of 16 and the
  // width of 12 expected once a plane is kept.
  const DisplayDamage region = DisplayDamage::single({20, 20, 24, 24});
  PreviewMaskEffectCache cache;
  TestBackend& backend = backend_of(document);

  ASSERT_TRUE(render_owner_preview(document, {}, replaced, true, nullptr, &region, &cache).ok());
  ASSERT_EQ(cache.size(), 1u);
  ASSERT_EQ(backend.effects.size(), 1u);
  EXPECT_EQ(backend.effects.back().destination.width, 64u);  // a new plane: the whole canvas

  ASSERT_TRUE(render_owner_preview(document, {}, replaced, true, nullptr, &region, &cache).ok());
  ASSERT_EQ(backend.effects.size(), 2u);
  EXPECT_EQ(backend.effects.back().destination.width, 12u);  // kept: only the grown region
  EXPECT_EQ(backend.effects.back().destination.x, 16u);

  // The same mask and plane under another identity: the entry may not be reused, and it is
  // replaced rather than joined by a second one.
  document.identity = 8;
  ASSERT_TRUE(render_owner_preview(document, {}, replaced, true, nullptr, &region, &cache).ok());
  ASSERT_EQ(backend.effects.size(), 3u);
  EXPECT_EQ(backend.effects.back().destination.width, 64u);
  ASSERT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache[0].document_identity, 8u);

  // Without the mask replaced by a plane the entry has nothing to serve.
  const PreviewMaskOverride uniform[] = {{1, std::nullopt, 80}};
  ASSERT_TRUE(render_owner_preview(document, {}, uniform, true, nullptr, &region, &cache).ok());
  EXPECT_TRUE(cache.empty());
}

}  // namespace
}  // namespace tavelu::engine
