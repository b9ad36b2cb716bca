// The baseline span kernels (those a processor without AVX2 runs) against
// the integer definition of every blend mode, with partial opacities and
// opaque backdrops; the vector kernels against the baseline ones; and the
// normal blend's division against plain division over every input.
#include <algorithm>
#include <sstream>

#include "detail/pixel.h"
#include "detail/spans.h"
#include "library.h"

namespace tavelu::compositing::testing {
namespace {

// The vector builds of the kernels this processor can run.
struct VectorBuild {
  const char* name;
  const detail::SpanKernels* kernels;
};
std::vector<VectorBuild> vector_builds() {
  std::vector<VectorBuild> builds;
  if (__builtin_cpu_supports("avx2")) builds.push_back({"AVX2", &detail::avx2::span_kernels()});
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
    builds.push_back({"AVX-512", &detail::avx512::span_kernels()});
  return builds;
}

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
// each vector build of every span against the baseline one on the same inputs,
// with lengths around the vector widths, opaque and translucent backdrops,
// and the output written over the backdrop.
TEST(BaselineSpans, VectorKernelsGiveTheSameWords) {
  if (vector_builds().empty()) GTEST_SKIP() << "processor has no vector build";
  const detail::SpanKernels& baseline = detail::baseline::span_kernels();
  for (const VectorBuild& build : vector_builds()) {
    SCOPED_TRACE(build.name);
    const detail::SpanKernels& vector = *build.kernels;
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
          std::vector<std::uint32_t> fetched_baseline(count), fetched_vector(count);
          baseline.fetch(source.data(), fetched_baseline.data(), count, scale);
          vector.fetch(source.data(), fetched_vector.data(), count, scale);
          EXPECT_EQ(fetched_vector, fetched_baseline) << kind.name << " count " << count << " scale " << scale;
          for (std::uint32_t mode = 0; mode < 26; ++mode) {
            std::vector<std::uint32_t> out_baseline(count), out_vector(count);
            baseline.blend[mode](backdrop.data(), source.data(), out_baseline.data(), count, scale);
            vector.blend[mode](backdrop.data(), source.data(), out_vector.data(), count, scale);
            EXPECT_EQ(out_vector, out_baseline) << kind.name << " mode " << mode << " count " << count << " scale "
                                              << scale;
            std::vector<std::uint32_t> in_place = backdrop;
            vector.blend[mode](in_place.data(), source.data(), in_place.data(), count, scale);
            EXPECT_EQ(in_place, out_baseline) << kind.name << " mode " << mode << " count " << count
                                              << " in place";
          }
        }
      }
    }
  }
}

// Layers as painted: runs of 1 to 32 pixels, mostly opaque, some partly
// covered, some clear, so the block kernels meet whole opaque and clear
// blocks, mixed ones and opaque backdrops.
std::vector<std::uint32_t> painted_runs(std::uint32_t count, std::uint64_t seed) {
  std::vector<std::uint32_t> pixels(count);
  std::uint64_t state = seed;
  auto next = [&state] {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<std::uint32_t>(state >> 32);
  };
  for (std::uint32_t i = 0; i < count;) {
    const std::uint32_t end = std::min(count, i + 1 + next() % 32);
    const std::uint32_t kind = next() % 100;
    for (; i < end; ++i) {
      const std::uint32_t alpha = kind < 70 ? 255 : (kind < 85 ? 1 + next() % 254 : 0);
      pixels[i] = alpha << 24 | (next() & 0xFFFFFFu);
    }
  }
  return pixels;
}

TEST(BaselineSpans, VectorNormalBlendGivesTheSameWordsOnPaintedLayers) {
  if (vector_builds().empty()) GTEST_SKIP() << "processor has no vector build";
  const detail::SpanKernels& baseline = detail::baseline::span_kernels();
  for (const VectorBuild& build : vector_builds()) {
    SCOPED_TRACE(build.name);
    const detail::SpanKernels& vector = *build.kernels;
    constexpr std::uint32_t kCount = 4099;
    struct Backdrop {
      const char* name;
      std::vector<std::uint32_t> pixels;
    };
    std::vector<std::uint32_t> opaque = painted_runs(kCount, 3);
    for (std::uint32_t& pixel : opaque) pixel |= 0xFF000000u;
    std::vector<std::uint32_t> nearly_opaque = opaque;
    for (std::uint32_t i = 0; i < kCount; i += 97) nearly_opaque[i] &= 0x7FFFFFFFu;
    const Backdrop backdrops[] = {{"painted", painted_runs(kCount, 1)}, {"opaque", opaque},
                                  {"nearly opaque", nearly_opaque}};
    for (const Backdrop& backdrop : backdrops) {
      for (std::uint64_t seed : {11u, 12u}) {
        const std::vector<std::uint32_t> source = painted_runs(kCount, seed);
        for (std::uint32_t scale : {255u, 254u, 128u, 1u}) {
          std::vector<std::uint32_t> expected(kCount);
          baseline.blend[TAVELU_BLEND_NORMAL](backdrop.pixels.data(), source.data(), expected.data(), kCount, scale);
          std::vector<std::uint32_t> got = backdrop.pixels;
          vector.blend[TAVELU_BLEND_NORMAL](got.data(), source.data(), got.data(), kCount, scale);
          EXPECT_EQ(got, expected) << backdrop.name << " source " << seed << " scale " << scale;
        }
      }
    }
  }
}

// The general case of the normal blend (a partial source over a partial
// backdrop) in the vector blocks, which divide with an approximate
// reciprocal and mend the quotient, against plain integer division: every
// pair of alphas, each with every value of every channel in source and
// backdrop (256 colour pairs whose channels run through 0..255 at different
// strides).
TEST(BaselineSpans, VectorNormalBlendDividesExactlyForEveryAlphaPair) {
  if (vector_builds().empty()) GTEST_SKIP() << "processor has no vector build";
  const auto channel_value = [](std::uint32_t v, std::uint32_t stride, std::uint32_t offset) {
    return (v * stride + offset) & 0xFFu;
  };
  for (const VectorBuild& build : vector_builds()) {
    std::uint64_t wrong = 0;
    for (std::uint32_t as = 1; as < 255; ++as) {
      std::vector<std::uint32_t> backdrop, source, expected;
      for (std::uint32_t ab = 1; ab < 255; ++ab) {
        const std::uint32_t w = ab * (255 - as);
        const std::uint32_t ao = as + (w + 127) / 255;
        for (std::uint32_t v = 0; v < 256; ++v) {
          const std::uint32_t sc[3] = {channel_value(v, 1, 0), channel_value(v, 255, 0), channel_value(v, 37, 5)};
          const std::uint32_t bc[3] = {channel_value(v, 255, ab), channel_value(v, 1, 0), channel_value(v, 91, as)};
          std::uint32_t s = as << 24;
          std::uint32_t b = ab << 24;
          std::uint32_t word = ao << 24;
          for (int c = 0; c < 3; ++c) {
            s |= sc[c] << (8 * c);
            b |= bc[c] << (8 * c);
            word |= std::min(255u, (255 * sc[c] * as + bc[c] * w + 127 * ao) / (255 * ao)) << (8 * c);
          }
          source.push_back(s);
          backdrop.push_back(b);
          expected.push_back(word);
        }
      }
      std::vector<std::uint32_t> got(source.size());
      build.kernels->blend[TAVELU_BLEND_NORMAL](backdrop.data(), source.data(), got.data(),
                                                static_cast<std::uint32_t>(got.size()), 255);
      for (std::size_t i = 0; i < got.size(); ++i) wrong += got[i] != expected[i] ? 1u : 0u;
    }
    EXPECT_EQ(wrong, 0u) << build.name;
  }
}

// Applying a mask: the vector builds against the baseline one, with plane and
// full coverage, every opacity step the engine meets and lengths around the
// vector widths; and the baseline against the rule k = round(c t / 255),
// alpha floor(a k / 255), transparent black when that is 0.
TEST(BaselineSpans, ApplyMaskGivesTheSameWords) {
  const detail::SpanKernels& baseline = detail::baseline::span_kernels();
  std::uint64_t state = 0x2545F4914F6CDD1Du;
  auto next = [&state] {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<std::uint32_t>(state >> 32);
  };
  for (std::uint32_t count : {1u, 7u, 8u, 9u, 33u, 1027u}) {
    std::vector<std::uint32_t> pixels(count), coverage(count), full(count, 255);
    for (std::uint32_t i = 0; i < count; ++i) {
      pixels[i] = next();
      coverage[i] = i % 5 == 0 ? 0u : i % 5 == 1 ? 255u : next() & 0xFFu;
    }
    for (const std::vector<std::uint32_t>* cover : {&coverage, &full}) {
      for (std::uint32_t opacity : {0u, 1u, 100u, 254u, 255u}) {
        std::vector<std::uint32_t> expected(count);
        for (std::uint32_t i = 0; i < count; ++i) {
          const std::uint32_t k = ((*cover)[i] * opacity + 127) / 255;
          const std::uint32_t alpha = (pixels[i] >> 24) * k / 255;
          expected[i] = alpha == 0 ? 0u : (pixels[i] & 0xFFFFFFu) | alpha << 24;
        }
        std::vector<std::uint32_t> got(count);
        baseline.apply_mask(pixels.data(), cover->data(), got.data(), count, opacity);
        EXPECT_EQ(got, expected) << "baseline count " << count << " opacity " << opacity;
        for (const VectorBuild& build : vector_builds()) {
          std::vector<std::uint32_t> in_place = pixels;
          build.kernels->apply_mask(in_place.data(), cover->data(), in_place.data(), count, opacity);
          EXPECT_EQ(in_place, expected) << build.name << " count " << count << " opacity " << opacity;
        }
      }
    }
  }
}

// The normal blend divides each channel sum n by 255 a with a multiply by a
// reciprocal. Every sum it can form for a result alpha a (the numerator is at
// most 255 (255 a + 127) + 127 a) gives the quotient of a plain division, for
// every a from 2 to 255, the only ones that reach the division.
TEST(NormalDivision, MatchesDivisionOverItsWholeRange) {
  std::uint64_t wrong = 0;
  for (std::uint32_t a = 2; a < 256; ++a) {
    const double reciprocal = detail::normal_reciprocal(a);
    const std::uint32_t divisor = 255 * a;
    const std::uint32_t top = 65152 * a + 32385;
    for (std::uint32_t quotient = 0; quotient * divisor <= top; ++quotient) {
      const std::uint32_t last = std::min(top, quotient * divisor + divisor - 1);
      for (std::uint32_t n = quotient * divisor; n <= last; ++n) {
        wrong += detail::divide_normal(n, reciprocal) != quotient ? 1u : 0u;
      }
    }
    ASSERT_EQ(wrong, 0u) << "alpha " << a;
  }
}

// The bound the division is proven for holds for every pixel pair: the
// largest sum (both channels 255) of every source and backdrop alpha that
// reach it stays within 65152 a + 32385, a the result alpha.
TEST(NormalDivision, SumsStayWithinTheProvenRange) {
  for (std::uint32_t as = 1; as < 255; ++as) {
    for (std::uint32_t ab = 1; ab < 256; ++ab) {
      const std::uint32_t w = ab * (255 - as);
      const std::uint32_t ao = as + (w + 127) / 255;
      ASSERT_GE(ao, 2u) << as << " " << ab;
      ASSERT_LE(255 * 255 * as + 255 * w + 127 * ao, 65152 * ao + 32385) << as << " " << ab;
    }
  }
}

}  // namespace
}  // namespace tavelu::compositing::testing
