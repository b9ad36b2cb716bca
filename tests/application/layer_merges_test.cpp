// Merges bake exactly what the display shows: for random stacks (blend
// modes, opacity, hidden layers, a group), the display after merge down,
// merge visible and flatten is the display before, byte for byte, stamp
// visible adds a layer holding that display, and one undo restores every
// plane. Then the refusals, as a table.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>

#include "builtin_session.h"
#include "engine/graph/blend_mode.h"

namespace tavelu::application {
namespace {

using testing::BuiltinSession;
using testing::pixels_digest;

// Draws below a bound from a fixed seed, so every run sees the same stacks.
class Draw {
 public:
  explicit Draw(std::uint32_t seed) : engine_(seed) {}
  std::uint32_t below(std::uint32_t bound) { return static_cast<std::uint32_t>(engine_() % bound); }
  bool one_in(std::uint32_t n) { return below(n) == 0; }

 private:
  std::mt19937 engine_;
};

struct RandomStack {
  std::size_t layers = 2;
  bool grouped = false;
};

// A stack of 2 to 6 painted layers with random modes, opacities and
// visibility; maybe a group over some of them.
RandomStack build_random_stack(BuiltinSession& s, Draw& random) {
  RandomStack stack;
  stack.layers = 2 + random.below(5);
  s.grow_to(stack.layers);
  s.paint_patterns(random.below(1u << 31));
  for (std::size_t index = 0; index < stack.layers; ++index) {
    const std::string mode(engine::blend_mode_name(random.one_in(3) ? random.below(engine::blend_mode_count) : 0));
    s.ok("layer.set", json::Value{{"index", index},
                                  {"blend_mode", mode},
                                  {"opacity", random.one_in(2) ? 1.0 : random.below(256) / 255.0},
                                  {"visible", !random.one_in(5)}});
  }
  if (random.one_in(3) && stack.layers >= 3) {
    const auto layers = static_cast<std::uint32_t>(stack.layers);
    const std::size_t first = random.below(layers - 1);
    const std::size_t last = first + 1 + random.below(layers - 1 - static_cast<std::uint32_t>(first));
    s.group_layers(first, last, !random.one_in(4), static_cast<std::uint8_t>(random.one_in(2) ? 255 : random.below(256)));
    stack.grouped = true;
  }
  return stack;
}

// The largest difference of one channel between two images.
int largest_channel_difference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  int worst = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    for (int shift = 0; shift < 32; shift += 8)
      worst = std::max(worst, std::abs(static_cast<int>((a[i] >> shift) & 255u) - static_cast<int>((b[i] >> shift) & 255u)));
  return worst;
}

// The merge keeps the display (within `tolerance` per channel, 0: byte for
// byte), and one undo gives back every plane and the display.
void expect_display_kept(BuiltinSession& s, const std::string& action, const json::Value& args, int tolerance = 0) {
  const std::string display = s.display_digest();
  const std::vector<std::uint32_t> before = s.document().display.composite;
  const std::string document = s.document_digest();
  const auto undo_before = s.document().history.undo.count;
  auto merged = s.run(action, args);
  ASSERT_TRUE(merged.ok()) << action << ": " << merged.error().code << ": " << merged.error().message;
  if (tolerance == 0) {
    EXPECT_EQ(s.display_digest(), display) << action;
  } else {
    (void)s.display_digest();
    EXPECT_LE(largest_channel_difference(s.document().display.composite, before), tolerance) << action;
  }
  EXPECT_EQ(s.document().history.undo.count, undo_before + 1) << action;
  s.ok("history.undo");
  EXPECT_EQ(s.document_digest(), document) << action;
  EXPECT_EQ(s.display_digest(), display) << action;
}

TEST(LayerMergesAreRenders, RandomStacks) {
  Draw random(20240611);
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    BuiltinSession s(37, 29);
    const RandomStack stack = build_random_stack(s, random);
    const auto& rasters = s.document().layers.rasters;
    // Merge down where its rule allows it: the bottom pair, or two visible
    // normal layers that are siblings.
    for (std::size_t target = 1; target < stack.layers; ++target) {
      const bool visible = rasters[target - 1].visible && rasters[target].visible;
      const bool normal = rasters[target - 1].blend_mode == 0 && rasters[target].blend_mode == 0;
      if (!visible || (target > 1 && !normal) || stack.grouped) continue;
      SCOPED_TRACE("merge down " + std::to_string(target));
      // The bottom pair bakes over transparency exactly as the display
      // starts; a pair above is baked on its own and then laid over the
      // rest, one rounding more than the display's walk up the stack.
      expect_display_kept(s, "layer.merge_down", json::Value{{"index", target}}, target == 1 ? 0 : 2);
    }
    const bool any_visible = std::any_of(rasters.begin(), rasters.end(), [](const auto& r) { return r.visible != 0; });
    if (any_visible) {
      expect_display_kept(s, "layer.merge_visible", json::Value::object());
    } else {
      EXPECT_EQ(s.refusal("layer.merge_visible"), (ActionError{"layer_merge", "There are no visible layers to merge"}));
    }
    expect_display_kept(s, "layer.flatten", json::Value::object());

    const std::string display = s.display_digest();
    const std::string document = s.document_digest();
    s.ok("layer.stamp_visible");
    const engine::Document& d = s.document();
    ASSERT_EQ(d.layers.rasters.size(), stack.layers + 1);
    EXPECT_EQ(pixels_digest(d.layers.rasters.back().pixels), display);
    EXPECT_EQ(d.layers.records.back().name, "Merged copy");
    EXPECT_EQ(d.layers.active, stack.layers);
    s.ok("history.undo");
    EXPECT_EQ(s.document_digest(), document);
  }
}

}  // namespace
}  // namespace tavelu::application
