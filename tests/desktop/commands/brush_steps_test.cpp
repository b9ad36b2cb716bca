// The brush commands' number rules: the diameter ladder at its ends and
// between rungs, the Liquify brush's ladder, and two-key opacity entry.

#include <gtest/gtest.h>

#include "desktop/commands/brush_steps.h"

namespace tavelu::desktop {
namespace {

TEST(BrushSteps, DiameterLadderStepsAndHoldsAtBothEnds) {
  struct Case {
    float diameter;
    float smaller;
    float larger;
  };
  // Between rungs a step goes to the next rung on the asked side: 12 gives 10 or 15. A size a hair
  // above a rung counts as on it, so 100.005 steps down to 90 and not to 100. Below the ladder,
  // 0.5 comes up to 1 either way.
  const Case cases[] = {
      {1, 1, 2},         {10, 9, 15},      {399.99f, 350, 400}, {600, 400, 600},
      {400, 350, 400},   {12, 10, 15},     {1.005f, 1, 2},      {0.5f, 1, 1},
      {200, 175, 250},   {100.005f, 90, 125},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.diameter);
    EXPECT_FLOAT_EQ(step_brush_diameter(c.diameter, false), c.smaller);
    EXPECT_FLOAT_EQ(step_brush_diameter(c.diameter, true), c.larger);
  }
}

TEST(BrushSteps, LiquifySizeUsesTheWideLadderAbove200) {
  struct Case {
    float size;
    bool larger;
    float minimum;
    float expected;
  };
  // The minimum wins over the direction: 10 made smaller with a minimum of 20 becomes 20.
  const Case cases[] = {
      {200, true, 1, 250},   {250, true, 1, 300},   {1750, true, 1, 2048}, {2048, true, 1, 2048},
      {300, false, 1, 250},  {250, false, 1, 200},  {2048, false, 1, 1750}, {200, false, 1, 175},
      {5, true, 1, 7.5f},    {0.5f, false, 1, 1},   {10, false, 20, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    EXPECT_FLOAT_EQ(step_liquify_brush_size(c.size, c.larger, c.minimum), c.expected);
  }
}

TEST(BrushSteps, OpacityDigitsPairWithin500Milliseconds) {
  struct Case {
    std::uint8_t first;
    std::uint8_t second;
    std::uint32_t gap_ms;
    float first_opacity;
    float second_opacity;
  };
  // A gap of exactly 500 ms still pairs and 501 does not. A lone 0 means full opacity, but 0 then
  // 5 is 0.05, and 1 then 0 is 0.1.
  const Case cases[] = {
      {4, 5, 500, 0.4f, 0.45f}, {4, 5, 501, 0.4f, 0.5f}, {0, 5, 10, 1.0f, 0.05f},
      {1, 0, 0, 0.1f, 0.1f},    {0, 0, 900, 1.0f, 1.0f}, {9, 9, 499, 0.9f, 0.99f},
  };
  for (const Case& c : cases) {
    // The digits are cast to int because a std::uint8_t would be printed as a character.
    SCOPED_TRACE(testing::Message() << int{c.first} << " " << int{c.second} << " " << c.gap_ms);
    OpacityDigitMemory memory;
    EXPECT_FLOAT_EQ(apply_opacity_digit(memory, c.first, 10'000), c.first_opacity);
    EXPECT_FLOAT_EQ(apply_opacity_digit(memory, c.second, 10'000 + c.gap_ms), c.second_opacity);
  }
  // A completed pair leaves nothing pending: the third digit starts over.
  OpacityDigitMemory memory;
  apply_opacity_digit(memory, 4, 0);
  apply_opacity_digit(memory, 5, 100);
  // The 6 comes only 100 ms after the 5, yet gives 0.6 and not 0.56.
  EXPECT_FLOAT_EQ(apply_opacity_digit(memory, 6, 200), 0.6f);
}

TEST(BrushSteps, DigitTimeIsWholeMillisecondsWithinU32) {
  // Seconds become milliseconds by cutting, not rounding. Negative times become 0, and times too
  // large stop at the highest value instead of wrapping.
  EXPECT_EQ(opacity_digit_time(1.2345), 1234u);
  EXPECT_EQ(opacity_digit_time(-3), 0u);
  EXPECT_EQ(opacity_digit_time(1e12), 4294967295u);
}

}  // namespace
}  // namespace tavelu::desktop
