#pragma once
// The settings window's static catalog: one row per user-editable setting
// of settings.json, addressed by its dotted path, with the page it lives on
// and the range of a numeric one; and the window's six pages.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tavelu::desktop {

struct SettingRange {
  double minimum = 0;
  double maximum = 0;
};

struct SettingEntry {
  std::string_view id;           // "ui.font_size"
  const char* title;             // English, translated when shown
  const char* description;       // English, translated when shown
  std::string_view keywords;     // search words only, never shown
  std::uint8_t section = 1;      // the page: 1, 2 or 3
  std::optional<SettingRange> range;
};

inline constexpr std::size_t setting_entry_count = 56;
std::span<const SettingEntry, setting_entry_count> setting_entries();

inline constexpr std::size_t settings_page_count = 6;
// English page titles, translated when shown: 0 "All Settings" ... 5 "Plugins".
std::span<const char* const, settings_page_count> settings_page_titles();

}  // namespace tavelu::desktop
