// The Free Transform preview of a 2048² document of 16 layers (the active
// one scaled) against pixman compositing the same 16 premultiplied layers
// OVER with a solid mask of their opacity; and the Liquify preview refresh
// after one push on a 4096² layer (flush and the changed rectangles
// rendered).

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <vector>

#include "application/builtin_session.h"
#include "application/liquify/liquify_actions.h"
#include "desktop/requests/dialog_states.h"
#include "desktop/transform/free_transform_window.h"
#include "engine/liquify/liquify_draft.h"

namespace tavelu {
namespace {

// Times two interactive previews and gives the first one a reference to be read against. The Free
// Transform and pixman benchmarks share this side length and report side * side * 16 = 67,108,864
// layer pixels per iteration, so their items per second compare directly. The Liquify benchmark
// sets a larger side of its own and carries a single draft through its iterations: a push is
// applied, flushed and rendered, then the damage list is emptied before the next push.
constexpr std::uint64_t side = 2048;

// The session and the transform are built once and stay unchanged, so the iterations repeat the
// same render. The active layer is stretched by 1.25 across and shrunk to 0.8 down.
void BM_FreeTransformPreview16Layers(benchmark::State& state) {
  application::testing::BuiltinSession painting(side, side, application::desktop_client);
  painting.grow_to(16);
  painting.paint_patterns(7);
  desktop::FreeTransformState transform;
  transform.parameters.scale_x = 1.25;
  transform.parameters.scale_y = 0.8;
  transform.parameters.target = engine::MovementTarget::layer;
  transform.target_ready = true;
  for (auto _ : state) {
    auto image = desktop::render_free_transform_preview(painting.session, transform);
    if (!image.ok()) state.SkipWithError(image.error().c_str());
    benchmark::DoNotOptimize(image);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(side * side * 16));
}
BENCHMARK(BM_FreeTransformPreview16Layers)->Unit(benchmark::kMillisecond);

void BM_PixmanOver16LayersSolidMask(benchmark::State& state) {
  const int n = static_cast<int>(side);
  std::vector<std::vector<std::uint32_t>> layers(16, std::vector<std::uint32_t>(side * side));
  std::uint32_t seed = 7;
  for (auto& layer : layers)
    for (std::uint32_t& p : layer) {
      // Unsigned arithmetic wraps modulo 2^32, so the pixels are the same on each run. The seed
      // carries on from layer to layer instead of starting again, which keeps the layers
      // different.
      seed = seed * 1664525u + 1013904223u;
      const std::uint32_t a = seed >> 24;
      // Premultiplies one colour byte by alpha, rounded to the nearest value, and puts it back in
      // its place: 200 at alpha 128 gives (25600 + 127) / 255 = 100. A byte of 255 gives alpha
      // itself, so no channel exceeds its alpha, as OVER on premultiplied pixels expects.
      const auto channel = [&](int shift) { return ((((seed >> shift) & 0xFF) * a + 127) / 255) << shift; };
      p = a << 24 | channel(16) | channel(8) | channel(0);
    }
  std::vector<std::uint32_t> destination(side * side);
  // pixman draws straight into this vector and does not own it, so the vector must keep its
  // storage until the image is released. The stride is in bytes, hence n * 4.
  pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8r8g8b8, n, n, destination.data(), n * 4);
  // Only alpha counts in this mask: 0xE000 of 0xFFFF is about 0.875.
  const pixman_color_t opacity{0, 0, 0, 0xE000};
  pixman_image_t* mask = pixman_image_create_solid_fill(&opacity);
  std::vector<pixman_image_t*> sources;
  for (auto& layer : layers) sources.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, n, n, layer.data(), n * 4));
  for (auto _ : state) {
    // Clearing belongs to the timed work; without it each iteration would composite over the
    // result of the one before.
    std::fill(destination.begin(), destination.end(), 0u);
    for (pixman_image_t* source : sources)
      pixman_image_composite32(PIXMAN_OP_OVER, source, mask, target, 0, 0, 0, 0, 0, 0, n, n);
    benchmark::DoNotOptimize(destination.data());
  }
  for (pixman_image_t* source : sources) pixman_image_unref(source);
  pixman_image_unref(mask);
  pixman_image_unref(target);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(side * side * 16));
}
BENCHMARK(BM_PixmanOver16LayersSolidMask)->Unit(benchmark::kMillisecond);

void BM_LiquifyRefreshOnePush4096(benchmark::State& state) {
  constexpr std::uint64_t large = 4096;
  application::testing::BuiltinSession painting(large, large, application::desktop_client);
  painting.paint_patterns(3);
  const application::PaintingSession& session = painting.session;
  engine::LiquifyRequest request{session.document.identity, session.revision, painting.layer_ids(), 4,
                                 engine::ResampleMethod::kBilinear, {}};
  auto opened = application::open_session_liquify_draft(session, request);
  if (!opened.ok()) {
    state.SkipWithError(opened.error().c_str());
    return;
  }
  engine::LiquifyDraft draft = std::move(opened).value();
  // The draft is moved in and taken back before the loop, so this step stays out of the timing.
  auto reserved = engine::reserve_liquify_history(std::move(draft));
  draft = std::move(reserved).value();
  const engine::LiquifyContext context = application::liquify_context(session);
  float x = 1000;
  for (auto _ : state) {
    // The push moves one pixel to the right each time, so successive iterations do not repeat it
    // at the same place.
    const engine::LiquifyPush push{x, 2000, 3, 1, 40, 0.6f};
    x += 1;
    auto applied = engine::apply_liquify_step(draft, context, std::span(&push, 1));
    auto flushed = engine::flush_liquify_dirty_regions(draft, context);
    auto image = engine::render_liquify_preview(draft, context, true, &draft.mask_effects);
    if (!applied.ok() || !flushed.ok() || !image.ok()) state.SkipWithError("liquify failed");
    // Emptied once the picture is rendered, so that damage from earlier pushes does not pile up in
    // later iterations.
    draft.display_damage.clear();
    benchmark::DoNotOptimize(image);
    if (draft.transcript.size() >= 8000) break;
  }
  engine::close_native_liquify_draft(draft);
}
BENCHMARK(BM_LiquifyRefreshOnePush4096)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavelu

BENCHMARK_MAIN();
