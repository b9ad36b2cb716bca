// The pressure response against a float64 reference written apart from the
// module (pressure_reference.py, committed output pressure_reference.txt).

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tavelu/pressure.h"

namespace {

// Both flags are on and both minimums are 0, so the result of the curve or the power law reaches
// size and opacity as a plain factor of 10 and 0.8. The empty braces zero whatever is not assigned
// here. Tests that need other flags or minimums overwrite them afterwards.
PressureParameters parameters_with(PressureCurve curve, float gamma) {
  PressureParameters parameters{};
  parameters.size = 10.0f;
  parameters.opacity = 0.8f;
  parameters.pressure_size = 1;
  parameters.pressure_opacity = 1;
  parameters.minimum_size = 0.0f;
  parameters.minimum_opacity = 0.0f;
  parameters.gamma = gamma;
  parameters.curve = curve;
  return parameters;
}

TEST(PressureCurve, MatchesMonotoneCubicReference) {
  std::ifstream in(TAVELU_SOURCE_DIR "/tests/plugin-api/pressure_reference.txt");
  ASSERT_TRUE(in) << "reference table missing";
  std::string line;
  int curves = 0;
  int powers = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    if (kind == "curve") {
      unsigned p25, p50, p75;
      float pressure;
      double expected;
      // A line with a missing or unreadable field ends the whole test here, so half-read numbers
      // are never compared.
      ASSERT_TRUE(fields >> p25 >> p50 >> p75 >> pressure >> expected) << line;
      PressureCurve curve = build_pressure_curve(p25, p50, p75);
      ASSERT_EQ(curve.valid, 1u) << line;
      EXPECT_NEAR(evaluate_pressure_curve(&curve, pressure), expected, 1e-6) << line;
      // The same expected value is checked again through the full response. With gamma 1 the power
      // law would return the pressure itself, so a response that passed over a valid curve would
      // show up wherever the curve bends away from the straight line.
      PressureParameters parameters = parameters_with(curve, 1.0f);
      EXPECT_NEAR(pressure_response(&parameters, pressure), expected, 1e-6) << line;
      ++curves;
    } else if (kind == "power") {
      float gamma, pressure;
      double expected;
      ASSERT_TRUE(fields >> gamma >> pressure >> expected) << line;
      // An empty curve has valid equal to 0, which sends the response to the power law with this
      // gamma.
      PressureParameters parameters = parameters_with(PressureCurve{}, gamma);
      EXPECT_NEAR(pressure_response(&parameters, pressure), expected, 1e-6) << line;
      ++powers;
    } else {
      FAIL() << "unknown line: " << line;
    }
  }
  // A table that opens but holds no lines of one kind would otherwise pass without testing that
  // half.
  EXPECT_GT(curves, 0);
  EXPECT_GT(powers, 0);
}

// Points at 25, 50 and 75 percent lie on a straight line, so each segment must start at its own
// quarter, climb by 0.25 and have no square or cubic part. Pressure 0.62 falls in segment 2 at
// (0.62 - 0.5) * 4 = 0.48 of its length, giving 0.5 + 0.25 * 0.48 = 0.62.
TEST(PressureCurve, QuarterPointsGiveTheIdentity) {
  PressureCurve curve = build_pressure_curve(25, 50, 75);
  ASSERT_EQ(curve.valid, 1u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(curve.segments[i].c0, 0.25f * static_cast<float>(i)) << i;
    EXPECT_FLOAT_EQ(curve.segments[i].c1, 0.25f) << i;
    EXPECT_FLOAT_EQ(curve.segments[i].c2, 0.0f) << i;
    EXPECT_FLOAT_EQ(curve.segments[i].c3, 0.0f) << i;
  }
  for (float p : {0.1f, 0.3f, 0.5f, 0.62f, 0.99f}) EXPECT_NEAR(evaluate_pressure_curve(&curve, p), p, 1e-6) << p;
}

TEST(PressureCurve, Validity) {
  struct Case {
    const char* name;
    unsigned p25, p50, p75;
    bool valid;
  };
  // The three points may be equal but may not fall, and none may pass 100. The last case rises
  // properly and is refused for its range alone.
  const Case cases[] = {
      {"identity", 25, 50, 75, true},  {"all zero", 0, 0, 0, true},      {"all full", 100, 100, 100, true},
      {"falling middle", 40, 30, 75, false}, {"falling top", 25, 80, 60, false}, {"above hundred", 25, 50, 101, false},
      {"far above", 200, 300, 400, false},
  };
  for (const Case& c : cases) EXPECT_EQ(build_pressure_curve(c.p25, c.p50, c.p75).valid, c.valid ? 1u : 0u) << c.name;
}

TEST(PressureCurve, Response) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const PressureCurve identity = build_pressure_curve(25, 50, 75);
  // The middle point falls below the first, so this curve is built with valid equal to 0.
  const PressureCurve invalid = build_pressure_curve(50, 25, 75);
  const PressureCurve zeros = build_pressure_curve(0, 0, 0);
  struct Case {
    const char* name;
    PressureCurve curve;
    float gamma;
    float pressure;
    int applies;
    unsigned pressure_size, pressure_opacity;
    float minimum_size, minimum_opacity;
    float size, opacity;  // expected, with S = 10 and O = 0.8
  };
  // An active flag scales its nominal value by minimum + (1 - minimum) * response: at response 0.5
  // the size is 10 * (0.2 + 0.8 * 0.5) = 6 and the opacity 0.8 * (0.5 + 0.5 * 0.5) = 0.6. Zero,
  // negative or NaN pressure that applies gives opacity 0 whatever its flag or minimum, while size
  // stops at its minimum. Gamma is held between 0.25 and 4: 0.5 to the 4th is 0.0625, hence size
  // 0.625, and 0.0625 to the 0.25th is 0.5, hence size 5.
  const Case cases[] = {
      {"no pressure keeps nominal", identity, 1.0f, 0.3f, 0, 1, 1, 0.2f, 0.5f, 10.0f, 0.8f},
      {"no pressure keeps nominal at zero", identity, 1.0f, 0.0f, 0, 1, 1, 0.2f, 0.5f, 10.0f, 0.8f},
      {"identity curve with minimums", identity, 1.0f, 0.5f, 1, 1, 1, 0.2f, 0.5f, 6.0f, 0.6f},
      {"full pressure with curve", identity, 2.0f, 1.0f, 1, 1, 1, 0.2f, 0.5f, 10.0f, 0.8f},
      {"full pressure without curve", PressureCurve{}, 2.0f, 1.0f, 1, 1, 1, 0.2f, 0.5f, 10.0f, 0.8f},
      {"zero pressure, opacity flag off", identity, 1.0f, 0.0f, 1, 1, 0, 0.3f, 0.5f, 3.0f, 0.0f},
      {"zero pressure, size flag off", identity, 1.0f, 0.0f, 1, 0, 1, 0.3f, 0.5f, 10.0f, 0.0f},
      {"flags off keep nominal", identity, 1.0f, 0.5f, 1, 0, 0, 0.3f, 0.5f, 10.0f, 0.8f},
      {"invalid curve uses the power law", invalid, 2.0f, 0.5f, 1, 1, 1, 0.0f, 0.0f, 2.5f, 0.2f},
      {"zero curve is zero at three quarters", zeros, 1.0f, 0.75f, 1, 1, 1, 0.0f, 0.0f, 0.0f, 0.0f},
      {"gamma ten acts as four", PressureCurve{}, 10.0f, 0.5f, 1, 1, 1, 0.0f, 0.0f, 0.625f, 0.05f},
      {"gamma tenth acts as quarter", PressureCurve{}, 0.1f, 0.0625f, 1, 1, 1, 0.0f, 0.0f, 5.0f, 0.4f},
      {"gamma NaN acts as quarter", PressureCurve{}, nan, 0.0625f, 1, 1, 1, 0.0f, 0.0f, 5.0f, 0.4f},
      {"pressure above one clamps", PressureCurve{}, 2.0f, 3.0f, 1, 1, 1, 0.0f, 0.0f, 10.0f, 0.8f},
      {"negative pressure", PressureCurve{}, 2.0f, -1.0f, 1, 1, 1, 0.5f, 0.5f, 5.0f, 0.0f},
      {"NaN pressure reads as none", identity, 1.0f, nan, 1, 1, 1, 0.5f, 0.5f, 5.0f, 0.0f},
      {"NaN pressure without curve", PressureCurve{}, 2.0f, nan, 1, 1, 1, 0.5f, 0.5f, 5.0f, 0.0f},
  };
  for (const Case& c : cases) {
    PressureParameters parameters = parameters_with(c.curve, c.gamma);
    parameters.pressure_size = c.pressure_size;
    parameters.pressure_opacity = c.pressure_opacity;
    parameters.minimum_size = c.minimum_size;
    parameters.minimum_opacity = c.minimum_opacity;
    PressureResponse response = apply_pressure_curve(c.pressure, c.applies, &parameters);
    // Size gets ten times the tolerance of opacity because neighbouring floats near 10 are already
    // about 1e-6 apart.
    EXPECT_NEAR(response.size, c.size, 1e-5) << c.name;
    EXPECT_NEAR(response.opacity, c.opacity, 1e-6) << c.name;
  }
}

}  // namespace
