#pragma once
// A rectangular selection put straight into a document, for the actions
// that read the selection.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/document/document.h"
#include "engine/selection/selection_wire.h"

namespace tavelu::application::testing {

// `value` inside the rectangle, 0 elsewhere; the previous selection is kept.
inline void select_rectangle(engine::Document& document, std::uint64_t x, std::uint64_t y, std::uint64_t width,
                             std::uint64_t height, std::uint8_t value = 255) {
  std::vector<std::uint8_t> coverage(document.pixel_count(), 0);
  for (std::uint64_t row = y; row < y + height; ++row)
    for (std::uint64_t column = x; column < x + width; ++column) coverage[row * document.width + column] = value;
  auto wire = engine::encode_selection_wire(document.width, document.height, std::move(coverage));
  ASSERT_TRUE(wire.ok()) << wire.error();
  document.selection.current = std::move(wire).value();
}

}  // namespace tavelu::application::testing
