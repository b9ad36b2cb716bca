// The colour panel's pure parts: the hex text, the wheel's image against a
// NumPy transcription, what a wheel drag picks, the recent colours and the
// swatch grid.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "desktop/app/recent_colors.h"
#include "desktop/panels/color/color_panel.h"
#include "desktop/panels/color/color_panel_state.h"
#include "desktop/panels/color/color_values.h"
#include "desktop/panels/color/color_wheel_image.h"
#include "reference_script.h"

namespace tavelu::desktop {
namespace {

// The three-digit form doubles each digit, so "a" becomes 0xAA (10 × 17 = 170). One "#" and
// whitespace around the text are accepted; whitespace inside the text, a second "#" or any other
// digit count gives no colour at all.
TEST(HexColorText, ReadsThreeOrSixDigitsAndNothingElse) {
  const struct {
    const char* text;
    std::optional<Rgb> expected;
  } cases[] = {
      {"#abc", Rgb{0xAA, 0xBB, 0xCC}},
      {"abc", Rgb{0xAA, 0xBB, 0xCC}},
      {" #ABC ", Rgb{0xAA, 0xBB, 0xCC}},
      {"\t#aAbBcC\n", Rgb{0xAA, 0xBB, 0xCC}},
      {"#102030", Rgb{0x10, 0x20, 0x30}},
      {"000", Rgb{0, 0, 0}},
      {"#12345", std::nullopt},
      {"#1234567", std::nullopt},
      {"##abc", std::nullopt},
      {"#ggg", std::nullopt},
      {"", std::nullopt},
      {"#", std::nullopt},
      {"# abc", std::nullopt},
      {"ab c", std::nullopt},
  };
  // The text is printed in quotes so that a failing case shows its leading and trailing
  // whitespace.
  for (const auto& c : cases) EXPECT_EQ(parse_hex_color_text(c.text), c.expected) << '"' << c.text << '"';
}

// Each case is rendered twice, by the script and by render_color_wheel_image, and the two are
// compared byte by byte as lowercase hex, without any tolerance for rounding.
TEST(ColorWheelReference, EqualsTheNumPyTranscriptionPixelForPixel) {
  const std::string cases =
      R"([{"side":128,"hue":0,"background":[37,40,48]},{"side":128,"hue":0.6,"background":[37,40,48]},)"
      R"({"side":160,"hue":0,"background":[240,241,244]},{"side":160,"hue":0.6,"background":[240,241,244]}])";
  // The JSON is passed between single quotes, so a case must not contain a single quote itself.
  const auto references =
      testing::reference_json_lines("tests/desktop/panels/color/color_wheel_reference.py '" + cases + "'");
  ASSERT_EQ(references.size(), 4u);
  for (const auto& reference : references) {
    const int side = reference["side"];
    const float hue = reference["hue"];
    const Rgb background{reference["background"][0], reference["background"][1], reference["background"][2]};
    // The buffer starts filled with 7 rather than 0, so a byte the renderer leaves unwritten does
    // not pass for a zero. Four bytes per pixel make 65536 bytes at side 128.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side * side * 4), 7);
    render_color_wheel_image(pixels, side, hue, background);
    const std::string expected = reference["pixels"];
    // Two hex digits stand for one byte. The loop below indexes the text at 2 * i + 1, so it must
    // not run on a shorter text.
    ASSERT_EQ(expected.size(), pixels.size() * 2);
    std::size_t differing = 0;
    // Holds the index of the first differing byte; dividing it by 4 below gives the pixel, so byte
    // 514 is reported as pixel 128.
    std::size_t first = pixels.size();
    static constexpr char digits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      if (expected[2 * i] != digits[pixels[i] >> 4] || expected[2 * i + 1] != digits[pixels[i] & 15]) {
        if (differing++ == 0) first = i;
      }
    }
    // One expectation after the loop gives one message per image instead of one for each wrong
    // byte.
    EXPECT_EQ(differing, 0u) << "side " << side << " hue " << hue << ", first at pixel " << first / 4;
  }
}

// The width is rounded to a whole side and then held within 128 and 160. For 150.5 the side is
// 151, Q = floor(55.5 × 1.4142135) = 78, and the offset (151 − 78) / 2 = 36.5 is cut to 36.
TEST(ColorWheel, SideFollowsTheWidthWithin128And160) {
  const struct {
    float width;
    WheelGeometry expected;
  } cases[] = {
      // Q = floor((S / 2 − 20) × 1.4142135), o = (S − Q) / 2.
      {40, {128, 62, 33}},
      {128, {128, 62, 33}},
      {150.4f, {150, 77, 36}},
      {150.5f, {151, 78, 36}},
      {160, {160, 84, 38}},
      {900, {160, 84, 38}},
  };
  for (const auto& c : cases) EXPECT_EQ(wheel_geometry_for_width(c.width), c.expected) << c.width;
}

TEST(ColorWheel, TheRegionHeldIsDecidedByTheDistanceFromTheCentre) {
  const WheelGeometry wheel = wheel_geometry_for_side(128);
  // Ring beyond 64 − 20 = 44 points from the centre.
  EXPECT_EQ(wheel_part_at(wheel, 64, 64), WheelDrag::square);
  // Exactly 44 points still counts as the square, although x = 108 lies to the right of the drawn
  // square, which spans 33 to 95. The ring begins only beyond that distance.
  EXPECT_EQ(wheel_part_at(wheel, 64 + 44, 64), WheelDrag::square);
  EXPECT_EQ(wheel_part_at(wheel, 64 + 44.5f, 64), WheelDrag::ring);
  EXPECT_EQ(wheel_part_at(wheel, 64, 2), WheelDrag::ring);
}

TEST(ColorWheel, RingChangesOnlyTheHueAndTheSquareOnlySaturationAndValue) {
  const WheelGeometry wheel = wheel_geometry_for_side(128);
  const Hsv half{0.0f, 0.5f, 1.0f};  // #FF8080
  // Straight below the centre: a quarter turn (y grows downwards).
  const WheelPick ring = wheel_pick(wheel, WheelDrag::ring, 64, 120, 0.9f, half);
  // The hue comes from the angle alone; the 0.9 passed in is replaced.
  EXPECT_FLOAT_EQ(ring.hue, 0.25f);
  // Saturation 0.5 and value 1 are kept from the old colour. At hue 0.25 the red channel is 0.75 ×
  // 255 = 191 (0xBF), green is full and blue is half (0x80).
  EXPECT_EQ(ring.colour, (Rgb{0xBF, 0xFF, 0x80}));
  // The ring's rule holds even when the point lies over the square.
  EXPECT_FLOAT_EQ(wheel_pick(wheel, WheelDrag::ring, 64 + 10, 64, 0.9f, half).hue, 0.0f);
  // Square: the top-right corner is full saturation and value of the wheel's hue.
  const WheelPick corner = wheel_pick(wheel, WheelDrag::square, 33 + 61, 33, 1.0f / 3.0f, half);
  // The square keeps the hue passed in, not that of the old colour, which is 0. The square starts
  // at 33 and is 62 wide, so 33 + 61 = 94 is its last column and already counts as full
  // saturation.
  EXPECT_FLOAT_EQ(corner.hue, 1.0f / 3.0f);
  EXPECT_EQ(corner.colour, (Rgb{0, 0xFF, 0}));
  // Beyond the square it clamps: bottom-left is black.
  EXPECT_EQ(wheel_pick(wheel, WheelDrag::square, 0, 127, 0.5f, half).colour, (Rgb{0, 0, 0}));
}

// Hue is a fraction of a full turn, so magenta at 300° is 5/6. A grey has no hue of its own and
// black no saturation either; both are reported as 0 instead of dividing by zero.
TEST(ColorValues, HueOfGreysIsZeroAndChannelsRoundTrip) {
  const struct {
    Rgb rgb;
    Hsv expected;
  } cases[] = {
      {{128, 128, 128}, {0, 0, 128.0f / 255.0f}},
      {{0, 0, 0}, {0, 0, 0}},
      {{255, 0, 0}, {0, 1, 1}},
      {{0, 255, 0}, {1.0f / 3.0f, 1, 1}},
      {{0, 0, 255}, {2.0f / 3.0f, 1, 1}},
      {{255, 0, 255}, {5.0f / 6.0f, 1, 1}},
  };
  for (const auto& c : cases) {
    const Hsv hsv = rgb_to_hsv(c.rgb);
    EXPECT_FLOAT_EQ(hsv.hue, c.expected.hue);
    EXPECT_FLOAT_EQ(hsv.saturation, c.expected.saturation);
    EXPECT_FLOAT_EQ(hsv.value, c.expected.value);
    // The way back starts from the computed values, so the float error of 128 / 255 must still
    // round to 128.
    EXPECT_EQ(hsv_to_rgb(hsv.hue, hsv.saturation, hsv.value), c.rgb);
  }
}

TEST(RecentColors, MostRecentFirstWithoutDuplicatesAndAtMostEight) {
  RecentColors recent;
  // Nine colours for eight places: the first one pushed, red 1, drops off the end.
  for (std::uint8_t i = 1; i <= 9; ++i) push_recent_color(recent, Rgb{i, 0, 0});
  ASSERT_EQ(recent.count, 8);
  EXPECT_EQ(recent.entries[0], (Rgb{9, 0, 0}));
  EXPECT_EQ(recent.entries[7], (Rgb{2, 0, 0}));
  // Red 5 stands at index 4. Pushing it again moves it to the front, shifts 9 to 6 back by one and
  // leaves 4, 3 and 2 where they were.
  push_recent_color(recent, Rgb{5, 0, 0});
  EXPECT_EQ(recent.count, 8);
  const std::array<Rgb, 8> moved{{{5, 0, 0}, {9, 0, 0}, {8, 0, 0}, {7, 0, 0}, {6, 0, 0}, {4, 0, 0}, {3, 0, 0}, {2, 0, 0}}};
  EXPECT_EQ(recent.entries, moved);
}

// The columns are held within 1 and 8 and the size within 1 and the control's size. Width 100
// gives floor(104 / 18) = 5 columns and (100 − 4 × 4) / 5 = 16.8 points each; width 232 would give
// 13 columns and is cut to 8.
TEST(SwatchGrid, ColumnsAndSizeFollowTheWidth) {
  const struct {
    float width, spacing, control;
    SwatchGrid expected;
  } cases[] = {
      // g = 4: columns floor((w + 4) / 18).
      {232, 8, 24, {4, 8, 24}},
      {100, 8, 24, {4, 5, 16.8f}},
      {10, 8, 24, {4, 1, 10}},
      {0, 8, 24, {4, 1, 1}},
  };
  for (const auto& c : cases) {
    const SwatchGrid grid = swatch_grid(c.width, c.spacing, c.control);
    EXPECT_EQ(grid.columns, c.expected.columns) << c.width;
    EXPECT_FLOAT_EQ(grid.size, c.expected.size) << c.width;
    EXPECT_FLOAT_EQ(grid.gap, c.expected.gap);
  }
}

}  // namespace
}  // namespace tavelu::desktop
