#pragma once
// The five per-image filters; ids are fixed because they cross the plugin boundary.

#include <cstdint>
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

// Lower-case JSON name ("invert", ...); an id outside 0..4 takes the name of 0.
std::string_view filter_kind_name(FilterKind kind);
// Every JSON name, by id.
std::span<const std::string_view> filter_kind_names();

// Name shown to users ("Invert", ...), with the same fallback.
std::string_view filter_kind_display_name(FilterKind kind);

}  // namespace tavelu::engine
