#pragma once
// The interface fonts this system offers, found by name through
// fontconfig: DejaVu Sans and its bold cut for the Latin families, and the
// Noto Sans CJK face of the language in use and its bold cut. A font that
// is not installed is absent (fontconfig's nearest other font is not taken).

#include <optional>
#include <string_view>

#include "ui/fonts/font_set.h"

namespace tavelu::windowing {

ui::FontSources find_system_fonts(ui::CjkScript script);

// The file and face of an installed family; `bold` asks for its bold cut.
std::optional<ui::FontFile> find_font_family(std::string_view family, bool bold);

}  // namespace tavelu::windowing
