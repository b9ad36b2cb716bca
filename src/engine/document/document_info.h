#pragma once
// Resolution, imported PNG density and the initial background of a document.

#include <cstdint>
#include <optional>

namespace tavelu::engine {

struct StoredDensity {
  enum class Unit : uint8_t { kUnspecified = 0, kMeter = 1 };
  uint32_t xppu = 0;
  uint32_t yppu = 0;
  Unit unit = Unit::kUnspecified;

  bool operator==(const StoredDensity&) const = default;
};

struct DocumentInfo {
  std::optional<StoredDensity> png_density;
  uint32_t resolution_ppi = 72;
  bool resolution_explicit = false;
  uint32_t initial_background = 0;  // 0: transparent, else the pixel value

  bool operator==(const DocumentInfo&) const = default;
};

}  // namespace tavelu::engine
