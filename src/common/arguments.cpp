#include "common/arguments.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/hex_digest.h"

namespace tavelu {

namespace {

// The number's value as a 64-bit float when it is integral and finite.
std::optional<double> integral_number(const json::Value& value) {
  if (!value.is_number()) return std::nullopt;
  const double number = value.get<double>();
  if (!std::isfinite(number) || std::trunc(number) != number) return std::nullopt;
  return number;
}

constexpr double max_u32 = 4294967295.0;
constexpr std::size_t max_layer_ids = 16;

}  // namespace

Result<std::vector<std::uint64_t>> read_layer_ids_argument(const json::Value& value,
                                                           std::string_view error_code) {
  auto refuse = [&] {
    return fail(new_action_error(error_code, "Supply one to sixteen unique positive layer IDs"));
  };
  if (!value.is_array() || value.empty() || value.size() > max_layer_ids) return refuse();
  std::vector<std::uint64_t> ids;
  ids.reserve(value.size());
  for (const json::Value& element : value) {
    const auto number = integral_number(element);
    if (!number || *number < 1.0 || *number > max_u32) return refuse();
    const auto id = static_cast<std::uint64_t>(*number);
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) return refuse();
    ids.push_back(id);
  }
  return ids;
}

std::optional<std::uint32_t> json_value_as_u32(const json::Value& value) {
  const auto number = integral_number(value);
  if (!number || *number < 0.0 || *number > max_u32) return std::nullopt;
  return static_cast<std::uint32_t>(*number);
}

Result<std::filesystem::path> read_path_argument(const json::Value& arguments) {
  if (!arguments.is_object()) return fail(missing_path_error());
  const auto member = arguments.find("path");
  if (member == arguments.end() || !member->is_string()) return fail(missing_path_error());
  const std::string& text = member->get_ref<const std::string&>();
  if (text.find('\0') != std::string::npos)
    return fail(invalid_arguments_error("Path must not contain a NUL character"));
  return std::filesystem::path(text);
}

Result<std::uint32_t> parse_hex_rgb(std::string_view text) {
  auto refuse = [] { return fail(new_action_error("invalid_color", "Color requires #RRGGBB")); };
  if (text.size() != 7 || text[0] != '#') return refuse();
  std::uint32_t rgb = 0;
  for (char digit : text.substr(1)) {
    const int nibble = hex_digit_value(digit);
    if (nibble < 0) return refuse();
    rgb = rgb << 4 | static_cast<std::uint32_t>(nibble);
  }
  return rgb;
}

std::vector<std::uint32_t> collect_strided_u32(std::span<const std::uint8_t> bytes,
                                               std::size_t stride) {
  if (stride < 4) std::abort();  // a caller's bug, not an input fault
  std::vector<std::uint32_t> words;
  words.reserve(bytes.size() / stride);
  for (std::size_t offset = 0; bytes.size() - offset >= stride; offset += stride) {
    words.push_back(std::uint32_t{bytes[offset]} | std::uint32_t{bytes[offset + 1]} << 8 |
                    std::uint32_t{bytes[offset + 2]} << 16 | std::uint32_t{bytes[offset + 3]} << 24);
  }
  return words;
}

}  // namespace tavelu
