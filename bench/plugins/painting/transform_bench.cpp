// Bilinear affine rendering and area downscaling of a 4096 x 4096 raster,
// beside pixman's bilinear transform of the same opaque pixels (and its
// separable box filter for the downscale, the nearest thing it has to area
// averaging). Opaque pixels are the same premultiplied or not.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "entries.h"

namespace {

constexpr uint32_t kSide = 4096;

// The mask is ORed into every pixel: 0xFF000000 forces full alpha, 0 leaves alpha random. The seed
// is fixed, so the colour channels are the same in both cases.
std::vector<uint32_t> random_pixels(uint32_t alpha_mask) {
  std::vector<uint32_t> pixels(size_t{kSide} * kSide);
  std::mt19937 rng(7);
  for (uint32_t& p : pixels) p = static_cast<uint32_t>(rng()) | alpha_mask;
  return pixels;
}

// Built on first use and shared by our benchmarks and the pixman ones, so both sides read the same
// pixels.
const std::vector<uint32_t>& opaque() {
  static const std::vector<uint32_t> pixels = random_pixels(0xFF000000u);
  return pixels;
}

// Rotation by 17 degrees and a 7 % enlargement about the centre.
struct Matrix {
  double a, b, c, d, e, f;
};
Matrix rotation() {
  const double angle = 17.0 * 3.14159265358979323846 / 180.0, s = 1.07;
  const double a = s * std::cos(angle), b = -s * std::sin(angle), d = s * std::sin(angle), e = s * std::cos(angle);
  const double h = kSide / 2.0;
  // The translation is chosen so that the centre maps to itself. Here a is about 1.0232 and b
  // about -0.3128, so c is about 593.1, and 2048 * (a + b) + c comes back to 2048.
  return {a, b, h - (a * h + b * h), d, e, h - (d * h + e * h)};
}

void ours_affine(benchmark::State& state, bool translucent) {
  std::vector<uint32_t> src = translucent ? random_pixels(0) : opaque();
  // Makes every third pixel opaque and leaves the others with random alpha, so opaque and
  // translucent pixels meet within the same bilinear samples.
  if (translucent)
    for (size_t i = 0; i < src.size(); i += 3) src[i] |= 0xFF000000u;
  std::vector<uint32_t> dst(src.size());
  const RasterView s{src.data(), src.size(), kSide, kSide, kSide, 0, 0, 0};
  RasterView d{dst.data(), dst.size(), kSide, kSide, kSide, 0, 0, 0};
  const Matrix m = rotation();
  // The matrix goes in as it stands, source to destination; pixman_affine has to invert the same
  // matrix to draw the same picture.
  const AffineTransform t{0, TAVELU_SAMPLING_BILINEAR, m.a, m.b, m.c, m.d, m.e, m.f};
  const MaskView none{};
  for (auto _ : state) {
    if (tavelu::painting::affine_render(&t, &s, &none, &d) != 0) state.SkipWithError("refused");
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kSide} * kSide);
}

// Wraps the cached pixels without copying them. The const_cast holds only as long as the image is
// used as a source and never as a target. Each call makes a new image, because callers set their
// own transform and filter on it, and the caller must unref it; that does not free the pixels.
pixman_image_t* pixman_source() {
  return pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, const_cast<uint32_t*>(opaque().data()), kSide * 4);
}

void pixman_affine(benchmark::State& state) {
  std::vector<uint32_t> dst(opaque().size());
  pixman_image_t* src = pixman_source();
  pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, dst.data(), kSide * 4);
  // pixman maps destination to source: the inverse matrix.
  const Matrix m = rotation();
  // For a rotation with scale the determinant is the scale squared, 1.07 * 1.07 = 1.1449, so the
  // division cannot be by zero.
  const double det = m.a * m.e - m.b * m.d;
  pixman_transform_t inverse;
  pixman_transform_init_identity(&inverse);
  // The 2 x 2 part is inverted, and the last entry of each row is minus that inverse applied to
  // the translation (c, f).
  const double inv[6] = {m.e / det, -m.b / det, (m.b * m.f - m.e * m.c) / det,
                         -m.d / det, m.a / det, (m.d * m.c - m.f * m.a) / det};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) inverse.matrix[i][j] = pixman_double_to_fixed(inv[i * 3 + j]);
  pixman_image_set_transform(src, &inverse);
  pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  for (auto _ : state) {
    // The SRC operator replaces the target, so each iteration does the same work whatever the last
    // one left. Corners that map outside the source become transparent, pixman's default without a
    // repeat mode.
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, target, 0, 0, 0, 0, 0, 0, kSide, kSide);
    benchmark::DoNotOptimize(dst.data());
  }
  pixman_image_unref(src);
  pixman_image_unref(target);
  state.SetItemsProcessed(state.iterations() * int64_t{kSide} * kSide);
}

void ours_area(benchmark::State& state, uint32_t side) {
  std::vector<uint32_t> src = opaque();
  std::vector<uint32_t> dst(size_t{side} * side);
  const RasterView s{src.data(), src.size(), kSide, kSide, kSide, 0, 0, 0};
  RasterView d{dst.data(), dst.size(), side, side, side, 0, 0, 0};
  const ResampleMethod area = TAVELU_RESAMPLE_AREA;
  for (auto _ : state) {
    if (tavelu::painting::resample(&area, &s, &d) != 0) state.SkipWithError("refused");
    benchmark::DoNotOptimize(dst.data());
  }
  // Throughput counts source pixels, not output pixels, and pixman_downscale does the same, so the
  // rates compare directly and also across output sizes.
  state.SetItemsProcessed(state.iterations() * int64_t{kSide} * kSide);
}

// pixman scaling from 4096 to side: bilinear, or its separable box filter.
void pixman_downscale(benchmark::State& state, uint32_t side, bool box) {
  std::vector<uint32_t> dst(size_t{side} * side);
  pixman_image_t* src = pixman_source();
  pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8r8g8b8, static_cast<int>(side), static_cast<int>(side),
                                                    dst.data(), static_cast<int>(side * 4));
  // Source pixels per output pixel, since pixman maps destination to source: exactly 2 for side
  // 2048, and about 3.0007 for side 1365, where the ratio is not whole.
  const double scale = static_cast<double>(kSide) / side;
  pixman_transform_t t;
  pixman_transform_init_scale(&t, pixman_double_to_fixed(scale), pixman_double_to_fixed(scale));
  pixman_image_set_transform(src, &t);
  int n = 0;
  pixman_fixed_t* params = nullptr;
  if (box) {
    params = pixman_filter_create_separable_convolution(&n, pixman_double_to_fixed(scale), pixman_double_to_fixed(scale),
                                                        PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_IMPULSE,
                                                        PIXMAN_KERNEL_IMPULSE, 1, 1);
    // pixman copies the parameters into the image, so the array stays ours and is freed at the
    // end. The count n was filled in by the call that created it.
    pixman_image_set_filter(src, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, n);
  } else {
    // Bilinear reads 2 x 2 source pixels per output pixel. At scale 2 that covers the whole block,
    // but at about 3 it skips more than half of each 3 x 3 block, so it does less work there than
    // area averaging.
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  }
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, target, 0, 0, 0, 0, 0, 0, static_cast<int>(side),
                             static_cast<int>(side));
    benchmark::DoNotOptimize(dst.data());
  }
  // Null in the bilinear case, which free accepts.
  free(params);
  pixman_image_unref(src);
  pixman_image_unref(target);
  state.SetItemsProcessed(state.iterations() * int64_t{kSide} * kSide);
}

}  // namespace

BENCHMARK_CAPTURE(ours_affine, opaque, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ours_affine, translucent, true)->Unit(benchmark::kMillisecond);
BENCHMARK(pixman_affine)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ours_area, to_2048, 2048)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pixman_downscale, bilinear_to_2048, 2048, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pixman_downscale, box_to_2048, 2048, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ours_area, to_1365, 1365)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pixman_downscale, bilinear_to_1365, 1365, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pixman_downscale, box_to_1365, 1365, true)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
