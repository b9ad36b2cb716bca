// The painting library gives the same results whichever code paths the C
// library picks for this processor: with glibc's FMA paths switched off our
// sine, cosine, hypot and powf give the same bits, and strokes with tip
// rotation, jitter and symmetry the same pixels. The control first shows
// that switching them off does change the C library's own sin here.
#include <gtest/gtest.h>

#include <string>

#include "plugins/probe_output.h"

namespace {

using tavelu::plugins::testing::kWithoutFma;
using tavelu::plugins::testing::output_of;

TEST(Determinism, StrokesIgnoreTheProcessorsMathPaths) {
  const std::string probe = TAVELU_DETERMINISM_PROBE;
  const std::string libm = output_of(probe + " libm");
  const std::string libm_without_fma = output_of(kWithoutFma + probe + " libm");
  ASSERT_FALSE(libm.empty());
  ASSERT_FALSE(libm_without_fma.empty());
  if (libm == libm_without_fma) GTEST_SKIP() << "the C library takes the same sin path here either way";

  const std::string repeatable = output_of(probe + " repeatable");
  ASSERT_FALSE(repeatable.empty());
  EXPECT_EQ(repeatable, output_of(kWithoutFma + probe + " repeatable"));

  const std::string strokes = output_of(probe + " strokes " TAVELU_PAINTING_MODULE);
  const std::string strokes_without_fma = output_of(kWithoutFma + probe + " strokes " TAVELU_PAINTING_MODULE);
  ASSERT_FALSE(strokes.empty());
  EXPECT_EQ(strokes, strokes_without_fma);
}

}  // namespace
