// Cases from the NumPy / SciPy / Pillow reference scripts in reference/,
// run with /usr/bin/python3 at test time: one JSON object per line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "reference_script.h"

namespace tavelu::painting::testing {

// Runs a reference script and returns its JSON cases, with helpers that turn hex text into bytes
// or words, wrap vectors as views and locate the first mismatch. The views borrow the vectors'
// storage, so a vector must outlive its view and must not be resized meanwhile.
inline std::vector<nlohmann::json> reference_cases(const std::string& script_and_arguments) {
  return tavelu::testing::reference_json_lines("tests/plugins/painting/reference/" + script_and_arguments);
}

inline std::vector<uint8_t> from_hex(const std::string& hex) {
  std::vector<uint8_t> out(hex.size() / 2);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
  return out;
}

// Copies the bytes in the machine's own order: on a little-endian host "01000000" becomes 1. Bytes
// left over after the last group of four are dropped.
inline std::vector<uint32_t> words_from_hex(const std::string& hex) {
  const std::vector<uint8_t> bytes = from_hex(hex);
  std::vector<uint32_t> out(bytes.size() / 4);
  std::memcpy(out.data(), bytes.data(), out.size() * 4);
  return out;
}

// The stride equals the width, so rows follow each other without gaps.
inline RasterView raster_of(std::vector<uint32_t>& pixels, uint32_t width, uint32_t height) {
  return RasterView{pixels.data(), pixels.size(), width, height, width, 0, 0, 0};
}

inline MaskView mask_of(const std::vector<uint8_t>& bytes, uint32_t width, uint32_t height) {
  return MaskView{bytes.data(), bytes.size(), width, height, width, 0};
}

// Index of the first difference, or -1.
template <class T>
long first_difference(const std::vector<T>& a, const std::vector<T>& b) {
  // Different lengths count as a difference at index 0, even if the common part agrees, so -1
  // always means fully equal.
  if (a.size() != b.size()) return 0;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return static_cast<long>(i);
  return -1;
}

}  // namespace tavelu::painting::testing
