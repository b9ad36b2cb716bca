// The selection overlay picture: its size (for the outline no finer than
// the screen), the tint, the edge threshold and the dashes, and the
// reduction of planes larger than 1024 per side or shown below 100 %.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "desktop/canvas/overlays/selection_overlay_image.h"
#include "reference_script.h"

namespace tavelu::desktop {
namespace {

// Hand-made selection planes are turned into overlay pictures, and the size, the premultiplied
// RGBA texels and the flags of the result are compared with worked values. The first tests call
// the size, tint and threshold helpers alone, and the later ones run the full render and read
// single texels back. The last test takes its planes and its expected bytes from a Python script
// and compares whole pictures. The bytes are one coverage value per pixel, row by row, so the
// index in a plane is y × width + x.
engine::SharedSelectionWire plane(std::uint64_t width, std::uint64_t height, std::vector<std::uint8_t> bytes) {
  auto wire = std::make_shared<engine::SelectionWire>();
  wire->width = width;
  wire->height = height;
  wire->coverage = engine::SelectionCoverage(bytes);
  return wire;
}

// The value is the same for width × height pixels: 255 is fully selected, 0 not selected at all.
engine::SharedSelectionWire filled(std::uint64_t width, std::uint64_t height, std::uint8_t value) {
  return plane(width, height, std::vector<std::uint8_t>(width * height, value));
}

// Texels lie row by row with four bytes apiece, so (2, 1) in a picture 9 wide starts at byte (1 ×
// 9 + 2) × 4 = 44. Both x and y must lie inside image.size, as nothing here checks them.
OverlayTexel texel(const SelectionOverlayImage& image, std::uint32_t x, std::uint32_t y) {
  const std::size_t at = (static_cast<std::size_t>(y) * image.size.width + x) * 4;
  return OverlayTexel{image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
}

// White and black are the two dash colours, both opaque. Clear has zero in its colour channels
// too, because the picture is premultiplied.
constexpr OverlayTexel white{255, 255, 255, 255};
constexpr OverlayTexel black{0, 0, 0, 255};
constexpr OverlayTexel clear{0, 0, 0, 0};
// One screen pixel per plane pixel: 100 %.
constexpr float actual_pixels = 1.0f;

// The longer side is brought to 1024 and the other follows, rounded: 3 × 1024 / 2000 = 1.536 gives
// 2. A side never reaches 0: 1 × 1024 / 4096 = 0.25 still gives 1. Planes already within the limit
// keep their size.
TEST(SelectionOverlayImage, SidesScaleToAtMost1024WithTheAspectKept) {
  const struct {
    std::uint64_t w, h;
    OverlaySize expected;
  } cases[] = {{4096, 4096, {1024, 1024}}, {4096, 100, {1024, 25}}, {3, 2000, {2, 1024}},
               {1, 4096, {1, 1024}},       {800, 600, {800, 600}},  {1024, 1024, {1024, 1024}}};
  for (const auto& c : cases) EXPECT_EQ(overlay_image_size(c.w, c.h), c.expected) << c.w << "x" << c.h;
}

// Screen sizes are cut down to whole texels: 4096 × 0.05 = 204.8 gives 204. The result is at least
// 1 per side, as for 30 × 20 at 2 %, and never larger than the reduced plane: at 86 % the screen
// would take 1032 × 774, so 1024 × 768 stays. Zooming in does not enlarge it, and the overlay
// display ignores the scale.
TEST(SelectionOverlayImage, TheOutlineIsNoFinerThanTheScreen) {
  // At 74 % a 1200 × 900 plane shows on 888 × 666 screen pixels: its
  // 1024 × 768 texels would be narrower than a pixel.
  const struct {
    std::uint64_t w, h;
    SelectionDisplay display;
    float scale;
    OverlaySize expected;
  } cases[] = {{1200, 900, SelectionDisplay::outline, 0.74f, {888, 666}},
               {1200, 900, SelectionDisplay::outline, 0.486f, {583, 437}},
               {1200, 900, SelectionDisplay::outline, 0.25f, {300, 225}},
               {1200, 900, SelectionDisplay::outline, 1.0f, {1024, 768}},
               {1200, 900, SelectionDisplay::outline, 0.86f, {1024, 768}},
               {1200, 900, SelectionDisplay::overlay, 0.25f, {1024, 768}},
               {800, 600, SelectionDisplay::outline, 4.0f, {800, 600}},
               {800, 600, SelectionDisplay::outline, 0.5f, {400, 300}},
               {4096, 100, SelectionDisplay::outline, 0.05f, {204, 5}},
               {30, 20, SelectionDisplay::outline, 0.02f, {1, 1}}};
  for (const auto& c : cases)
    EXPECT_EQ(selection_overlay_size(c.w, c.h, c.display, c.scale), c.expected)
        << c.w << "x" << c.h << " at " << c.scale;
}

TEST(SelectionOverlayImage, TintIsThePremultipliedRedOverWhatIsNotSelected) {
  // (244, 49, 85) at alpha 142, each channel × 142 / 255 rounded.
  EXPECT_EQ(overlay_tint(0), (OverlayTexel{136, 27, 47, 142}));
  EXPECT_EQ(overlay_tint(255), clear);
  // One step short of fully selected leaves ⌊1 × 142 / 255⌋ = 0 for the alpha, so the texel is
  // already clear.
  EXPECT_EQ(overlay_tint(254), clear);
  // ⌊127 × 142 / 255⌋ = 70; 244 × 70 / 255 = 66.98.
  EXPECT_EQ(overlay_tint(128), (OverlayTexel{67, 13, 23, 70}));
}

// For a largest coverage of 128 or 255 the threshold is 128. Below that it is half the largest,
// rounded up: 127 gives 64 and 3 gives 2. Zero gives 1 and not 0, so that the zero bytes of an
// empty plane do not count as inside.
TEST(SelectionOverlayImage, EdgeThresholdFollowsTheLargestCoverage) {
  const struct {
    std::uint8_t largest, threshold;
  } cases[] = {{255, 128}, {128, 128}, {127, 64}, {100, 50}, {3, 2}, {1, 1}, {0, 1}};
  for (const auto& c : cases) EXPECT_EQ(outline_threshold(c.largest), c.threshold) << int(c.largest);
}

// What lies beyond the plane counts as not selected, so the outermost pixels are an edge even
// though no byte differs from its neighbours.
TEST(SelectionOverlayImage, AFullySelectedPlaneOutlinesExactlyTheBorder) {
  const SelectionOverlayImage image =
      render_selection_overlay_image(filled(9, 7, 255), SelectionDisplay::outline, actual_pixels);
  ASSERT_EQ(image.size, (OverlaySize{9, 7}));
  EXPECT_FALSE(image.empty);
  for (std::uint32_t y = 0; y < 7; ++y)
    for (std::uint32_t x = 0; x < 9; ++x) {
      // The last column is 8 and the last row 6. Only the alpha is compared, since the border's
      // dashes change between white and black while both are opaque.
      const bool border = x == 0 || y == 0 || x == 8 || y == 6;
      EXPECT_EQ(texel(image, x, y).a, border ? 255 : 0) << x << "," << y;
    }
}

TEST(SelectionOverlayImage, DashesAlternateEveryFourPixels) {
  // Every 2 × 2 block holds one selected byte: each reduced pixel straddles
  // the edge, so the whole image is marked.
  std::vector<std::uint8_t> bytes(2048 * 2048, 0);
  for (std::size_t y = 0; y < 2048; y += 2)
    for (std::size_t x = 0; x < 2048; x += 2) bytes[y * 2048 + x] = 255;
  const SelectionOverlayImage image =
      render_selection_overlay_image(plane(2048, 2048, std::move(bytes)), SelectionDisplay::outline, actual_pixels);
  // 2048 halves exactly to 1024, so one texel stands for one 2 × 2 block.
  ASSERT_EQ(image.size, (OverlaySize{1024, 1024}));
  for (std::uint32_t y = 0; y < 4; ++y)
    for (std::uint32_t x = 0; x < 4; ++x) EXPECT_EQ(texel(image, x, y), white) << x << "," << y;
  // The colour follows x / 4 + y / 4 in whole numbers, white when even and black when odd: (4, 0)
  // gives 1, (4, 4) gives 2, and (1023, 1023) gives 255 + 255 = 510. The dashes are therefore
  // squares in image texels and do not run along the edge.
  EXPECT_EQ(texel(image, 4, 0), black);
  EXPECT_EQ(texel(image, 0, 4), black);
  EXPECT_EQ(texel(image, 4, 4), white);
  EXPECT_EQ(texel(image, 1023, 1023), white);
}

TEST(SelectionOverlayImage, ASoftSelectionIsOutlinedAtHalfItsLargestCoverage) {
  // Largest 100, threshold 50: the 49 ring is outside, the 50 ring inside.
  std::vector<std::uint8_t> bytes(7 * 7, 0);
  // The order of the writes matters: a 5 × 5 square of 49 first, then its inner 3 × 3 of 50, then
  // the centre.
  for (std::size_t y = 1; y < 6; ++y)
    for (std::size_t x = 1; x < 6; ++x) bytes[y * 7 + x] = 49;
  for (std::size_t y = 2; y < 5; ++y)
    for (std::size_t x = 2; x < 5; ++x) bytes[y * 7 + x] = 50;
  // This one pixel sets the largest coverage. Without it the largest would be 50, the threshold
  // 25, and the ring of 49 would count as inside.
  bytes[3 * 7 + 3] = 100;
  const SelectionOverlayImage image =
      render_selection_overlay_image(plane(7, 7, bytes), SelectionDisplay::outline, actual_pixels);
  EXPECT_EQ(texel(image, 1, 1), clear);
  // (2, 2) passes the threshold and touches the ring of 49, so it is an edge. (4, 3) is one as
  // well, but 4 / 4 + 3 / 4 = 1 makes it black. The centre has only inside neighbours and stays
  // clear.
  EXPECT_EQ(texel(image, 2, 2), white);
  EXPECT_EQ(texel(image, 4, 3), black);
  EXPECT_EQ(texel(image, 3, 3), clear);
}

// With nothing selected there is no edge to draw, while the overlay marks the whole plane at the
// full tint of coverage 0.
TEST(SelectionOverlayImage, AnEmptyPlaneIsClearInOutlineAndTintedInOverlay) {
  const SelectionOverlayImage outline =
      render_selection_overlay_image(filled(5, 4, 0), SelectionDisplay::outline, actual_pixels);
  const SelectionOverlayImage overlay =
      render_selection_overlay_image(filled(5, 4, 0), SelectionDisplay::overlay, actual_pixels);
  // The flag describes the plane and not the picture: it is set for the overlay too, although that
  // picture is tinted throughout.
  EXPECT_TRUE(outline.empty);
  EXPECT_TRUE(overlay.empty);
  for (std::uint32_t y = 0; y < 4; ++y)
    for (std::uint32_t x = 0; x < 5; ++x) {
      EXPECT_EQ(texel(outline, x, y), clear);
      EXPECT_EQ(texel(overlay, x, y), (OverlayTexel{136, 27, 47, 142}));
    }
}

TEST(SelectionOverlayImage, OverlayOfAReducedPlaneTakesTheRoundedMeanOfEachBlock) {
  // Left column of each 2 × 2 block selected: ⌊(510 + 2) / 4⌋ = 128.
  std::vector<std::uint8_t> bytes(2048 * 4, 0);
  for (std::size_t y = 0; y < 4; ++y)
    for (std::size_t x = 0; x < 2048; x += 2) bytes[y * 2048 + x] = 255;
  const SelectionOverlayImage image =
      render_selection_overlay_image(plane(2048, 4, std::move(bytes)), SelectionDisplay::overlay, actual_pixels);
  ASSERT_EQ(image.size, (OverlaySize{1024, 2}));
  // The rounding shows in the tint: a mean cut down to 127 would give alpha ⌊128 × 142 / 255⌋ = 71
  // in place of 70. The blocks are alike, so the first and the last texel are enough.
  EXPECT_EQ(texel(image, 0, 0), overlay_tint(128));
  EXPECT_EQ(texel(image, 1023, 1), overlay_tint(128));
}

TEST(SelectionOverlayImage, TheImageCarriesItsPlaneAndMode) {
  const engine::SharedSelectionWire selection = filled(4, 4, 255);
  const SelectionOverlayImage image =
      render_selection_overlay_image(selection, SelectionDisplay::overlay, actual_pixels);
  // This compares the shared pointers and not the bytes, so a receiver can tell which selection a
  // finished picture was made from.
  EXPECT_EQ(image.selection, selection);
  EXPECT_EQ(image.display, SelectionDisplay::overlay);
  EXPECT_EQ(image.rgba.size(), 4u * 4u * 4u);
}

}  // namespace
}  // namespace tavelu::desktop

namespace tavelu::desktop {
namespace {

// Two hex digits make one byte, so "ff00" gives 255 and 0. A single digit left at the end is
// dropped by the division.
std::vector<std::uint8_t> from_hex(const std::string& text) {
  std::vector<std::uint8_t> bytes(text.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(std::stoi(text.substr(2 * i, 2), nullptr, 16));
  return bytes;
}

TEST(SelectionOverlayReference, EqualsTheNumPyTranscriptionForReducedAndFullSizePlanes) {
  // Uneven blocks both ways, an exact quarter, a thin strip, a plane at its own size.
  const std::string cases =
      R"([{"width":1500,"height":700,"seed":3,"mode":"outline"},{"width":1500,"height":700,"seed":3,"mode":"overlay"},)"
      R"({"width":2048,"height":1030,"seed":4,"mode":"outline"},{"width":4096,"height":100,"seed":5,"mode":"overlay"},)"
      R"({"width":300,"height":200,"seed":6,"mode":"outline"},{"width":300,"height":200,"seed":6,"mode":"overlay"},)"
      // Outlines built at the screen's size below 100 %; the tint is not.
      R"({"width":1200,"height":900,"seed":7,"mode":"outline","scale":0.74},)"
      R"({"width":1200,"height":900,"seed":7,"mode":"outline","scale":0.486},)"
      R"({"width":4096,"height":100,"seed":5,"mode":"outline","scale":0.2},)"
      R"({"width":300,"height":200,"seed":6,"mode":"outline","scale":0.25},)"
      R"({"width":300,"height":200,"seed":6,"mode":"overlay","scale":0.25}])";
  // The JSON has double quotes but no single ones, so it stays whole between the single quotes of
  // the command.
  const auto references =
      testing::reference_json_lines("tests/desktop/canvas/overlays/selection_overlay_reference.py '" + cases + "'");
  // Without this count a script that printed nothing would leave the loop below with nothing to
  // check, and the test would pass.
  ASSERT_EQ(references.size(), 11u);
  for (const auto& reference : references) {
    const std::uint64_t width = reference["width"];
    const std::uint64_t height = reference["height"];
    const std::string mode = reference["mode"];
    // The plane comes from the script's own reply, so both sides work on the same bytes. A reply
    // without a scale means 100 %.
    const SelectionOverlayImage image = render_selection_overlay_image(
        plane(width, height, from_hex(reference["plane"])),
        mode == "overlay" ? SelectionDisplay::overlay : SelectionDisplay::outline, reference.value("scale", 1.0f));
    ASSERT_EQ(image.size, (OverlaySize{reference["image_width"], reference["image_height"]})) << width << "x" << height;
    const std::vector<std::uint8_t> expected = from_hex(reference["rgba"]);
    // The loop below indexes both buffers by the same i, so their lengths have to agree first.
    ASSERT_EQ(image.rgba.size(), expected.size());
    std::size_t differing = 0;
    std::size_t first = 0;
    // The counter is raised only for a differing byte, and its value before the raise is 0 just
    // once, which keeps the first position. Dividing by 4 turns it into a texel: byte 10 is in
    // texel 2.
    for (std::size_t i = 0; i < expected.size(); ++i)
      if (image.rgba[i] != expected[i] && differing++ == 0) first = i;
    EXPECT_EQ(differing, 0u) << width << "x" << height << " " << mode << ", first at texel " << first / 4;
  }
}

}  // namespace
}  // namespace tavelu::desktop
