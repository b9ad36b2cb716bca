#pragma once
// The "ui" section of settings.json: language, theme, sizes and spacings of
// the desktop program, and the toolbox's tool order and hidden tools.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/json/json.h"
#include "common/result.h"

namespace tavelu::configuration {

enum class Language : std::uint8_t { en, zh_cn, ja, ko };

// "en", "zh-CN", "ja", "ko".
std::string_view language_code(Language language);

struct Appearance {
  Language language = Language::en;
  std::string theme = "graphite";
  bool window_blur = true;
  float surface_opacity = 0.55f;
  float font_size = 13;
  float small_font_size = 12;
  float item_spacing = 4;
  float section_spacing = 12;
  float panel_padding = 8;
  float outer_padding = 6;
  float control_height = 26;
  float title_height = 36;
  float toolbar_height = 34;
  float tab_height = 30;
  float corner_radius = 8;
  float icon_size = 18;
  float left_panel_width = 244;
  float toolbox_width = 720;
  float toolbox_height = 80;
  float right_panel_width = 272;
  float canvas_margin = 24;
  std::string accent = "#B8A2E4";
  std::vector<std::string> tool_order;
  std::vector<std::string> hidden_tools;
  bool remember_brush_eraser = true;
  bool eyedropper_preview = true;

  bool operator==(const Appearance&) const = default;
};

// The language of a code, or the reader's "unknown variant" message.
Result<Language, std::string> read_ui_language(std::string_view code);

// Starts from the defaults; every key present replaces its default.
Result<Appearance, std::string> appearance_from_value(const json::Value& value);
Result<void, std::string> validate_appearance(const Appearance& appearance);
// All 26 keys.
json::Value appearance_to_value(const Appearance& appearance);

}  // namespace tavelu::configuration
