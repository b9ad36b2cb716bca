#pragma once
// The five per-image filters; ids are fixed because they cross the plugin boundary.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tavelu::engine {

enum class FilterKind : std::uint32_t {
  invert = 0,
  grayscale = 1,
  brightness = 2,
  contrast = 3,
  saturation = 4,
};

inline constexpr std::uint32_t filter_kind_count = 5;

constexpr std::uint32_t filter_kind_id(FilterKind kind) { return static_cast<std::uint32_t>(kind); }
std::optional<FilterKind> filter_kind_from_id(std::uint32_t id);

// Lower-case JSON name ("invert", ...).
std::string_view filter_kind_name(FilterKind kind);
std::optional<FilterKind> filter_kind_from_name(std::string_view name);
// Every JSON name, by id.
std::span<const std::string_view> filter_kind_names();

// Name shown to users ("Invert", ...).
std::string_view filter_kind_display_name(FilterKind kind);

}  // namespace tavelu::engine
