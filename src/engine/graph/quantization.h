#pragma once
// Threshold level or posterize level count; both fields are always given.

#include <cstdint>

namespace tavelu::engine {

enum class QuantizationEffect : std::uint32_t {
  threshold = 0,
  posterize = 1,
};

struct Quantization {
  QuantizationEffect effect = QuantizationEffect::threshold;
  std::uint32_t value = 0;

  bool operator==(const Quantization&) const = default;
};

}  // namespace tavelu::engine
