#pragma once
// The text forms the label routines hand to the drawing code: a plain text,
// or a text with a style that the toolkit layer applies when it draws it
// (font size and family, weight, colours). ImGui draws labels as plain
// `const char*`; a style is pushed around the call, so a rich text is a text
// and its style side by side.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace tavelu::i18n {

enum class TextFamily : std::uint8_t { proportional, monospace };

// Default members mean the theme's own value.
struct TextStyle {
  float size = 0;
  TextFamily family = TextFamily::proportional;
  bool strong = false;
  bool italics = false;
  bool underline = false;
  std::optional<std::uint32_t> color;       // 0xAARRGGBB
  std::optional<std::uint32_t> background;  // 0xAARRGGBB

  bool operator==(const TextStyle&) const = default;
};

struct RichText {
  std::string text;
  TextStyle style;

  bool operator==(const RichText&) const = default;
};

// A label as a caller holds it: plain, or a shared styled text.
using WidgetText = std::variant<std::string, std::shared_ptr<const RichText>>;

}  // namespace tavelu::i18n
