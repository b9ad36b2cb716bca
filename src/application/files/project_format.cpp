/*
 * Calculates what the project format fixes: versions from magics and back, layer bytes, file size
 * limits and the temporary path. Versions count from 1 and the tables from 0, hence the version -
 * 1; with a version of 0 or above 4, at() throws std::out_of_range.
 */
#include "application/files/project_format.h"

#include <array>
#include <cstring>
#include <string>

namespace tavelu::application {

namespace {

constexpr std::array<std::string_view, 4> magics = {"TAVELU01", "TAVELU02", "TAVELU03", "TAVELU04"};

// The fixed fields after the header: none; L; L and R; L, the mask count and R.
constexpr std::array<std::uint64_t, 4> fixed_tail = {0, 4, 12, 16};

}  // namespace

unsigned project_version_of_magic(std::span<const std::uint8_t> magic) {
  if (magic.size() != 8) return 0;
  for (unsigned k = 0; k < magics.size(); ++k)
    if (std::memcmp(magic.data(), magics[k].data(), 8) == 0) return k + 1;
  return 0;
}

std::string_view project_magic(unsigned version) { return magics.at(version - 1); }

std::uint64_t project_layer_bytes(std::uint64_t width, std::uint64_t height, std::uint64_t layers) {
  // The 2 is the visible and opacity bytes: two layers of 3 x 2 pixels take 2 * (24 + 2) = 52
  // bytes.
  return layers * (width * height * 4 + 2);
}

ProjectSizeRange project_size_range(unsigned version, std::uint64_t layer_bytes) {
  // Version 3 with 52 layer bytes starts at 24 + 52 + 12 = 88.
  const std::uint64_t smallest = kProjectHeaderBytes + layer_bytes + fixed_tail.at(version - 1);
  std::uint64_t blocks = 0;
  if (version >= 2) blocks += kMaxProjectMetadataBytes;
  if (version >= 3) blocks += kMaxProjectReplayBytes;
  // The mask count is among the fixed fields already.
  if (version == 4) blocks += kMaxProjectMaskSectionBytes - 4;
  return {smallest, smallest + blocks};
}

std::filesystem::path project_temporary_path(const std::filesystem::path& target) {
  const std::string name = target.filename().string();
  // Only the last dot counts: "a.b.png" becomes "a.b.tvl.tmp".
  const std::size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  return target.parent_path() / (stem + ".tvl.tmp");
}

}  // namespace tavelu::application
