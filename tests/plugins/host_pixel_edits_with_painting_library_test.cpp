// A host pixel edit under a selection, mixed by the built painting library's
// selection kernel: the views the host hands it place the region on the
// canvas, so every pixel of the region takes the coverage-weighted mix of its
// old and edited values, and undo gives the layer back.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/composition_fixtures.h"
#include "engine/document/host_pixel_edits.h"
#include "engine/history/undo.h"
#include "plugins/built_library.h"

namespace tavelu::plugins {
namespace {

// The mix of one pixel: the edit where the selection is full, the old pixel
// where it is empty, weighted by coverage and alpha in between.
uint32_t mixed(uint32_t base, uint32_t edit, uint32_t m) {
  if (m == 0) return base;
  if (m == 255) return edit;
  const uint64_t wb = (255 - m) * uint64_t{base >> 24};
  const uint64_t wo = m * uint64_t{edit >> 24};
  const uint64_t s = wb + wo;
  if (s == 0) return base;
  uint32_t out = static_cast<uint32_t>((s + 127) / 255) << 24;
  for (int shift : {16, 8, 0}) {
    const uint64_t c = (s / 2 + wo * ((edit >> shift) & 255) + wb * ((base >> shift) & 255)) / s;
    out |= static_cast<uint32_t>(c > 255 ? 255 : c) << shift;
  }
  return out;
}

// Alphas 0 to 240 in steps of 60, colours that change at every pixel.
uint32_t edit_at(uint32_t x, uint32_t y) {
  return ((x * 7 + y * 3) % 5 * 60u) << 24 | ((x * 40503u ^ y * 977u) & 0xFFFFFFu);
}

int32_t paint_pattern(void*, const RasterView* target) {
  auto* pixels = static_cast<uint32_t*>(target->data);
  for (uint32_t r = 0; r < target->height; ++r) {
    for (uint32_t c = 0; c < target->width; ++c) pixels[r * target->stride + c] = edit_at(target->x + c, target->y + r);
  }
  return 0;
}

TEST(HostPixelEditsWithThePaintingLibrary, TheSelectionMixMatchesAReferenceOfItsRule) {
  const auto painting = testing::built_library("tavelu_painting_tools.so", "painting");
  ASSERT_NE(painting, nullptr);
  ASSERT_TRUE(painting->tables().selection);

  constexpr uint32_t kWidth = 100;
  constexpr uint32_t kHeight = 70;
  engine::Document document = engine::fixtures::layered_document(2, kWidth, kHeight);
  for (uint64_t i = 0; i < document.pixel_count(); ++i) {
    const uint32_t alpha = i % 3 == 0 ? 0xFF000000u : 0x90000000u;
    document.layers.rasters[1].pixels[i] = alpha | static_cast<uint32_t>(i * 2654435761u >> 8);
  }
  document.layers.active = 1;
  std::vector<uint8_t> coverage(document.pixel_count());
  const uint8_t levels[] = {0, 255, 128, 1, 254, 64};
  for (uint64_t i = 0; i < coverage.size(); ++i) coverage[i] = levels[(i / 3 + i / kWidth) % 6];
  document.selection.current =
      std::make_shared<const engine::SelectionWire>(engine::SelectionWire{coverage, "", kWidth, kHeight});
  const std::vector<uint32_t> before = document.layers.rasters[1].pixels;

  uint64_t revision = 0;
  engine::HostEditContext context;
  context.document = &document;
  context.pixel_access = engine::PixelAccess::pixel_edit;
  context.revision = &revision;
  context.mix_masked = painting->tables().selection->mix_masked;
  engine::PixelEditRequest request;
  request.fill = paint_pattern;
  // Across tile seams, away from the canvas origin.
  const EditRegion region{30, 10, 50, 57};
  ASSERT_EQ(engine::host_edit_pixels(&context, region, request), 0u);

  const std::vector<uint32_t>& after = document.layers.rasters[1].pixels;
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      const size_t i = size_t{y} * kWidth + x;
      const bool inside = x >= region.x && x < region.x + region.width && y >= region.y && y < region.y + region.height;
      const uint32_t expected = inside ? mixed(before[i], edit_at(x, y), coverage[i]) : before[i];
      ASSERT_EQ(after[i], expected) << "at " << x << ", " << y << " coverage " << int{coverage[i]};
    }
  }
  EXPECT_EQ(revision, 1u);
  engine::undo_document_edit(document);
  EXPECT_EQ(document.layers.rasters[1].pixels, before);
}

}  // namespace
}  // namespace tavelu::plugins
