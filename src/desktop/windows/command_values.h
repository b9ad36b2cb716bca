#pragma once
// Reading the members of a request's value: the window commands, the group
// operations, drops and the canvas dialogs' plans.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/json/json.h"
#include "desktop/docking/panel_tab.h"

namespace tavelu::desktop {

// None when `object` is not an object or the member is not a string.
const std::string* string_member(const json::Value& object, std::string_view key);

// Any JSON number, as a 32-bit float.
std::optional<float> number_member(const json::Value& object, std::string_view key);

// A non-negative integer.
std::optional<std::uint64_t> index_member(const json::Value& object, std::string_view key);

bool true_member(const json::Value& object, std::string_view key);

// The tab of a registered panel id.
std::optional<PanelTab> registered_tab(const PanelTable& panels, std::string_view id);

}  // namespace tavelu::desktop
