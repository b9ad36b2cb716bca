// The histogram sample grid: the library samples it and the host checks the
// counts against it, so both take it from here.
#pragma once

#include <cmath>
#include <cstdint>

namespace tavelu::support {

struct SampleGrid {
  std::uint32_t columns;
  std::uint32_t rows;
};

// Every pixel when the budget covers the area; otherwise about
// sqrt(width x budget / height) columns (1 to min(width, budget)) and as many
// rows as the budget then allows (1 to height).
inline SampleGrid sample_grid(std::uint32_t width, std::uint32_t height, std::uint32_t budget) {
  const std::uint64_t area = static_cast<std::uint64_t>(width) * height;
  if (budget >= area) return SampleGrid{width, height};
  const double estimate = std::floor(std::sqrt(static_cast<double>(width) * budget / height));
  const std::uint32_t limit = width < budget ? width : budget;
  const std::uint32_t columns =
      estimate < 1.0 ? 1u : (estimate > limit ? limit : static_cast<std::uint32_t>(estimate));
  std::uint32_t rows = budget / columns;
  if (rows > height) rows = height;
  if (rows < 1) rows = 1;
  return SampleGrid{columns, rows};
}

}  // namespace tavelu::support
