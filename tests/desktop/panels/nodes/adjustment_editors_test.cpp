// The adjustment editors of the node bodies: threshold and posterize,
// hue/saturation/lightness, levels, and the curves editor's point edits,
// state ring, backend request and preview.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/sha256.h"
#include "desktop/panels/nodes/curves_editor.h"
#include "desktop/panels/nodes/hsl_editor.h"
#include "desktop/panels/nodes/levels_editor.h"
#include "desktop/panels/nodes/quantization_editor.h"
#include "engine/composition_fixtures.h"
#include "reference_script.h"
#include "support/headless_frames.h"

namespace tavelu::desktop::nodes {
namespace {

using engine::Curve;
using engine::CurveInterpolation;
using engine::CurvePoint;
using engine::QuantizationEffect;

// A typed number is clamped to the effect's range and loses its fraction: threshold holds 0..255,
// posterize 2..256, so 257 is stored as 256, 0 as 2 and 17.9 as 17.
TEST(QuantizationEditor, RangesAndResets) {
  struct Case {
    QuantizationEffect effect;
    double field;
    std::uint32_t stored;
  };
  const Case cases[] = {
      {QuantizationEffect::threshold, 0, 0},     {QuantizationEffect::threshold, 255, 255},
      {QuantizationEffect::threshold, 300, 255}, {QuantizationEffect::posterize, 256, 256},
      {QuantizationEffect::posterize, 257, 256}, {QuantizationEffect::posterize, 0, 2},
      {QuantizationEffect::posterize, 17.9, 17}, {QuantizationEffect::threshold, -4, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(quantization_field_value(c.effect, c.field), c.stored) << c.field;
  EXPECT_EQ(quantization_range(QuantizationEffect::threshold).reset, 128u);
  EXPECT_EQ(quantization_range(QuantizationEffect::posterize).reset, 4u);
  EXPECT_STREQ(quantization_range(QuantizationEffect::threshold).label, "Threshold Level");
  EXPECT_STREQ(quantization_range(QuantizationEffect::posterize).label, "Posterize Levels");
}

// Out-of-range hues stop at the limit instead of wrapping round the circle: -250 becomes -180, not
// 110. Fractions are kept, unlike in the threshold and posterize fields.
TEST(HslEditor, FieldsHoldTheirRanges) {
  struct Case {
    HslField field;
    double typed, stored;
  };
  const Case cases[] = {{HslField::hue, -250, -180}, {HslField::hue, 181, 180},       {HslField::hue, 12.5, 12.5},
                        {HslField::saturation, -35, -35}, {HslField::saturation, 101, 100},
                        {HslField::lightness, -100.5, -100}};
  for (const Case& c : cases) EXPECT_EQ(hsl_field_value(c.field, c.typed), c.stored) << c.typed;
}

TEST(LevelsEditor, WarningsResetsAndRamps) {
  engine::LevelsRange range;
  range.input_black = 200;
  range.input_white = 200;
  EXPECT_TRUE(levels_input_inverted(range));
  range.input_white = 201;
  EXPECT_FALSE(levels_input_inverted(range));
  EXPECT_STREQ(levels_inverted_message, "Input white must exceed input black.");

  engine::Levels levels;
  EXPECT_TRUE(levels_are_identity(levels));
  levels.channels.green.gamma = 1.0000001;
  EXPECT_FALSE(levels_are_identity(levels));
  // Channel 0 is the range stored directly in Levels, and 2 is green. Only green was changed, so
  // channel 0 still reads as identity.
  EXPECT_TRUE(engine::levels_range_is_identity(levels_channel(levels, 0)));
  EXPECT_FALSE(engine::levels_range_is_identity(levels_channel(levels, 2)));
  set_levels_channel(levels, 0, engine::LevelsRange{10, 250, 2.0, 5, 240});
  EXPECT_EQ(levels.input_black, 10);
  EXPECT_EQ(levels.output_white, 240);

  // Grey of cell i: round(from + (to - from) i / 31).
  EXPECT_EQ(level_ramp_cell(0, 255, 0), 0);
  EXPECT_EQ(level_ramp_cell(0, 255, 31), 255);
  // 255 * 15 / 31 is 123.39, which rounds to 123. Index 31 is the last of 32 cells, which is why
  // the divisor is 31 and both ends are met exactly.
  EXPECT_EQ(level_ramp_cell(0, 255, 15), 123);
  EXPECT_EQ(level_ramp_cell(255, 0, 0), 255);
  EXPECT_EQ(level_ramp_cell(255, 0, 31), 0);
}

TEST(CurvesTableSpecReference, BytesAreThoseOfTheLayoutPackedByPython) {
  // SHA-256 of the bytes as curves_table_spec.py packs them.
  struct Case {
    const char* name;
    Curve curve;
    const char* sha256;
  };
  const Case cases[] = {
      {"default smooth", Curve{}, "cb346e8bae7501413fedcd7764ae142cae23a24410abe2028e9126736ff26f98"},
      {"linear three points", Curve{CurveInterpolation::linear, {{0, 0}, {64, 96}, {255, 255}}},
       "ae2131274837efc78eb1ee5117cd6e2a210048e334f498bf52c36da1298a8a61"},
  };
  const auto script = testing::reference_json_lines("tests/desktop/panels/nodes/curves_table_spec.py");
  ASSERT_EQ(script.size(), std::size(cases));
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const auto bytes = curves_table_spec_bytes(cases[k].curve);
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    EXPECT_EQ(sha256_hex(view), cases[k].sha256) << cases[k].name;
    EXPECT_EQ(script[k]["name"], cases[k].name);
    EXPECT_EQ(script[k]["sha256"], cases[k].sha256) << cases[k].name;
    // The record the backend receives is laid out the same way.
    const CurvesTableSpec request = curves_table_spec(cases[k].curve);
    // The struct is compared byte for byte with the packed form, so a reordered member or stray
    // padding would show here even when the hash above matches.
    EXPECT_EQ(std::memcmp(&request, bytes.data(), bytes.size()), 0) << cases[k].name;
  }
}

TEST(CurvesModel, PointEdits) {
  Curve curve{CurveInterpolation::smooth, {{0, 0}, {128, 100}, {255, 255}}};
  // Input 128 is already taken, and two points on one input would make the curve invalid.
  EXPECT_FALSE(add_curve_point(curve, 128, 30));
  // The answer is the index of the new point: 64 falls between 0 and 128, so it becomes 1 and the
  // later points move up by one.
  EXPECT_EQ(add_curve_point(curve, 64, 30), 1u);
  EXPECT_EQ(curve.points[1], (CurvePoint{64, 30}));
  // The first point stops one below the second's input, the last one above
  // its neighbour's; outputs stay within 0..255.
  move_curve_point(curve, 0, 200, -20);
  EXPECT_EQ(curve.points[0], (CurvePoint{63, 0}));
  // The former index 2 is now 3. Its neighbour stands at input 128, so 10 is raised to 129, and
  // output 400 comes down to 255.
  move_curve_point(curve, 3, 10, 400);
  EXPECT_EQ(curve.points[3], (CurvePoint{129, 255}));
  EXPECT_TRUE(curve_valid(curve));

  Curve full;
  full.points.clear();
  for (int k = 0; k < 32; ++k) full.points.push_back(CurvePoint{static_cast<std::uint8_t>(k * 8), 0});
  // Inputs here are 0, 8 and so on up to 248, so 3 is free and only the limit of 32 points can
  // refuse it.
  EXPECT_FALSE(add_curve_point(full, 3, 3));
  EXPECT_EQ(full.points.size(), 32u);

  // Spelled out: GCC 12's sanitised -O2 build takes the default member
  // initializer's list for uninitialised here.
  Curve two{CurveInterpolation::smooth, {{0, 0}, {255, 255}}};
  EXPECT_FALSE(remove_curve_point(two, 0));
  Curve three{CurveInterpolation::smooth, {{0, 0}, {10, 10}, {255, 255}}};
  // Removing the last of three gives 1, the highest index still valid among the two that remain.
  EXPECT_EQ(remove_curve_point(three, 2), 1u);

  EXPECT_TRUE(curve_is_default(Curve{}));
  EXPECT_FALSE(curve_is_default(Curve{CurveInterpolation::linear, {{0, 0}, {255, 255}}}));
  EXPECT_FALSE(curve_valid(Curve{CurveInterpolation::linear, {{5, 0}, {5, 255}}}));

  // A tie picks the lower index.
  const auto hit = nearest_point({{0, 0}, {2, 0}}, 1, 0);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->index, 0u);
}

TEST(CurvesModel, ThePreviewIsPreparedOncePerChange) {
  engine::fixtures::TestBackend backend;
  std::optional<CurvePreviewCache> cache;
  Curve curve;
  refresh_curve_preview(cache, curve, &backend);
  refresh_curve_preview(cache, curve, &backend);
  EXPECT_EQ(backend.preparations, 1);
  EXPECT_TRUE((std::holds_alternative<std::array<std::uint8_t, 256>>(cache->outcome)));
  // The edit alone asks for nothing; the next refresh sees that the curve differs from the cached
  // one and prepares once, and the second finds it up to date.
  curve.points[1].output = 200;
  refresh_curve_preview(cache, curve, &backend);
  refresh_curve_preview(cache, curve, &backend);
  EXPECT_EQ(backend.preparations, 2);
  backend.capabilities.curves = false;
  engine::fixtures::TestBackend other;
  other.capabilities.curves = false;
  // The curve has not changed since the last refresh, yet the outcome must: a cached table is not
  // reused for a backend without the curves capability.
  refresh_curve_preview(cache, curve, &other);
  EXPECT_EQ(std::get<std::string>(cache->outcome), "Curves renderer unavailable");
  refresh_curve_preview(cache, curve, nullptr);
  EXPECT_EQ(std::get<std::string>(cache->outcome), "Curves renderer unavailable");
}

TEST(CurvesModel, TheRingKeepsTheNinetySixLatestEditors) {
  CurvesEditorStateRing ring;
  CurvesEditorState edited;
  edited.channel = 2;
  edited.selected = 1;
  ring.put(1, edited);
  // Keys 100 to 195 are 96 new editors; with key 1 that makes 97, one more than the ring holds, so
  // the oldest is dropped and a later take(1) gives a default state.
  for (std::uint64_t key = 100; key < 196; ++key) ring.put(key, ring.take(key));
  EXPECT_EQ(ring.size(), 96u);
  const CurvesEditorState again = ring.take(1);
  EXPECT_EQ(again.channel, 0u);
  EXPECT_EQ(again.selected, 0u);

  ring.put(1, edited);
  // One key fewer: 95 others and key 1 fill the 96 places exactly, so the edited state survives.
  for (std::uint64_t key = 100; key < 195; ++key) ring.put(key, ring.take(key));
  EXPECT_EQ(ring.take(1).channel, 2u);
}

TEST(CurvesEditor, DrawnEveryFrameItAsksTheBackendOnlyAfterAChange) {
  test::HeadlessUi ui;
  engine::fixtures::TestBackend backend;
  engine::Curves curves = engine::default_curves();
  bool drawing = false;
  const auto body = [&](const ui::FrameInput&) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(300, 800));
    ImGui::Begin("curves");
    show_curves_editor(ImGui::GetID("editor"), curves, &backend, drawing);
    ImGui::End();
  };
  ui.frames(5, body);
  EXPECT_EQ(backend.preparations, 1);
  drawing = true;
  curves.master.points[1].output = 100;
  // While drawing is true the changed curve is not sent to the backend; the count catches up in
  // the frames after drawing ends, with one request for the final curve.
  ui.frames(3, body);
  EXPECT_EQ(backend.preparations, 1);
  drawing = false;
  ui.frames(3, body);
  EXPECT_EQ(backend.preparations, 2);
}

}  // namespace
}  // namespace tavelu::desktop::nodes
