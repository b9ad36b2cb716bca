// The liquify field on random pushes against reference/liquify.py: the grid
// and the push result after every push, then apply to RGBA8 and A8, nearest
// and bilinear, into a window of the field.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "entries.h"
#include "detail/liquify_field.h"
#include "reference.h"

namespace tavelu::painting {
namespace {

using testing::from_hex;
using testing::words_from_hex;

// Replays generated cases on a liquify field and demands exact agreement with the reference. Each
// case creates one field whose pushes build on each other, so an early difference shows at the
// push that caused it rather than only in the final image. The deformed field then renders the
// same window four times, from a colour source and from an A8 source with each sampling mode. The
// deleter frees the field even when an ASSERT leaves the test early.
struct FieldDeleter {
  void operator()(LiquifyField* f) const { liquify_destroy(f); }
};

TEST(LiquifyReference, RandomPushesAndApplyMatch) {
  const auto cases = testing::reference_cases("liquify.py");
  // An empty or cut-short case list would otherwise pass without testing anything.
  ASSERT_GT(cases.size(), 20u);
  for (size_t n = 0; n < cases.size(); ++n) {
    const auto& c = cases[n];
    SCOPED_TRACE("case " + std::to_string(n));
    const uint32_t w = c["width"], h = c["height"];
    const LiquifyFieldParams params{{1, 32}, w, h, c["cell"], 0, 64ull << 20};
    const std::unique_ptr<LiquifyField, FieldDeleter> field(liquify_create(&params));
    ASSERT_NE(field, nullptr);
    for (size_t p = 0; p < c["pushes"].size(); ++p) {
      const auto& push = c["pushes"][p];
      std::vector<LiquifyPushSample> samples;
      for (const auto& s : push["samples"])
        samples.push_back({s[0].get<float>(), s[1].get<float>(), s[2].get<float>(), s[3].get<float>(),
                           s[4].get<float>(), s[5].get<float>()});
      LiquifyPushResult result{};
      // Filled with a pattern so that any word the push leaves unwritten differs from the
      // reference.
      std::memset(&result, 0xA5, sizeof result);
      ASSERT_EQ(liquify_push(field.get(), samples.data(), samples.size(), &result), 0u) << "push " << p;
      // The result record must fit these 18 words, 72 bytes; if it grows, this size and the
      // reference must grow too, or the copy runs past the end.
      std::vector<uint32_t> words(18);
      std::memcpy(words.data(), &result, sizeof result);
      EXPECT_EQ(words, push["result"].get<std::vector<uint32_t>>()) << "push " << p;
      const std::vector<uint8_t> grid = from_hex(push["grid"]);
      // Four bytes per float. The sizes must agree before the memcmp, which reads that many bytes
      // from both.
      ASSERT_EQ(grid.size(), field->grid.size() * 4);
      // Compares bits, not values, so even 0.0 and -0.0 count as different.
      EXPECT_EQ(std::memcmp(grid.data(), field->grid.data(), grid.size()), 0) << "grid after push " << p;
    }
    const std::vector<uint32_t> window = c["window"];
    std::vector<uint32_t> src = words_from_hex(c["source"]);
    const RasterView source = testing::raster_of(src, w, h);
    for (uint32_t sampling : {0u, 1u}) {
      // The window is x, y, width, height. The fill value exposes pixels that apply skips.
      std::vector<uint32_t> out(size_t{window[2]} * window[3], 0x12345678u);
      RasterView target{out.data(), out.size(), window[2], window[3], window[2], window[0], window[1], 0};
      ASSERT_EQ(liquify_apply_rgba8(field.get(), sampling, &source, &target), 0u);
      EXPECT_EQ(testing::first_difference(out, words_from_hex(c[sampling ? "rgba_bilinear" : "rgba_nearest"])), -1)
          << "RGBA8 sampling " << sampling;
    }
    // Declared outside the branch because a8 points into it. A case without a plane passes a null
    // pointer and one fill value for the whole source.
    std::vector<uint8_t> plane;
    LiquifyA8Source a8{nullptr, 0, 0, c["fill"]};
    if (!c["plane"].is_null()) {
      plane = from_hex(c["plane"]);
      a8 = LiquifyA8Source{plane.data(), plane.size(), w, 0};
    }
    for (uint32_t sampling : {0u, 1u}) {
      std::vector<uint8_t> out(size_t{window[2]} * window[3], 0xA5);
      RasterView target{out.data(), out.size(), window[2], window[3], window[2], window[0], window[1], 0};
      ASSERT_EQ(liquify_apply_a8(field.get(), sampling, &a8, &target), 0u);
      EXPECT_EQ(testing::first_difference(out, from_hex(c[sampling ? "a8_bilinear" : "a8_nearest"])), -1)
          << "A8 sampling " << sampling;
    }
  }
}

}  // namespace
}  // namespace tavelu::painting
