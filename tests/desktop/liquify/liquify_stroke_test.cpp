// The Liquify brush's smoothing, subdivision and mirrors against a sink
// that records every push; expected values worked out by hand.
#include <gtest/gtest.h>

#include <vector>

#include "desktop/liquify/liquify_stroke.h"

namespace tavelu::desktop {
namespace {

// Each push() becomes one entry of `steps`, so steps.size() counts the calls and steps[i][0] is
// the first arm of call i. The arms are copied because a span only borrows the caller's storage.
struct RecordingSink final : LiquifyStrokeSink {
  std::vector<std::vector<engine::LiquifyPush>> steps;
  // Counted by held_steps() on top of the recorded calls, so a test can stand at the step limit
  // without pushing that many steps.
  std::uint64_t held = 0;
  std::uint64_t held_steps() const override { return held + steps.size(); }
  Result<bool, std::string> push(std::span<const engine::LiquifyPush> arms) override {
    steps.emplace_back(arms.begin(), arms.end());
    return true;
  }
};

LiquifySample sample(LiquifyInput kind, float x, float y, std::uint32_t time, float pressure = 1) {
  return LiquifySample{kind, ViewPoint{x, y}, pressure, time, true};
}

TEST(LiquifyStroke, TheStabiliserMovesAShareOfTheWayPerSample) {
  struct Case {
    const char* what;
    float stabilizer;
    // Milliseconds from the press to the move.
    std::uint32_t dt;
    float moved;  // share of the 10-pixel way
  };
  // k = (stabilizer x 0.95)^(dt / 16).
  const Case cases[] = {
      {"no stabiliser follows exactly", 0, 16, 1.0f},
      {"full stabiliser, 16 ms: 5 %", 1, 16, 0.05f},
      {"full stabiliser, 32 ms: 1 - 0.95^2", 1, 32, 0.0975f},
      {"gaps count at most 100 ms", 1, 5000, 1.0f - 0.725726f},
  };
  for (const Case& c : cases) {
    LiquifyStroke stroke;
    RecordingSink sink;
    LiquifyBrush brush;
    // With a radius of 100 the 10-pixel way fits in a single step, so the one push carries the
    // whole smoothed movement.
    brush.radius = 100;
    brush.stabilizer = c.stabilizer;
    liquify_stroke_sample(stroke, sample(LiquifyInput::down, 0, 0, 1000), brush, sink);
    liquify_stroke_sample(stroke, sample(LiquifyInput::move, 10, 0, 1000 + c.dt), brush, sink);
    // Worked for 32 ms: k = 0.95^2 = 0.9025, so the brush covers 0.0975 of 10 pixels, 0.975. The
    // 5000 ms gap counts as 100: k = 0.95^6.25 = 0.725726.
    EXPECT_NEAR(stroke.last.x, 10 * c.moved, 1e-3) << c.what;
    ASSERT_EQ(sink.steps.size(), 1u) << c.what;
    EXPECT_NEAR(sink.steps[0][0].dx, 10 * c.moved, 1e-3) << c.what;
  }
}

TEST(LiquifyStroke, SegmentsAreCutIntoStepsNoLongerThanTheRadius) {
  struct Case {
    const char* what;
    float to_x;
    std::size_t steps;
    bool stopped;
  };
  const Case cases[] = {
      {"within one radius", 3, 1, false},
      {"two and a half radii", 10, 3, false},
      {"64 radii", 256, 64, false},
      {"a jump of 100 radii stops", 400, 0, true},
  };
  for (const Case& c : cases) {
    LiquifyStroke stroke;
    RecordingSink sink;
    LiquifyBrush brush;
    // The step count is the distance over 4, rounded up: 3 gives 1, 10 gives 3, 256 gives 64. At
    // 400 the quotient is 100 and nothing is pushed at all, not even the first part of the way.
    brush.radius = 4;
    liquify_stroke_sample(stroke, sample(LiquifyInput::down, 0, 0, 0), brush, sink);
    const LiquifyStrokeOutcome outcome = liquify_stroke_sample(stroke, sample(LiquifyInput::move, c.to_x, 0, 16), brush, sink);
    EXPECT_EQ(sink.steps.size(), c.steps) << c.what;
    EXPECT_EQ(stroke.stopped, c.stopped) << c.what;
    EXPECT_EQ(outcome.large_jump, c.stopped) << c.what;
    // The stopped case records nothing, and back() on an empty vector is undefined.
    if (!sink.steps.empty()) {
      EXPECT_NEAR(sink.steps.back()[0].x, c.to_x, 1e-3) << c.what;
      // The way is shared equally among the steps: 10 pixels in 3 steps move 3.333 each, not 4, 4
      // and 2.
      EXPECT_NEAR(sink.steps.back()[0].dx, c.to_x / static_cast<float>(c.steps), 1e-4) << c.what;
    }
  }
}

TEST(LiquifyStroke, AStoppedStrokeWaitsForTheNextPress) {
  LiquifyStroke stroke;
  RecordingSink sink;
  LiquifyBrush brush;
  brush.radius = 4;
  liquify_stroke_sample(stroke, sample(LiquifyInput::down, 0, 0, 0), brush, sink);
  liquify_stroke_sample(stroke, sample(LiquifyInput::move, 400, 0, 16), brush, sink);
  // This move is 2 pixels, half a radius, and would be one step in a running stroke; after the
  // jump it must push nothing.
  liquify_stroke_sample(stroke, sample(LiquifyInput::move, 402, 0, 32), brush, sink);
  EXPECT_TRUE(sink.steps.empty());
  liquify_stroke_sample(stroke, sample(LiquifyInput::up, 402, 0, 48), brush, sink);
  EXPECT_FALSE(stroke.active);
  liquify_stroke_sample(stroke, sample(LiquifyInput::down, 400, 0, 64), brush, sink);
  // The same 2 pixels again, now after a release and a new press: one step.
  liquify_stroke_sample(stroke, sample(LiquifyInput::move, 402, 0, 80), brush, sink);
  EXPECT_EQ(sink.steps.size(), 1u);
  // Not over the canvas, or at the step limit: no stroke starts.
  LiquifyStroke other;
  LiquifySample outside = sample(LiquifyInput::down, 0, 0, 0);
  outside.over = false;
  liquify_stroke_sample(other, outside, brush, sink);
  EXPECT_FALSE(other.active);
  RecordingSink full;
  full.held = liquify_step_limit;
  // `other` is still inactive from the press outside, so the full sink is what refuses this one.
  liquify_stroke_sample(other, sample(LiquifyInput::down, 0, 0, 0), brush, full);
  EXPECT_FALSE(other.active);
}

TEST(LiquifyStroke, PressureScalesStrengthWhenAsked) {
  for (const bool pressure_strength : {true, false}) {
    LiquifyStroke stroke;
    RecordingSink sink;
    LiquifyBrush brush;
    brush.radius = 10;
    brush.strength = 0.6f;
    brush.pressure_strength = pressure_strength;
    liquify_stroke_sample(stroke, sample(LiquifyInput::down, 0, 0, 0), brush, sink);
    liquify_stroke_sample(stroke, sample(LiquifyInput::move, 5, 0, 16, 0.5f), brush, sink);
    ASSERT_EQ(sink.steps.size(), 1u);
    // With pressure 0.5 the strength is 0.6 x 0.5 = 0.3; with the option off the pressure is
    // ignored.
    EXPECT_FLOAT_EQ(sink.steps[0][0].strength, pressure_strength ? 0.3f : 0.6f);
  }
}

TEST(LiquifyStroke, MirrorsMakeOneToFourPushes) {
  const engine::LiquifyPush push{10, 20, 1, 2, 5, 0.5f};
  struct Case {
    std::uint8_t flags;
    std::vector<engine::LiquifyPush> arms;
  };
  const Case cases[] = {
      {0, {push}},
      {1, {push, {90, 20, -1, 2, 5, 0.5f}}},
      {2, {push, {10, 40, 1, -2, 5, 0.5f}}},
      {3, {push, {90, 20, -1, 2, 5, 0.5f}, {10, 40, 1, -2, 5, 0.5f}, {90, 40, -1, -2, 5, 0.5f}}},
  };
  for (const Case& c : cases) {
    // Bit 1 mirrors across x = 50: 10 becomes 100 - 10 = 90 and dx changes sign. Bit 2 mirrors
    // across y = 30: 20 becomes 60 - 20 = 40 and dy changes sign. The order is checked too:
    // original, x mirror, y mirror, both.
    const LiquifyArms arms = liquify_push_arms(push, LiquifyMirror{c.flags, 50, 30});
    ASSERT_EQ(arms.count, c.arms.size()) << int(c.flags);
    for (std::size_t i = 0; i < c.arms.size(); ++i) {
      const engine::LiquifyPush& got = arms.pushes[i];
      const engine::LiquifyPush& want = c.arms[i];
      EXPECT_EQ(got.x, want.x);
      EXPECT_EQ(got.y, want.y);
      EXPECT_EQ(got.dx, want.dx);
      EXPECT_EQ(got.dy, want.dy);
      EXPECT_EQ(got.radius, want.radius);
      EXPECT_EQ(got.strength, want.strength);
    }
  }
  // On both axes the four centres are one.
  EXPECT_EQ(liquify_brush_centres({50, 30}, LiquifyMirror{3, 50, 30}).count, 1u);
  // y = 30 lies on its own mirror axis, so only the centres at x = 10 and x = 90 remain.
  EXPECT_EQ(liquify_brush_centres({10, 30}, LiquifyMirror{3, 50, 30}).count, 2u);
  EXPECT_EQ(liquify_brush_centres({10, 20}, LiquifyMirror{3, 50, 30}).count, 4u);
}

}  // namespace
}  // namespace tavelu::desktop
