#pragma once
// Readers for arguments that many actions share. Numbers are always read
// through their 64-bit float value, so 7, 7.0 and 7u read alike.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "common/json/json.h"

#include "common/result.h"

namespace tavelu {

// One to sixteen unique ids in 1..4294967295, in array order; anything else
// fails with `error_code` and "Supply one to sixteen unique positive layer IDs".
Result<std::vector<std::uint64_t>> read_layer_ids_argument(const json::Value& value,
                                                           std::string_view error_code);

// An integral number in 0..4294967295; strings of digits are not numbers.
std::optional<std::uint32_t> json_value_as_u32(const json::Value& value);

// The string member "path" of an argument object, else missing_path_error().
// A path with a NUL character is refused too: the operating system would see
// only the part before it.
Result<std::filesystem::path> read_path_argument(const json::Value& arguments);

// "#RRGGBB" (either case) as 0xRRGGBB, else code "invalid_color".
Result<std::uint32_t> parse_hex_rgb(std::string_view text);

// The little-endian 32-bit word at the start of every whole `stride`-byte
// chunk; a shorter tail is ignored. `stride` must be at least 4.
std::vector<std::uint32_t> collect_strided_u32(std::span<const std::uint8_t> bytes,
                                               std::size_t stride);

}  // namespace tavelu
