// The baseline span kernels (those a processor without AVX2 runs) against
// the integer definition of every blend mode, with partial opacities and
// opaque backdrops; and the AVX2 kernels against the baseline ones.
#include <sstream>

#include "detail/spans.h"
#include "library.h"

namespace tavelu::compositing::testing {
namespace {

TEST(BaselineSpans, MatchTheIntegerDefinition) {
  const detail::SpanKernels& kernels = detail::baseline::span_kernels();
  for (const char* arguments : {"20270101 700 255", "20270102 700 170", "20270103 700 255 opaque",
                                "20270104 700 61 opaque"}) {
    std::istringstream lines(run_reference(std::string("blend_reference.py ") + arguments));
    const std::uint32_t opacity = static_cast<std::uint32_t>(std::stoul(std::string(arguments).substr(13)));
    std::vector<std::vector<std::uint32_t>> backdrops(26);
    std::vector<std::vector<std::uint32_t>> sources(26);
    std::vector<std::vector<std::uint32_t>> expected(26);
    std::uint32_t mode = 0;
    std::string backdrop, source, exact;
    double ignored[4];
    while (lines >> mode >> backdrop >> source >> ignored[0] >> ignored[1] >> ignored[2] >> ignored[3] >> exact) {
      backdrops[mode].push_back(static_cast<std::uint32_t>(std::stoul(backdrop, nullptr, 16)));
      sources[mode].push_back(static_cast<std::uint32_t>(std::stoul(source, nullptr, 16)));
      expected[mode].push_back(static_cast<std::uint32_t>(std::stoul(exact, nullptr, 16)));
    }
    ASSERT_EQ(expected[25].size(), 700u) << "reference script did not run";
    for (mode = 0; mode < 26; ++mode) {
      const auto count = static_cast<std::uint32_t>(backdrops[mode].size());
      // The stack path fetches the source scaled by opacity (transparent
      // black when that rounds to 0), then blends it unscaled.
      std::vector<std::uint32_t> fetched(count);
      kernels.fetch(sources[mode].data(), fetched.data(), count, opacity);
      std::vector<std::uint32_t> out(count);
      kernels.blend[mode](backdrops[mode].data(), fetched.data(), out.data(), count, 255);
      EXPECT_EQ(out, expected[mode]) << arguments << " mode " << mode;
      // Scaling inside the blend gives the same words whenever the scaled
      // alpha is not 0 (the fetch zeroes those colour bits, the blend keeps
      // them but then returns the backdrop).
      std::vector<std::uint32_t> scaled(count);
      kernels.blend[mode](backdrops[mode].data(), sources[mode].data(), scaled.data(), count, opacity);
      EXPECT_EQ(scaled, expected[mode]) << arguments << " mode " << mode << " scaled in the blend";
    }
  }
}

// Whichever kernels the processor picks, a render must give the same words:
// the AVX2 build of every span against the baseline one on the same inputs,
// with lengths around the vector widths, opaque and translucent backdrops,
// and the output written over the backdrop.
TEST(BaselineSpans, Avx2KernelsGiveTheSameWords) {
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "processor has no AVX2";
  const detail::SpanKernels& baseline = detail::baseline::span_kernels();
  const detail::SpanKernels& avx2 = detail::avx2::span_kernels();
  std::uint64_t state = 0x9E3779B97F4A7C15u;
  auto next = [&state] {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<std::uint32_t>(state >> 32);
  };
  struct Backdrop {
    const char* name;
    std::uint32_t alpha_or;  // forced alpha bits
  };
  const Backdrop backdrops[] = {{"translucent", 0u}, {"opaque", 0xFF000000u}};
  for (const Backdrop& kind : backdrops) {
    for (std::uint32_t count : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 33u, 257u}) {
      std::vector<std::uint32_t> backdrop(count);
      std::vector<std::uint32_t> source(count);
      for (std::uint32_t i = 0; i < count; ++i) {
        backdrop[i] = next() | kind.alpha_or;
        // Every fourth source pixel fully transparent or fully opaque.
        const std::uint32_t word = next();
        source[i] = i % 4 == 1 ? word & 0xFFFFFFu : i % 4 == 2 ? word | 0xFF000000u : word;
      }
      for (std::uint32_t scale : {0u, 1u, 61u, 128u, 254u, 255u}) {
        std::vector<std::uint32_t> fetched_baseline(count), fetched_avx2(count);
        baseline.fetch(source.data(), fetched_baseline.data(), count, scale);
        avx2.fetch(source.data(), fetched_avx2.data(), count, scale);
        EXPECT_EQ(fetched_avx2, fetched_baseline) << kind.name << " count " << count << " scale " << scale;
        for (std::uint32_t mode = 0; mode < 26; ++mode) {
          std::vector<std::uint32_t> out_baseline(count), out_avx2(count);
          baseline.blend[mode](backdrop.data(), source.data(), out_baseline.data(), count, scale);
          avx2.blend[mode](backdrop.data(), source.data(), out_avx2.data(), count, scale);
          EXPECT_EQ(out_avx2, out_baseline) << kind.name << " mode " << mode << " count " << count << " scale "
                                            << scale;
          std::vector<std::uint32_t> in_place = backdrop;
          avx2.blend[mode](in_place.data(), source.data(), in_place.data(), count, scale);
          EXPECT_EQ(in_place, out_baseline) << kind.name << " mode " << mode << " count " << count
                                            << " in place";
        }
      }
    }
  }
}

}  // namespace
}  // namespace tavelu::compositing::testing
