// A PNG file read back by the Python reader (read_png.py): chunks, IHDR,
// pHYs and the pixels Pillow decodes, compared with layer words.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "common/base64.h"
#include "reference_script.h"

namespace tavelu::application::testing {

inline nlohmann::json read_png_file(const std::filesystem::path& path) {
  const auto lines = tavelu::testing::reference_json_lines("tests/application/files/read_png.py " + path.string());
  EXPECT_EQ(lines.size(), 1u) << "the PNG reader did not run on " << path;
  return lines.empty() ? nlohmann::json() : lines.front();
}

inline nlohmann::json read_png_bytes(std::span<const std::uint8_t> bytes, const std::filesystem::path& scratch) {
  std::ofstream(scratch, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
  return read_png_file(scratch);
}

// Whether Pillow's pixels are exactly these words.
inline bool decodes_to(const nlohmann::json& read, std::span<const std::uint32_t> words) {
  if (!read.contains("pixels")) return false;
  const auto bytes = decode_canonical_base64(read["pixels"].get<std::string>(), std::size_t{1} << 30);
  return bytes && bytes->size() == words.size() * 4 && std::memcmp(bytes->data(), words.data(), bytes->size()) == 0;
}

}  // namespace tavelu::application::testing
