/*
 * Checks how a partial JSON argument object is laid over an existing brush, and how a preset
 * becomes a JSON value or a complete brush. The overlay test starts from one prepared brush and
 * applies each argument text to it separately, so no case depends on an earlier one. The preset
 * test sends one preset through both conversions, then breaks single fields and expects both to
 * refuse with the same message. Tip bitmaps are compared by pointer where the result must share
 * the tip and not decode it again.
 */
#include <gtest/gtest.h>

#include "plugins/catalog/brush_parameter_arguments.h"
#include "engine/forms/brush_parameters.h"

namespace tavelu::plugins {
namespace {

// On a refusal this records a failure and returns the brush it was given, so the caller's
// remaining expectations still run.
engine::Parameters applied(const engine::Parameters& current, const char* arguments) {
  auto result = apply_brush_parameter_arguments(current, json::Value::parse(arguments));
  EXPECT_TRUE(result) << arguments << ": " << (result ? "" : result.error().message);
  return result ? std::move(result).value() : current;
}

TEST(BrushParameterArguments, OverlayRules) {
  engine::Parameters brush = engine::default_brush_parameters();
  brush.color = "#aabbcc";
  brush.pressure_curve = engine::PressurePoints{10, 50, 90};
  brush.variation.scatter = 1;
  // The text has 2 + 5460 + 2 = 5464 characters. Read as base64 that is 1366 groups of four, or
  // 4096 bytes once the two padding signs are taken off.
  auto tip = engine::decode_tip_bitmap(std::string("AQ") + std::string(5460, 'A') + "==");
  ASSERT_TRUE(tip);
  brush.tip_bitmap = tip.value();

  const engine::Parameters unchanged = applied(brush, "{}");
  // Even an empty overlay rewrites the colour in upper case.
  EXPECT_EQ(unchanged.color, "#AABBCC");
  EXPECT_EQ(unchanged.tip_bitmap.get(), brush.tip_bitmap.get());  // the same shared tip

  // A gamma given alone drops the brush's pressure curve; when both are given, as in the next
  // check, the new curve stays.
  EXPECT_FALSE(applied(brush, R"({"pressure_gamma":2})").pressure_curve);
  EXPECT_EQ(applied(brush, R"({"pressure_gamma":2,"pressure_curve":[1,2,3]})").pressure_curve,
            (engine::PressurePoints{1, 2, 3}));
  EXPECT_EQ(applied(brush, R"({"pressure_curve":[1,2,3]})").pressure_gamma, 1.0f);
  // The variation is replaced as a whole: the scatter of 1 set above becomes 0 because the
  // arguments do not name it.
  EXPECT_EQ(applied(brush, R"({"variation":{"size":0.5}})").variation, (engine::BrushVariation{0.5f, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(applied(brush, R"({"tip_bitmap":""})").tip_bitmap);

  const std::pair<const char*, ActionError> refused[] = {
      {R"({"radius":0.4})", {"invalid_arguments", "args.radius is out of range"}},
      {R"({"radius":201})", {"invalid_arguments", "args.radius is out of range"}},
      {R"({"nosuch":1})", {"invalid_arguments", "args has unknown field: nosuch"}},
      {R"({"color":"#12345"})", {"invalid_color", "Color requires #RRGGBB"}},
      {R"({"pressure_curve":[50,40,90]})", {"invalid_arguments", "Pressure points must not decrease"}},
      {"[]", {"invalid_arguments", "args requires object"}},
  };
  for (const auto& [arguments, error] : refused) {
    auto result = apply_brush_parameter_arguments(brush, json::Value::parse(arguments));
    ASSERT_FALSE(result) << arguments;
    EXPECT_EQ(result.error(), error) << arguments;
  }
  // The limits are inclusive: radius 0.5 passes where 0.4 was refused, and a tip angle of -180 is
  // accepted.
  EXPECT_TRUE(apply_brush_parameter_arguments(brush, json::Value::parse(R"({"radius":0.5,"tip_angle":-180})")));
}

TEST(BrushParameterArguments, PresetConversions) {
  engine::PresetParameters preset;
  preset.radius = 12;
  preset.flow = 0.5f;
  auto tip = engine::decode_tip_bitmap(std::string("AQ") + std::string(5458, 'A') + "AA==");
  ASSERT_TRUE(tip);
  preset.tip_bitmap = tip.value();

  auto checked = checked_preset_parameters_value(preset);
  ASSERT_TRUE(checked) << checked.error();
  EXPECT_FALSE(checked->contains("color"));
  EXPECT_FALSE(checked->contains("background_color"));
  EXPECT_EQ((*checked)["radius"], 12.0);
  EXPECT_EQ((*checked)["flow"], 0.5);
  // A float 0.11 widened to double is about 0.1099999994 and would not equal this literal.
  EXPECT_EQ((*checked)["spacing"], 0.11);  // the decimal text, read back
  EXPECT_EQ((*checked)["tip_bitmap"], tip.value()->encoded);

  engine::Parameters current = engine::default_brush_parameters();
  current.color = "#102030";
  current.background_color = "#405060";
  current.tip_angle = 45;
  auto brush = preset_brush_parameters(preset, current);
  ASSERT_TRUE(brush) << brush.error();
  EXPECT_EQ(brush->color, "#102030");
  EXPECT_EQ(brush->background_color, "#405060");
  EXPECT_EQ(brush->radius, 12.0f);
  EXPECT_EQ(brush->tip_angle, 0.0f);  // the preset's, not the current brush's
  EXPECT_EQ(brush->tip_bitmap.get(), preset.tip_bitmap.get());

  const std::pair<void (*)(engine::PresetParameters&), std::string> refused[] = {
      {[](engine::PresetParameters& p) { p.radius = 0.2f; }, "invalid_arguments: args.radius is out of range"},
      {[](engine::PresetParameters& p) { p.texture_scale = 9; }, "invalid_arguments: args.texture_scale is out of range"},
      {[](engine::PresetParameters& p) { p.pressure_curve = engine::PressurePoints{60, 50, 90}; },
       "invalid_arguments: Pressure points must not decrease"},
  };
  // Each row starts from a default preset, so the changed field is the sole cause of the refusal.
  // The error here is one string, "code: message", where the overlay reports the two separately.
  for (const auto& [change, message] : refused) {
    engine::PresetParameters bad;
    change(bad);
    EXPECT_EQ(checked_preset_parameters_value(bad).error(), message);
    EXPECT_EQ(preset_brush_parameters(bad, current).error(), message);
  }
}

}  // namespace
}  // namespace tavelu::plugins
