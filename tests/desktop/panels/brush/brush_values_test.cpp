// The brush panel's pure parts: size chips, the tip outline, the pressure
// editor's arithmetic and the requests the sections build.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "desktop/panels/brush/brush_arguments.h"
#include "desktop/panels/brush/brush_size_chips.h"
#include "desktop/panels/brush/pressure_response.h"
#include "desktop/panels/brush/saved_brushes.h"
#include "desktop/panels/brush/tip_coverage.h"
#include "desktop/panels/brush/tip_outline.h"

namespace tavelu::desktop {
namespace {

// Collects the diameters of all chips that would light up, so a test sees a second selected chip
// as well as a missing one.
std::vector<int> selected_chips(float radius) {
  std::vector<int> selected;
  for (int diameter : brush_size_diameters)
    if (brush_size_chip_selected(radius, diameter)) selected.push_back(diameter);
  return selected;
}

// The tolerance applies to the diameter, not the radius: 6.04 gives 12.08, which is 0.08 from 12
// and selects the chip, while 6.06 gives 12.12 and selects none.
TEST(BrushSizeChips, SelectedWithinATenthOfTheDiameter) {
  const struct {
    float radius;
    std::vector<int> selected;
  } cases[] = {
      {6.0f, {12}}, {6.04f, {12}}, {6.06f, {}}, {5.96f, {12}}, {0.5f, {1}}, {50.0f, {100}}, {7.0f, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(selected_chips(c.radius), c.selected) << c.radius;
}

// The corners are compared exactly and in order. Sine and cosine of a quarter turn in floating
// point leave small remainders where 0 belongs, which would fail here. A turn of 90 takes (x, y)
// to (-y, x), so the first corner (-1, -0.5) becomes (0.5, -1) and still comes first.
TEST(TipOutline, SquareCornersAreExactAtQuarterTurns) {
  const struct {
    float angle;
    std::vector<TipPoint> corners;
  } cases[] = {
      {0.0f, {{-1, -0.5f}, {1, -0.5f}, {1, 0.5f}, {-1, 0.5f}}},
      {90.0f, {{0.5f, -1}, {0.5f, 1}, {-0.5f, 1}, {-0.5f, -1}}},
      {-90.0f, {{-0.5f, 1}, {-0.5f, -1}, {0.5f, -1}, {0.5f, 1}}},
      {180.0f, {{1, 0.5f}, {-1, 0.5f}, {-1, -0.5f}, {1, -0.5f}}},
      {-180.0f, {{1, 0.5f}, {-1, 0.5f}, {-1, -0.5f}, {1, -0.5f}}},
  };
  for (const auto& c : cases) {
    const TipOutline outline = tip_outline_polygon(true, 0.5f, c.angle, 4);
    ASSERT_TRUE(outline);
    EXPECT_EQ(*outline, c.corners) << c.angle;
  }
}

TEST(TipOutline, ARoundTipIsACircleAndAnEllipseHasItsPoints) {
  // A fully round tip has no polygon at any angle, so callers must handle the empty result as a
  // circle.
  EXPECT_FALSE(tip_outline_polygon(false, 1.0f, 30.0f, 32));
  // Four points fall at 0, 90, 180 and 270 degrees, which are the ends of the two axes: 1 along x
  // and the roundness, 0.5, along y.
  const TipOutline ellipse = tip_outline_polygon(false, 0.5f, 0.0f, 4);
  ASSERT_TRUE(ellipse);
  ASSERT_EQ(ellipse->size(), 4u);
  const TipPoint expected[] = {{1, 0}, {0, 0.5f}, {-1, 0}, {0, -0.5f}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR((*ellipse)[i].x, expected[i].x, 1e-6);
    EXPECT_NEAR((*ellipse)[i].y, expected[i].y, 1e-6);
  }
  // 30°: cos and sin of 30 × 0.017453292.
  const TipOutline turned = tip_outline_polygon(false, 0.5f, 30.0f, 4);
  // The first point, (1, 0) before the turn, lands on the cosine and sine of the angle.
  EXPECT_NEAR((*turned)[0].x, 0.8660254, 1e-6);
  EXPECT_NEAR((*turned)[0].y, 0.5, 1e-6);
}

// An ellipse gets at least 32 points, even at size 0, and more as it grows: 64 at 200, 128 at 1000
// and 256 at 10000. A square has 4 at every size here, and a round tip 0, in line with its empty
// polygon.
TEST(TipOutline, PointCountFollowsTheSize) {
  const struct {
    bool square;
    float roundness;
    float size;
    std::size_t count;
  } cases[] = {
      {false, 0.5f, 1, 32},     {false, 0.5f, 100, 32},  {false, 0.5f, 1000, 128}, {false, 0.5f, 10000, 256},
      {false, 0.5f, 0, 32},     {false, 0.5f, 30, 32},   {false, 0.5f, 200, 64},   {true, 1.0f, 1000, 4},
      {true, 0.3f, 1, 4},       {false, 1.0f, 1000, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tip_outline_point_count(c.square, c.roundness, c.size), c.count) << c.size << ' ' << c.square;
}

// The match has no tolerance: 0.66 and 1.69 lie a hundredth beside a chip and select nothing. In
// curve mode even a gamma of exactly 1.0 leaves all chips unselected.
TEST(PressureEditor, GammaChipsAreSelectedByExactValueOutsideCurveMode) {
  const struct {
    bool curve;
    float gamma;
    const char* selected;
  } cases[] = {
      {false, 0.65f, "Light touch"}, {false, 0.66f, nullptr}, {false, 1.0f, "Linear"},
      {false, 1.7f, "Firm touch"},   {true, 1.0f, nullptr},   {false, 1.69f, nullptr},
  };
  for (const auto& c : cases) {
    // Stays null when no preset matches, and EXPECT_STREQ accepts two null pointers as equal.
    const char* found = nullptr;
    for (const PressurePreset& preset : pressure_gamma_presets)
      if (pressure_preset_selected(c.curve, c.gamma, preset)) found = preset.label;
    EXPECT_STREQ(found, c.selected) << c.gamma;
  }
}

// The percentages are the inputs 0.25, 0.5 and 0.75 raised to gamma, rounded to the nearest whole
// number. With gamma 0.5 the middle one is 0.7071, which gives 71 where cutting off would give 70.
TEST(PressureEditor, GammaBecomesThreePercentages) {
  const struct {
    float gamma;
    engine::PressurePoints points;
  } cases[] = {
      {1.0f, {25, 50, 75}}, {2.0f, {6, 25, 56}}, {0.5f, {50, 71, 87}}, {4.0f, {0, 6, 32}}, {0.25f, {71, 84, 93}},
  };
  for (const auto& c : cases) EXPECT_EQ(pressure_points_of_gamma(c.gamma), c.points) << c.gamma;
}

// The result is the gamma whose curve v = u^gamma passes through the pointer, that is ln v / ln u,
// kept to two decimals and held between 0.25 and 4. At (0.5, 0.25) this is 2. Holding u away from
// 0 and 1 and v away from 0 avoids infinite logarithms and a division by ln 1 = 0.
TEST(PressureEditor, GammaUnderThePointer) {
  const struct {
    float u, v, gamma;
  } cases[] = {
      {0.5f, 0.5f, 1.0f},   // the plot's centre
      {0.25f, 0.5f, 0.5f},  // ln 0.5 / ln 0.25
      {0.0f, 0.5f, 0.25f},  // u held at 0.05: 0.23 then the floor
      {0.5f, 0.0f, 4.0f},   // v held at 0.000001: 19.9 then the ceiling
      {0.5f, 0.25f, 2.0f},
      {0.7f, 0.5f, 1.94f},  // ln 0.5 / ln 0.7 = 1.9433
      {1.0f, 1.0f, 0.25f},  // u held at 0.95, v = 1: ln 1 = 0
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(pressure_gamma_at(c.u, c.v), c.gamma) << c.u << ',' << c.v;
}

TEST(PressureEditor, CycleGoesLinearFirmLight) {
  EXPECT_EQ(cycled_pressure_gamma(0.65f), 1.0f);
  EXPECT_EQ(cycled_pressure_gamma(0.89f), 1.0f);
  EXPECT_EQ(cycled_pressure_gamma(1.0f), 1.7f);
  EXPECT_EQ(cycled_pressure_gamma(1.29f), 1.7f);
  EXPECT_EQ(cycled_pressure_gamma(1.7f), 0.65f);
}

// The points stand at a quarter, a half and three quarters of the width, and a press takes the
// nearest. The borders are therefore 37.5 and 62.5 on a width of 100, and presses beyond the outer
// points still pick them.
TEST(PressureEditor, APressPicksThePointByItsColumnAndADragStaysBetweenNeighbours) {
  const struct {
    float x;
    int index;
  } picks[] = {{0, 0}, {10, 0}, {37.4f, 0}, {37.6f, 1}, {50, 1}, {62.6f, 2}, {100, 2}, {150, 2}};
  for (const auto& c : picks) EXPECT_EQ(pressure_point_at(c.x, 0, 100), c.index) << c.x;

  // Each drag starts from these same points. Screen y grows downwards, so y = 40 means 60 %. The
  // result is then held between the neighbours, with 0 and 100 as the outer limits: the last point
  // dragged to y = 60 would be 40 % but stops at 50.
  const std::array<std::uint8_t, 3> points{25, 50, 75};
  const struct {
    int index;
    float y;  // drawing area 100 high, bottom at 100
    std::uint8_t percentage;
  } drags[] = {
      {1, 0, 75},    // above the 75 % point: stops there
      {1, 90, 25},   // below the 25 % point
      {1, 40, 60},   {0, 100, 0}, {0, 200, 0}, {2, -50, 100}, {2, 30, 70}, {2, 60, 50},
  };
  for (const auto& c : drags)
    EXPECT_EQ(dragged_pressure_percentage(points, c.index, c.y, 100, 100), c.percentage) << c.index << ' ' << c.y;
}

// The first fact present wins, in the order drag, pen, pointer. A dragged index counts from 0, so
// it stands at (index + 1) / 4. Positions are held between 0 and 1, and with no fact at all the
// marker rests at 0.5.
TEST(PressureEditor, TheMarkerStandsAtTheDraggedPointThenThePenThenThePointer) {
  const struct {
    PressureMarkerFacts facts;
    float at;
  } cases[] = {
      {{1, 0.9f, 0.2f}, 0.5f},                       // the dragged 50 % point
      {{2, std::nullopt, std::nullopt}, 0.75f},
      {{std::nullopt, 0.3f, 0.8f}, 0.3f},            // the live pen over the pointer
      {{std::nullopt, 1.4f, std::nullopt}, 1.0f},     // clamped
      {{std::nullopt, std::nullopt, 0.8f}, 0.8f},
      {{std::nullopt, std::nullopt, -0.2f}, 0.0f},
      {{std::nullopt, std::nullopt, std::nullopt}, 0.5f},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(pressure_marker_position(c.facts), c.at);
}

TEST(BrushRequests, TextureArgumentsAndTheirChange) {
  // Without a texture the given scale 5 and depth 0.3 are dropped and both go out as 1.
  EXPECT_EQ(brush_texture_arguments(engine::BrushTexture::none, 5, 0.3f),
            (json::Value{{"texture", "none"}, {"texture_scale", 1}, {"texture_depth", 1.0}}));
  EXPECT_EQ(brush_texture_arguments(engine::BrushTexture::canvas, 2.6f, 0.5f),
            (json::Value{{"texture", "canvas"}, {"texture_scale", 3}, {"texture_depth", 0.5}}));
  // JSON has no number for NaN, so the depth goes out as null.
  EXPECT_TRUE(brush_texture_arguments(engine::BrushTexture::dots, 2, std::nanf(""))["texture_depth"].is_null());

  engine::PresetParameters brush;
  brush.texture = engine::BrushTexture::paper;
  brush.texture_scale = 3;
  brush.texture_depth = 0.5f;
  // The scale is rounded before it is compared, as it is when sent: 3.2 becomes 3 and is no
  // change, while 3.6 becomes 4 and is one. The depth is compared as it stands, so 0.51 against
  // 0.5 counts.
  EXPECT_FALSE(brush_texture_changed(brush, engine::BrushTexture::paper, 3.2f, 0.5f));
  EXPECT_TRUE(brush_texture_changed(brush, engine::BrushTexture::paper, 3.6f, 0.5f));
  EXPECT_TRUE(brush_texture_changed(brush, engine::BrushTexture::paper, 3, 0.51f));
  EXPECT_TRUE(brush_texture_changed(brush, engine::BrushTexture::dots, 3, 0.5f));
}

// The nearest float to 0.01, widened to double, is slightly below 0.01. The minimum must therefore
// go out as the double itself, and a smaller spacing such as 0 is raised to it.
TEST(BrushRequests, DabSpacingAtItsMinimumIsExactlyOneHundredth) {
  EXPECT_EQ(dab_spacing_arguments(dab_spacing_minimum)["spacing"].get<double>(), 0.01);
  EXPECT_EQ(dab_spacing_arguments(0.0f)["spacing"].get<double>(), 0.01);
  EXPECT_EQ(dab_spacing_arguments(0.5f)["spacing"].get<double>(), 0.5);
  EXPECT_TRUE(dab_spacing_arguments(std::numeric_limits<float>::infinity())["spacing"].is_null());
}

TEST(BrushRequests, VariationSeedWrapsAndEveryFieldCounts) {
  // The largest 32-bit seed is followed by 0.
  EXPECT_EQ(next_variation_seed(4294967295u), 0u);
  EXPECT_EQ(next_variation_seed(41u), 42u);

  const engine::BrushVariation session{0.1f, 0.2f, 30.0f, 0.0f, 0.0f, 7};
  // Returns a copy of the session's variation with one change, so each expectation below tests a
  // single field.
  auto with = [&](auto change) {
    engine::BrushVariation copy = session;
    change(copy);
    return copy;
  };
  EXPECT_FALSE(brush_variation_changed(session, session));
  EXPECT_TRUE(brush_variation_changed(with([](auto& v) { v.size = 0.11f; }), session));
  EXPECT_TRUE(brush_variation_changed(with([](auto& v) { v.color = 0.5f; }), session));
  EXPECT_TRUE(brush_variation_changed(with([](auto& v) { v.seed = 8; }), session));
  EXPECT_TRUE(brush_variation_changed(with([](auto& v) { v.angle = std::nanf(""); }), session));
  // All six members are sent, including those that are 0 or unchanged.
  const json::Value sent = brush_variation_arguments(with([](auto& v) { v.seed = 0; }));
  ASSERT_TRUE(sent.contains("variation"));
  EXPECT_EQ(sent["variation"].size(), 6u);
  EXPECT_EQ(sent["variation"]["seed"], 0);
}

// Only what differs from the brush is sent, but the two axis positions always travel as a pair.
// Setting the edit's last member sends both as 0.5 even when they already are, and overrides the
// edit's own values: 0.25 in the last case goes out as 0.5.
TEST(BrushRequests, SymmetryMembersGoOutTogether) {
  engine::PresetParameters brush;  // off, 0.5, 0.5
  const struct {
    SymmetryEdit edit;
    json::Value expected;
  } cases[] = {
      {{engine::Symmetry::off, 0.5f, 0.5f, false}, json::Value::object()},
      {{engine::Symmetry::off, 0.25f, 0.75f, false}, {{"symmetry_x", 0.25}, {"symmetry_y", 0.75}}},
      {{engine::Symmetry::off, 0.5f, 0.5f, true}, {{"symmetry_x", 0.5}, {"symmetry_y", 0.5}}},
      {{engine::Symmetry::vertical, 0.5f, 0.5f, false}, {{"symmetry", "vertical"}}},
      {{engine::Symmetry::both, 0.25f, 0.5f, true}, {{"symmetry", "both"}, {"symmetry_x", 0.5}, {"symmetry_y", 0.5}}},
  };
  for (const auto& c : cases) EXPECT_EQ(symmetry_arguments(c.edit, brush), c.expected) << c.expected.dump();
}

// The typed text is lower-cased but not trimmed, and its spaces count. "d i" matches across the
// gap in "hard ink", while "round " finds nothing because no name has a space after that word.
TEST(SavedBrushes, ThePlainSubstringOfLowerCasedNamesFindsCardsInLibraryOrder) {
  std::vector<SavedBrushCard> cards;
  for (const char* name : {"Soft Round", "Hard Ink", "soft pencil", "Ünicode Soft"}) {
    SavedBrushCard card;
    card.name = name;
    card.owner = "painting";
    card.tool_id = "pencil";
    card.available = true;
    cards.push_back(std::move(card));
  }
  // Only the letters A to Z are lowered, so the bytes of the "Ü" stay as they are and the rest of
  // that name can still be found.
  for (auto& card : cards) {
    card.search_key = card.name;
    for (char& c : card.search_key)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  const struct {
    const char* search;
    std::vector<std::size_t> found;
  } cases[] = {
      {"SOFT", {0, 2, 3}}, {"", {0, 1, 2, 3}}, {"ink", {1}}, {"d i", {1}}, {"round ", {}}, {"ft r", {0}},
  };
  for (const auto& c : cases) EXPECT_EQ(matching_saved_brushes(cards, c.search), c.found) << c.search;
}

// The expected values are the columns, card width, row pitch, row count, first row drawn and the
// row after the last. At width 130 = 5 × 26 two cards of (130 - 4) / 2 = 63 fit. Scrolled to 130,
// the view covers 130 to 230, which touches rows 2 and 3. One further row is drawn, so the end is
// 5, but it never passes the row count.
TEST(SavedBrushes, TheGridKeepsTwoColumnsFromFiveControlHeightsAndDrawsTheRowsInView) {
  const struct {
    float width;
    std::size_t matches;
    float scroll, view;
    SavedBrushGrid grid;
  } cases[] = {
      // Control height 26, spacing 4, vertical spacing 4: rows of 60.
      {130, 5, 0, 100, {2, 63, 60, 3, 0, 3}},
      {129.9f, 5, 0, 100, {1, 129.9f, 60, 5, 0, 3}},
      {200, 20, 130, 100, {2, 98, 60, 10, 2, 5}},
      {200, 20, 590, 100, {2, 98, 60, 10, 9, 10}},
      {200, 0, 0, 100, {2, 98, 60, 0, 0, 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(saved_brush_grid(c.width, 26, 4, 4, c.matches, c.scroll, c.view), c.grid) << c.width << ' ' << c.scroll;
}

TEST(TipCoverage, TheRequestCarriesTheTipAndCoverageBecomesPremultipliedWhite) {
  engine::PresetParameters tip;
  tip.tip_shape = engine::TipShape::square;
  tip.tip_roundness = 0.5f;
  tip.tip_angle = -30.0f;
  tip.hardness = 0.25f;
  tip.texture = engine::BrushTexture::dots;
  tip.texture_scale = 4;
  tip.texture_depth = 0.75f;
  const TipPreviewRequest request = tip_preview_request(tip);
  EXPECT_EQ(request.tip_bitmap, nullptr);
  EXPECT_EQ(request.tip_bitmap_length, 0u);
  // The enumerations cross into the request as plain numbers, so reordering their values would
  // change what is asked for.
  EXPECT_EQ(request.tip_shape, 1u);
  EXPECT_EQ(request.roundness, 0.5f);
  EXPECT_EQ(request.angle, -30.0f);
  EXPECT_EQ(request.hardness, 0.25f);
  EXPECT_EQ(request.texture, 3u);
  EXPECT_EQ(request.texture_scale, 4u);
  EXPECT_EQ(request.texture_depth, 0.75f);
  EXPECT_EQ(request.reserved, 0u);

  const std::vector<std::uint8_t> coverage{0, 128, 255};
  // Each coverage byte is repeated for all four channels, so 128 becomes 128, 128, 128, 128.
  EXPECT_EQ(tip_coverage_pixels(coverage),
            (std::vector<std::uint8_t>{0, 0, 0, 0, 128, 128, 128, 128, 255, 255, 255, 255}));
}

// The update returns true when it samples again and false when the inputs equal those of the last
// call. The shape holds 33 points, so a plot 64 wide has one every 2 units.
TEST(PressureShape, SampledAgainOnlyWhenAnInputOfTheShapeChanges) {
  const PressureShapeInputs base{.curve_mode = false, .gamma = 2.0f, .left = 10, .top = 20, .right = 74, .bottom = 84,
                                 .band_colour = 1, .line_colour = 2};
  PressureShape shape;
  ASSERT_TRUE(update_pressure_shape(shape, base));
  // p^2 over a 64-point square: p = 0.5 at x 42 gives 0.25, 16 points up.
  EXPECT_EQ(shape.samples[0], (PressureShapePoint{10, 84}));
  EXPECT_EQ(shape.samples[16], (PressureShapePoint{42, 68}));
  EXPECT_EQ(shape.samples[32], (PressureShapePoint{74, 20}));
  EXPECT_FALSE(update_pressure_shape(shape, base));

  const struct {
    const char* name;
    void (*change)(PressureShapeInputs&);
  } changes[] = {
      {"mode", [](PressureShapeInputs& i) { i.curve_mode = true; }},
      {"points", [](PressureShapeInputs& i) { i.points = {10, 20, 30}; }},
      {"gamma", [](PressureShapeInputs& i) { i.gamma = 2.01f; }},
      {"pressure size", [](PressureShapeInputs& i) { i.pressure_size = false; }},
      {"pressure opacity", [](PressureShapeInputs& i) { i.pressure_opacity = true; }},
      {"minimum size", [](PressureShapeInputs& i) { i.minimum_radius = 0.1f; }},
      {"minimum opacity", [](PressureShapeInputs& i) { i.minimum_opacity = 0.1f; }},
      {"plot moved", [](PressureShapeInputs& i) { i.top = 21; }},
      {"plot wider", [](PressureShapeInputs& i) { i.right = 90; }},
      {"band colour", [](PressureShapeInputs& i) { i.band_colour = 3; }},
      {"line colour", [](PressureShapeInputs& i) { i.line_colour = 3; }},
  };
  // The second call shows that the new inputs were stored, and the return to the base keeps each
  // case to one change. The points count as an input even though the base is not in curve mode.
  for (const auto& c : changes) {
    PressureShapeInputs changed = base;
    c.change(changed);
    EXPECT_TRUE(update_pressure_shape(shape, changed)) << c.name;
    EXPECT_FALSE(update_pressure_shape(shape, changed)) << c.name;
    ASSERT_TRUE(update_pressure_shape(shape, base));
  }

  // Curve mode with the linear points [25, 50, 75]: the diagonal.
  PressureShapeInputs linear = base;
  linear.curve_mode = true;
  linear.points = {25, 50, 75};
  ASSERT_TRUE(update_pressure_shape(shape, linear));
  // Sample 8 of 32 is a pressure of 0.25, which the linear points map to 25 % of the 64-unit
  // height, 16 up from the bottom. Sample 24 is 0.75 and 48 up.
  EXPECT_NEAR(shape.samples[8].y, 84 - 16, 1e-3);
  EXPECT_NEAR(shape.samples[24].y, 84 - 48, 1e-3);
}

}  // namespace
}  // namespace tavelu::desktop
