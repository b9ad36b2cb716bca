// The baseline span kernels (those a processor without AVX2 runs) against
// the integer definition of every blend mode, with partial opacities and
// opaque backdrops.
#include <sstream>

#include "detail/spans.h"
#include "library.h"

namespace tavelu::compositing::testing {
namespace {

TEST(BaselineSpans, MatchTheIntegerDefinition) {
  const detail::SpanKernels& kernels = detail::baseline::kernels();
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

}  // namespace
}  // namespace tavelu::compositing::testing
