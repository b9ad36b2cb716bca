#pragma once
// The native project file (".tvl"): its four versions, its limits, the
// sizes a file of each version may have, and the temporary name a save
// writes through. All integers are little-endian.
//
//   header      magic "TAVELU0n", u32 width, height, layer count, active index
//   layers      per layer: u8 visible (0 or 1), u8 opacity, width x height
//               pixel words (bytes blue, green, red, alpha)
//   version 2+  u32 metadata length L, L bytes of Composition JSON text
//   version 3   u64 replay length R, R bytes of replay archive
//   version 4   the mask section (u32 count; per mask u64 id, u8 kind 0
//               uniform or 1 raw, u32 payload length, payload), then R and
//               the replay as in version 3
//
// Versions 3 and 4 are written: 4 exactly when the document's mask state is
// not the empty one.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace tavelu::application {

inline constexpr std::uint64_t kProjectHeaderBytes = 24;
inline constexpr std::uint64_t kMaxProjectMetadataBytes = std::uint64_t{1} << 20;
inline constexpr std::uint64_t kMaxProjectReplayBytes = std::uint64_t{1} << 30;
// Every mask at full size: the count, 32 record heads and the sample budget.
inline constexpr std::uint64_t kMaxProjectMaskSectionBytes = 4 + 32 * 13 + (std::uint64_t{1} << 26);
inline constexpr std::uint64_t kProjectMaskRecordHeadBytes = 13;
inline constexpr std::uint8_t kUniformMaskRecord = 0;
inline constexpr std::uint8_t kRawMaskRecord = 1;

inline constexpr std::string_view kInvalidProjectMessage = "Invalid or oversized Tavelu project";
inline constexpr std::string_view kInvalidMaskPayloadMessage = "Invalid or oversized raster mask project payload";
inline constexpr std::string_view kProjectReplayLimitMessage = "Project replay exceeds the supported limit";
inline constexpr std::string_view kProjectMetadataLimitMessage = "Project metadata exceeds the supported limit";

// "TAVELU01" to "TAVELU04"; 0 for anything else.
unsigned project_version_of_magic(std::span<const std::uint8_t> magic);
// The magic of version 1 to 4, as 8 bytes.
std::string_view project_magic(unsigned version);

// Q: the bytes of all layer records.
std::uint64_t project_layer_bytes(std::uint64_t width, std::uint64_t height, std::uint64_t layers);

// The sizes a file of this version and layer bytes Q may have: version 1
// exactly 24 + Q, the others from their fixed fields with empty blocks to
// those fields with every block at its limit.
struct ProjectSizeRange {
  std::uint64_t smallest = 0;
  std::uint64_t largest = 0;
};
ProjectSizeRange project_size_range(unsigned version, std::uint64_t layer_bytes);

// The target with its extension (the text after the last dot of the file
// name) replaced by "tvl.tmp", or "tvl.tmp" added after a dot when it has
// none: a.tvl, a.png and a all save through a.tvl.tmp.
std::filesystem::path project_temporary_path(const std::filesystem::path& target);

}  // namespace tavelu::application
