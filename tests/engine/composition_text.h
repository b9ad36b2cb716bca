#pragma once
// The compact text of a whole Composition, as projects and state hashes hold
// it: tests compare document states by it.

#include <gtest/gtest.h>

#include <string>

#include "engine/forms/composition.h"

namespace tavelu::engine::fixtures {

inline std::string composition_text(const Composition& state) {
  std::string text;
  auto written = write_text(state, text);
  EXPECT_TRUE(written.ok()) << written.error().message();
  return text;
}

}  // namespace tavelu::engine::fixtures
