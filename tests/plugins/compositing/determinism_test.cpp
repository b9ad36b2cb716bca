// Levels tables are the same bytes whichever code paths the C library picks
// for this processor: with glibc's FMA paths switched off the built library
// prepares the same table for every gamma from 0.1 to 10 at a step of 0.001.
// The control first shows that switching them off changes the C library's
// own pow here.
#include <gtest/gtest.h>

#include <string>

#include "plugins/probe_output.h"

namespace {

using tavelu::plugins::testing::kWithoutFma;
using tavelu::plugins::testing::output_of;

TEST(Determinism, LevelsTablesIgnoreTheProcessorsMathPaths) {
  const std::string probe = TAVELU_LEVELS_PROBE;
  const std::string module = std::string(TAVELU_BINARY_DIR) + "/plugins/tavelu_compositing.so";
  const std::string tables = output_of(probe + " tables " + module);
  ASSERT_FALSE(tables.empty());
  EXPECT_EQ(tables, output_of(kWithoutFma + probe + " tables " + module));
  const std::string libm = output_of(probe + " libm");
  ASSERT_FALSE(libm.empty());
  if (libm == output_of(kWithoutFma + probe + " libm")) {
    GTEST_SKIP() << "the C library takes the same pow path here either way";
  }
}

}  // namespace
