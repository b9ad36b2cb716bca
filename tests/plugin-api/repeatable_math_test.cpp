// The repeatable sine, cosine, hypot, powf and pow against 60-digit values from
// Python's decimal module (repeatable_math_reference.py, run at test time),
// and their special values.
#include "tavelu/repeatable_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>

namespace {

// Runs the script and collects all its standard output. A pipe that cannot be opened and a script
// that exits with an error both give an empty string, which the line count at the end of the
// calling test turns into a failure.
std::string reference_output() {
  const std::string command =
      "/usr/bin/python3 " + std::string(TAVELU_SOURCE_DIR) + "/tests/plugin-api/repeatable_math_reference.py";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string text;
  char buffer[65536];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
  // The exit status is known only once the pipe is closed. Output of a script that failed midway
  // is dropped, so a cut-off table is not taken for a full one.
  return pclose(pipe) == 0 ? text : std::string{};
}

// |ours - exact| in units of the last place of ours.
double ulps(double ours, long double exact, double ulp) {
  return static_cast<double>(std::fabs(static_cast<long double>(ours) - exact) / ulp);
}

// The absolute value makes the step the same for v and -v; for 1.0 it is 2^-52. For 0 it is the
// smallest subnormal, so dividing by it would blow up any tiny difference.
double ulp_of(double v) { return std::nextafter(std::fabs(v), INFINITY) - std::fabs(v); }

TEST(RepeatableMath, AgainstSixtyDigitValues) {
  std::istringstream lines(reference_output());
  std::string name, a, b, e;
  double worst_sin_cos = 0, worst_hypot = 0, worst_powf = 0;
  size_t count = 0;
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    // For sin and cos the third field is already the exact value. The two-argument functions use
    // it as their second argument and read the result from a fourth field.
    fields >> name >> a >> b;
    ++count;
    if (name == "sin" || name == "cos") {
      const double x = std::strtod(a.c_str(), nullptr);
      const long double exact = std::strtold(b.c_str(), nullptr);
      const double ours = name == "sin" ? tavelu_sin(x) : tavelu_cos(x);
      // An exact zero leaves no useful unit to measure in, so equality is required instead. It
      // accepts either sign of zero.
      if (exact == 0) {
        EXPECT_EQ(ours, 0.0) << line;
        continue;
      }
      const double err = ulps(ours, exact, ulp_of(ours));
      worst_sin_cos = std::max(worst_sin_cos, err);
      EXPECT_LE(err, 1.5) << line;
    } else if (name == "hypot") {
      fields >> e;
      const double ours = tavelu_hypot(std::strtod(a.c_str(), nullptr), std::strtod(b.c_str(), nullptr));
      const long double exact = std::strtold(e.c_str(), nullptr);
      if (exact == 0) {
        EXPECT_EQ(ours, 0.0) << line;
        continue;
      }
      const double err = ulps(ours, exact, ulp_of(ours));
      worst_hypot = std::max(worst_hypot, err);
      EXPECT_LE(err, 1.5) << line;
    } else if (name == "powf") {
      fields >> e;
      const float ours = tavelu_powf(std::strtof(a.c_str(), nullptr), std::strtof(b.c_str(), nullptr));
      const long double exact = std::strtold(e.c_str(), nullptr);
      const float ulp = std::nextafter(ours, INFINITY) - ours;
      const double err = ulps(ours, exact, ulp);
      worst_powf = std::max(worst_powf, err);
      // Being within half a unit is what makes a float the nearest one. The extra 1e-9 leaves room
      // for rounding in the error calculation itself.
      EXPECT_LE(err, 0.5 + 1e-9) << "not the nearest float: " << line;
    } else if (name == "pow") {
      fields >> e;
      const double x = std::strtod(a.c_str(), nullptr);
      const double y = std::strtod(b.c_str(), nullptr);
      // The nearest double: the one the exact value rounds to.
      const double nearest = std::strtod(e.c_str(), nullptr);
      EXPECT_EQ(tavelu_pow(x, y), nearest) << "not the nearest double: " << line;
    } else {
      FAIL() << line;
    }
  }
  // With no reference lines the loop would check nothing and pass, so a minimum number of lines is
  // required.
  EXPECT_GT(count, 10000u);
  std::printf("worst error in units of the last place: sin and cos %.3f, hypot %.3f, powf %.3f\n", worst_sin_cos,
              worst_hypot, worst_powf);
}

TEST(RepeatableMath, SpecialValues) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  // Finite arguments past 2^20 in magnitude also give NaN: the fourth value is about 1048576.1,
  // just over the limit, and the last one tests the negative side.
  for (double x : {nan, inf, -inf, 0x1p20 * 1.0000001, -0x1p21}) {
    EXPECT_TRUE(std::isnan(tavelu_sin(x))) << x;
    EXPECT_TRUE(std::isnan(tavelu_cos(x))) << x;
  }
  // The sign bit is read directly because -0.0 compares equal to 0.0.
  EXPECT_TRUE(std::signbit(tavelu_sin(-0.0)));
  EXPECT_EQ(tavelu_cos(0.0), 1.0);
  // An infinite side decides the result even when the other side is NaN.
  EXPECT_EQ(tavelu_hypot(inf, nan), inf);
  EXPECT_EQ(tavelu_hypot(nan, -inf), inf);
  EXPECT_TRUE(std::isnan(tavelu_hypot(nan, 1.0)));
  EXPECT_EQ(tavelu_hypot(-3.0, 4.0), 5.0);
  // The result, about 1.41e308, fits in a double, but the square of either side does not.
  EXPECT_EQ(tavelu_hypot(1e308, 1e308), 0x1.92c80954c51f5p+1023) << "no overflow on the way";
  EXPECT_EQ(tavelu_powf(0.0f, 2.0f), 0.0f);
  EXPECT_EQ(tavelu_powf(0.0f, -1.0f), std::numeric_limits<float>::infinity());
  EXPECT_EQ(tavelu_powf(1.0f, std::numeric_limits<float>::quiet_NaN()), 1.0f);
  EXPECT_EQ(tavelu_powf(std::numeric_limits<float>::quiet_NaN(), 0.0f), 1.0f);
  // A negative base gives NaN even for a whole exponent, unlike the standard powf, which would
  // return 0.25 here.
  EXPECT_TRUE(std::isnan(tavelu_powf(-0.5f, 2.0f)));
  EXPECT_EQ(tavelu_powf(0.5f, 2.0f), 0.25f);
  EXPECT_EQ(tavelu_powf(0.25f, 0.5f), 0.5f);
  EXPECT_EQ(tavelu_pow(0.0, 2.2), 0.0);
  EXPECT_EQ(tavelu_pow(0.0, -1.0), inf);
  EXPECT_EQ(tavelu_pow(1.0, nan), 1.0);
  EXPECT_EQ(tavelu_pow(nan, 0.0), 1.0);
  EXPECT_TRUE(std::isnan(tavelu_pow(-0.5, 2.0)));
  EXPECT_TRUE(std::isnan(tavelu_pow(0.5, nan)));
  EXPECT_EQ(tavelu_pow(inf, 0.5), inf);
  EXPECT_EQ(tavelu_pow(inf, -0.5), 0.0);
  EXPECT_EQ(tavelu_pow(0.5, inf), 0.0);
  EXPECT_EQ(tavelu_pow(2.0, inf), inf);
  EXPECT_EQ(tavelu_pow(2.0, 1024.0), inf);
  // 2^-1075 is exactly half the smallest subnormal, and the tie rounds to even, which is zero. On
  // the line above, 2^1024 is the first power of two too large for a double.
  EXPECT_EQ(tavelu_pow(0.5, 1075.0), 0.0);
}

}  // namespace
