#pragma once
// The state resources automation clients read: the eight built-in ones and
// every state a plugin declares, with their addresses and owners.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tavelu::application {

inline constexpr std::string_view state_resource_scheme = "tavelu://state/";
inline constexpr std::string_view core_owner = "core";

std::string state_resource_uri(std::string_view resource);

// The longest loaded plugin id P such that the resource id begins with P and
// "."; nothing when no loaded plugin qualifies.
std::optional<std::string> state_resource_owner(std::string_view resource, std::span<const std::string> loaded);

}  // namespace tavelu::application
