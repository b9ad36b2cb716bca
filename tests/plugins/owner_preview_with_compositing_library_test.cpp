// The owner preview against the display composite, with the built
// compositing library: without replacements it is the display composite
// byte for byte, on a plain stack (the processor road) and on every
// compositing feature (the compositor road); with a replaced layer or mask
// it is the display composite of the document holding the replacement.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/composition/derivation.h"
#include "engine/composition_fixtures.h"
#include "engine/document/document.h"
#include "engine/render/display_render.h"
#include "engine/transform/owner_preview.h"
#include "plugins/built_library.h"

namespace tavelu::plugins {
namespace {

using engine::Document;
using engine::fixtures::FeatureCase;

// Translucent random pixels in every layer, random samples in every mask,
// then derived and rendered through the built library.
void fill_and_render(Document& document, uint32_t seed) {
  std::mt19937 rng(seed);
  for (engine::Raster& raster : document.layers.rasters)
    for (uint32_t& pixel : raster.pixels) pixel = static_cast<uint32_t>(rng());
  for (engine::MaskPlane& plane : document.masks.planes) {
    engine::MaskPlane::Explicit samples(document.pixel_count());
    for (uint8_t& sample : samples) sample = static_cast<uint8_t>(rng());
    plane.samples = std::move(samples);
  }
  auto refreshed = engine::refresh_composition_state(document);
  ASSERT_TRUE(refreshed.ok()) << refreshed.error();
  engine::mark_document_fully_damaged(document);
  engine::render_display_damage(document);
  ASSERT_FALSE(document.display.render_error) << *document.display.render_error;
}

std::vector<FeatureCase> cases() {
  std::vector<FeatureCase> all = engine::fixtures::feature_cases();
  all.insert(all.begin(), FeatureCase{"plain_stack", [] { return engine::fixtures::layered_document(3, 37, 23); },
                                      nullptr, ""});
  return all;
}

class PreviewBesideDisplay : public ::testing::TestWithParam<FeatureCase> {};

TEST_P(PreviewBesideDisplay, WithoutReplacementsIsTheDisplayComposite) {
  Document document = GetParam().build();
  document.compositing.backend = testing::built_compositing_backend();
  fill_and_render(document, 5);
  auto image = engine::render_owner_preview(document, {}, {}, false, nullptr, nullptr, nullptr);
  ASSERT_TRUE(image.ok()) << image.error();
  ASSERT_EQ(image->damage.count, 1u);
  EXPECT_EQ(image->pixels, document.display.composite);
}

TEST_P(PreviewBesideDisplay, WithAReplacementIsTheCompositeOfTheReplacedDocument) {
  Document document = GetParam().build();
  document.compositing.backend = testing::built_compositing_backend();
  fill_and_render(document, 6);
  std::vector<uint32_t> plane(document.pixel_count());
  std::mt19937 rng(17);
  for (uint32_t& pixel : plane) pixel = static_cast<uint32_t>(rng());
  std::vector<engine::PreviewMaskOverride> masks;
  std::vector<uint8_t> samples(document.pixel_count(), 200);
  if (!document.masks.planes.empty()) masks.push_back({document.masks.planes[0].id, samples, 0});
  const engine::PreviewRasterOverride rasters[] = {{document.layers.records[0].id, plane}};
  auto image = engine::render_owner_preview(document, rasters, masks, false, nullptr, nullptr, nullptr);
  ASSERT_TRUE(image.ok()) << image.error();

  document.layers.rasters[0].pixels = plane;
  if (!masks.empty()) {
    document.masks.planes[0].samples = samples;
    ++document.masks.planes[0].revision;
    engine::invalidate_mask_effects(document.masks.render_entries, document.masks.planes[0].id, document.width,
                                    document.height);
  }
  engine::mark_document_fully_damaged(document);
  engine::render_display_damage(document);
  ASSERT_FALSE(document.display.render_error) << *document.display.render_error;
  EXPECT_EQ(image->pixels, document.display.composite);
}

// Large enough to be rendered in many pieces on the shared workers: the
// pieces of the whole canvas and of regions whose rows split unevenly must
// give the display composite's words, on both roads.
TEST(PreviewInPieces, IsTheDisplayCompositeOfTheWholeCanvasAndOfRegions) {
  struct Case {
    const char* name;
    bool masked;
  };
  const Case kinds[] = {{"processor road", false}, {"compositor road", true}};
  for (const Case& kind : kinds) {
    SCOPED_TRACE(kind.name);
    Document document = engine::fixtures::layered_document(4, 601, 380);
    document.layers.rasters[2].opacity = 140;
    if (kind.masked) engine::fixtures::add_mask(document, engine::MaskOwner{engine::MaskOwnerKind::kLayer, 2});
    document.compositing.backend = testing::built_compositing_backend();
    fill_and_render(document, 9);
    auto whole = engine::render_owner_preview(document, {}, {}, false, nullptr, nullptr, nullptr);
    ASSERT_TRUE(whole.ok()) << whole.error();
    EXPECT_EQ(whole->pixels, document.display.composite);

    engine::DisplayDamage regions;
    engine::add_display_damage_rect(regions, {3, 0, 590, 300});
    engine::add_display_damage_rect(regions, {595, 301, 601, 380});
    auto parts = engine::render_owner_preview(document, {}, {}, false, nullptr, &regions, nullptr);
    ASSERT_TRUE(parts.ok()) << parts.error();
    std::vector<uint32_t> expected;
    for (const engine::DamageRect& rect : parts->damage)
      for (uint64_t y = rect.y0; y < rect.y1; ++y)
        for (uint64_t x = rect.x0; x < rect.x1; ++x) expected.push_back(document.display.composite[y * 601 + x]);
    EXPECT_EQ(parts->pixels, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Documents, PreviewBesideDisplay, ::testing::ValuesIn(cases()),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace tavelu::plugins
