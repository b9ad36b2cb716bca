// The shared adjustment preview's record over a hand-moved clock and an
// in-memory texture registry: the quiet wait, full and partial uploads,
// and the failures.

#include "desktop/panels/layers/shared_adjustment_preview.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/fake_clock.h"
#include "support/fake_textures.h"

namespace tavelu::desktop {
namespace {

// Keeps immediate and delayed requests apart, so a test can tell a repaint wanted now from one
// wanted when the wait ends, and can check the exact delay.
struct CountedRepaints final : ui::RepaintRequests {
  void request_repaint() override { ++now; }
  void request_repaint_after(ui::Milliseconds delay) override { delays.push_back(delay); }
  int now = 0;
  std::vector<ui::Milliseconds> delays;
};

// Stands in for what the preview needs from the application, with a 4 × 3 picture. The render
// function reads colour, paint_only and refusal when it is called, so a test may change them after
// taking the services. It captures this, so the bench must stay in place and outlive them.
struct PreviewBench {
  test::FakeClock clock;
  test::FakeTextureRegistry textures;
  CountedRepaints repaints;
  int renders = 0;
  // Every pixel opaque in this colour.
  std::uint32_t colour = 0xFF102030;
  // When set, only this rectangle gets the colour and the other pixels are opaque black.
  std::optional<ui::PixelRect> paint_only;
  std::string refusal;

  PreviewServices services() {
    return PreviewServices{clock, textures, repaints,
                           [this](const engine::Adjustment&) -> Result<std::vector<std::uint32_t>, std::string> {
                             // Counted before the refusal is checked, so a refused render counts
                             // as well.
                             ++renders;
                             if (!refusal.empty()) return fail(refusal);
                             std::vector<std::uint32_t> pixels(4 * 3, 0xFF000000);
                             for (std::uint32_t y = 0; y < 3; ++y)
                               for (std::uint32_t x = 0; x < 4; ++x)
                                 if (!paint_only || (x >= paint_only->x && x < paint_only->x + paint_only->width &&
                                                     y >= paint_only->y && y < paint_only->y + paint_only->height))
                                   pixels[y * 4 + x] = colour;
                             return pixels;
                           },
                           4, 3};
  }
};

// The drafts differ in amount alone, so two calls with the same number make the same request.
engine::Adjustment draft_with(float amount) {
  engine::Adjustment draft;
  draft.id = 9;
  draft.body.name = "Warm";
  draft.body.node_type = "compositing.filter";
  draft.body.amount = amount;
  draft.body.target_layer_ids = std::vector<std::uint64_t>{1, 2};
  return draft;
}

TEST(SharedAdjustmentPreview, RequestsDifferInEverythingButTheName) {
  const engine::Adjustment a = draft_with(0.5f);
  engine::Adjustment renamed = a;
  renamed.body.name = "Cool";
  EXPECT_TRUE(shared_adjustment_preview_request_equal(a, renamed));
  EXPECT_FALSE(shared_adjustment_preview_request_equal(a, draft_with(0.25f)));
  // NaN is unequal to itself, so such a request does not even match its own copy.
  const engine::Adjustment nan = draft_with(std::nanf(""));
  EXPECT_FALSE(shared_adjustment_preview_request_equal(nan, nan));
  engine::Adjustment reordered = a;
  // The same targets in another order make a different request.
  reordered.body.target_layer_ids = std::vector<std::uint64_t>{2, 1};
  EXPECT_FALSE(shared_adjustment_preview_request_equal(a, reordered));
}

TEST(SharedAdjustmentPreview, RendersOnlyAfterAQuietSpell) {
  PreviewBench bench;
  const PreviewServices services = bench.services();
  // A slider moved every 100 ms: no render, each change restarts the wait.
  std::optional<SharedAdjustmentPreview> record;
  // The changes fall at 0, 100, 200 and 300 ms and the loop ends at 400, so no value has been
  // still for 150 ms. The last amount, 0.1f × 3, rounds to the same float as the 0.3f used below;
  // otherwise the next call would be a new request and would ask for 150 ms again instead of 50.
  for (int step = 0; step < 4; ++step) {
    record = advance_shared_adjustment_preview(std::move(record), draft_with(0.1f * static_cast<float>(step)), 5, services);
    bench.clock.advance(ui::Milliseconds(100));
  }
  EXPECT_EQ(bench.renders, 0);
  EXPECT_FALSE(record->rendered);
  ASSERT_FALSE(bench.repaints.delays.empty());
  EXPECT_EQ(bench.repaints.delays.front(), ui::Milliseconds(150));
  // 100 ms after the last change: still waiting, a frame asked for 50 ms on.
  record = advance_shared_adjustment_preview(std::move(record), draft_with(0.3f), 5, services);
  EXPECT_EQ(bench.renders, 0);
  EXPECT_EQ(bench.repaints.delays.back(), ui::Milliseconds(50));
  // This makes 149 ms since the last change, one short of the wait; the next millisecond reaches
  // 150 exactly, which is enough.
  bench.clock.advance(ui::Milliseconds(49));
  record = advance_shared_adjustment_preview(std::move(record), draft_with(0.3f), 5, services);
  EXPECT_EQ(bench.renders, 0);
  bench.clock.advance(ui::Milliseconds(1));
  // A renamed draft is the same request.
  engine::Adjustment renamed = draft_with(0.3f);
  renamed.body.name = "Renamed";
  record = advance_shared_adjustment_preview(std::move(record), renamed, 5, services);
  EXPECT_EQ(bench.renders, 1);
  EXPECT_TRUE(record->rendered);
  EXPECT_TRUE(record->error.empty());
  // The record takes over the new name although the rename neither restarted the wait nor counted
  // as another request.
  EXPECT_EQ(record->request.body.name, "Renamed");
  ASSERT_TRUE(record->texture);
  ASSERT_EQ(bench.textures.uploads().size(), 1u);
  EXPECT_EQ(bench.textures.uploads()[0].name, "shared-adjustment-preview");
  EXPECT_EQ(bench.textures.uploads()[0].kind, test::FakeTextureRegistry::UploadKind::full);
  // Rendered once: later frames do not render again.
  bench.clock.advance(ui::Milliseconds(500));
  record = advance_shared_adjustment_preview(std::move(record), draft_with(0.3f), 5, services);
  EXPECT_EQ(bench.renders, 1);
  // A new revision is a new request, which keeps the texture.
  record = advance_shared_adjustment_preview(std::move(record), draft_with(0.3f), 6, services);
  EXPECT_FALSE(record->rendered);
  EXPECT_TRUE(record->texture);
}

TEST(SharedAdjustmentPreview, OnlyTheChangedRectangleIsUploadedAgain) {
  PreviewBench bench;
  const PreviewServices services = bench.services();
  bench.paint_only = ui::PixelRect{0, 0, 1, 1};
  auto record = advance_shared_adjustment_preview(std::nullopt, draft_with(0.1f), 5, services);
  bench.clock.advance(ui::Milliseconds(150));
  record = advance_shared_adjustment_preview(std::move(record), draft_with(0.1f), 5, services);
  ASSERT_EQ(bench.textures.uploads().size(), 1u);
  // The next draft moves the coloured pixel from (0,0) to (1,1) and (2,1).
  bench.paint_only = ui::PixelRect{1, 1, 2, 1};
  // The new amount is what makes this a new request. The bench's paint_only is no part of the
  // draft, so changing it alone would not lead to a render.
  record = advance_shared_adjustment_preview(std::move(record), draft_with(0.2f), 5, services);
  bench.clock.advance(ui::Milliseconds(150));
  record = advance_shared_adjustment_preview(std::move(record), draft_with(0.2f), 5, services);
  ASSERT_EQ(bench.textures.uploads().size(), 2u) << record.error;
  EXPECT_EQ(bench.textures.uploads()[1].kind, test::FakeTextureRegistry::UploadKind::rectangle);
  // The rectangle encloses all changed pixels, also those that lose their colour: (0,0) turns
  // black while (1,1) and (2,1) are painted. Columns 0 to 2 and rows 0 to 1 give a width of 3 and
  // a height of 2.
  EXPECT_EQ(bench.textures.uploads()[1].rect, (ui::PixelRect{0, 0, 3, 2}));
  // The texture holds the new picture: (2,1) coloured, (0,0) black.
  const std::vector<std::uint8_t>& texels = *bench.textures.pixels("shared-adjustment-preview");
  // Texel (2,1) starts at byte (1 × 4 + 2) × 4 = 24.
  EXPECT_EQ(std::vector<std::uint8_t>(texels.begin() + 24, texels.begin() + 28),
            (std::vector<std::uint8_t>{0x10, 0x20, 0x30, 255}));
  EXPECT_EQ(std::vector<std::uint8_t>(texels.begin(), texels.begin() + 4), (std::vector<std::uint8_t>{0, 0, 0, 255}));
}

TEST(SharedAdjustmentPreview, ARectangleWithoutATextureIsAnErrorAndRetryRendersAtOnce) {
  PreviewBench bench;
  const PreviewServices services = bench.services();
  bench.paint_only = ui::PixelRect{0, 0, 1, 1};
  auto record = advance_shared_adjustment_preview(std::nullopt, draft_with(0.1f), 5, services);
  bench.clock.advance(ui::Milliseconds(150));
  record = advance_shared_adjustment_preview(std::move(record), draft_with(0.1f), 5, services);
  // The texture is gone but the display image remains; one pixel changes.
  record.texture.reset();
  // Only (1,0) changes against the remembered image, so a partial upload is due, and that needs a
  // texture to write into.
  bench.paint_only = ui::PixelRect{0, 0, 2, 1};
  record = advance_shared_adjustment_preview(std::move(record), draft_with(0.2f), 5, services);
  // Cleared again so that there is no texture when the render falls due, whatever the call before
  // left in the record.
  record.texture.reset();
  bench.clock.advance(ui::Milliseconds(150));
  record = advance_shared_adjustment_preview(std::move(record), draft_with(0.2f), 5, services);
  EXPECT_EQ(record.error, "Shared adjustment preview texture was lost");
  // A failed attempt still counts as rendered. The error stays until the request changes or a
  // retry is asked for.
  EXPECT_TRUE(record.rendered);

  const int before = bench.repaints.now;
  // Retry clears the error and asks for one immediate repaint; the rendering itself is left to the
  // next advance.
  retry_shared_adjustment_preview(record, services);
  EXPECT_TRUE(record.error.empty());
  EXPECT_EQ(bench.repaints.now, before + 1);
  bench.refusal = "Finish the current contact before editing adjustments";
  // The clock has not moved since the retry, so the refusal showing up in this very call proves
  // that the render ran without another 150 ms wait.
  record = advance_shared_adjustment_preview(std::move(record), draft_with(0.2f), 5, services);
  EXPECT_EQ(record.error, "Finish the current contact before editing adjustments");
}

}  // namespace
}  // namespace tavelu::desktop
