// The replay window's preview of a recording (nearest pixel to at most 1024
// on the longer side, premultiplied, read from 64×64 tiles) against pixman
// scaling the same picture, already premultiplied and contiguous, with its
// nearest filter. The argument is the recording's width; height = width / 4.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "desktop/windows/replay/replay_preview.h"

namespace {

namespace replay = tavelu::engine::replay;

// A pattern that depends on both coordinates, so neighbouring pixels differ. For x = 3, y = 5 it
// gives 0xFF150F06: 21, 15 and 3 ^ 5 = 6. Alpha is 255 throughout, so straight and premultiplied
// values are equal and pixman's source needs no conversion.
std::uint32_t pixel(std::uint64_t x, std::uint64_t y) {
  return static_cast<std::uint32_t>(0xFF000000u | ((x * 7) & 255) << 16 | ((y * 3) & 255) << 8 | ((x ^ y) & 255));
}

// Builds a recording in memory whose composite is cut into tiles. A 4096 × 1024 picture makes 64 ×
// 16 = 1024 tiles. The digests get their slots but keep their default values.
replay::ReplayState recording(std::uint64_t width, std::uint64_t height) {
  replay::ReplayState state;
  state.metadata.width = width;
  state.metadata.height = height;
  auto plane = std::make_shared<replay::TilePlane>();
  const std::uint64_t tiles = replay::tile_count(width, height);
  plane->data.resize(tiles);
  plane->digests.resize(tiles);
  for (std::uint64_t t = 0; t < tiles; ++t) {
    const replay::TileRect rect = replay::tile_rect(width, height, t);
    std::vector<std::uint32_t> pixels;
    pixels.reserve(rect.pixels());
    // Walks the tile row by row in picture coordinates, not tile coordinates, so the tiles
    // together show the same picture as the contiguous source in BM_PixmanNearestScale.
    for (std::uint64_t y = rect.y; y < rect.y + rect.height; ++y)
      for (std::uint64_t x = rect.x; x < rect.x + rect.width; ++x) pixels.push_back(pixel(x, y));
    plane->data[t] = std::make_shared<const std::vector<std::uint32_t>>(std::move(pixels));
  }
  state.composite = plane;
  return state;
}

void BM_ReplayPreview(benchmark::State& run) {
  const auto width = static_cast<std::uint64_t>(run.range(0));
  const replay::ReplayState state = recording(width, width / 4);
  // Into a kept image, as the window rebuilds it and as pixman writes
  // into its destination below.
  tavelu::desktop::ReplayPreviewImage image;
  for (auto _ : run) {
    tavelu::desktop::replay_preview_image(state, image);
    benchmark::DoNotOptimize(image.rgba.data());
  }
  // Counts source pixels, not output pixels: 4096 × 1024 = 4,194,304 per iteration for the larger
  // argument. The pixman run counts the same way, so the two rates are comparable.
  run.SetItemsProcessed(run.iterations() * static_cast<std::int64_t>(width * width / 4));
}

void BM_PixmanNearestScale(benchmark::State& run) {
  const auto width = static_cast<int>(run.range(0));
  const int height = width / 4;
  std::vector<std::uint32_t> source(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      source[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
          pixel(static_cast<std::uint64_t>(x), static_cast<std::uint64_t>(y));
  // The output size comes from the preview's own function, so both sides produce equally large
  // images.
  const auto size = tavelu::desktop::replay_preview_size(static_cast<std::uint64_t>(width),
                                                         static_cast<std::uint64_t>(height));
  const int out_width = static_cast<int>(size.width);
  const int out_height = static_cast<int>(size.height);
  std::vector<std::uint32_t> out(size.width * size.height);
  // The stride is in bytes, hence width * 4. Pixman works directly on the memory of these vectors
  // and does not own it, so source and out must outlive the images and must not be resized.
  pixman_image_t* from = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, source.data(), width * 4);
  pixman_image_t* to = pixman_image_create_bits(PIXMAN_a8r8g8b8, out_width, out_height, out.data(), out_width * 4);
  pixman_transform_t transform;
  // A pixman transform maps destination coordinates to source ones, so the factor is source over
  // destination: 4096 / 1024 = 4 shrinks the picture to a quarter of its width. The inverse would
  // enlarge it.
  pixman_transform_init_scale(&transform, pixman_double_to_fixed(static_cast<double>(width) / out_width),
                              pixman_double_to_fixed(static_cast<double>(height) / out_height));
  pixman_image_set_transform(from, &transform);
  pixman_image_set_filter(from, PIXMAN_FILTER_NEAREST, nullptr, 0);
  for (auto _ : run) {
    // PIXMAN_OP_SRC replaces the destination without blending, so each iteration does the same
    // work whatever the previous one left in out.
    pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, 0, 0, 0, 0, 0, 0, out_width, out_height);
    benchmark::DoNotOptimize(out.data());
  }
  // Releases the image objects; the pixel memory stays with the vectors.
  pixman_image_unref(from);
  pixman_image_unref(to);
  run.SetItemsProcessed(run.iterations() * static_cast<std::int64_t>(width) * height);
}

}  // namespace

// Width 1024 already fits the preview's limit, so it measures a copy at full size, while 4096
// measures a reduction by four. The pixman benchmark takes the same two widths.
BENCHMARK(BM_ReplayPreview)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanNearestScale)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
