#pragma once
// The settings window's plugin rows: where packages live and every package
// found at start-up, with an "Enable Plugin" box that edits the disabled
// list of the live settings (the registry follows at the next start).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/json/json.h"

namespace tavelu::desktop {

struct App;

// "core", "painting" and "workbench" cannot be switched off.
bool is_core_plugin(std::string_view id);
// 1 to 96 bytes of lower-case letters, digits, ".", "-" and "_".
bool plugin_id_switchable(std::string_view id);
// "Loaded", "Disabled", "Blocked" or "Failed" for the report's state word.
const char* plugin_state_word(std::string_view status);
// "plugins ", the id, name, English state word and error text.
std::string plugin_row_search_text(const json::Value& package);
// The disabled state shown differs from the one the registry started with.
bool plugin_restart_required(std::string_view id, std::span<const std::string> disabled_now,
                             std::span<const std::string> disabled_at_start);

// The plugin directory and the plugin rows that match; `shown_before` is
// what the body listed above them. Returns the items shown.
std::uint64_t show_plugin_rows(App& app, std::string_view query, std::uint64_t shown_before);

}  // namespace tavelu::desktop
