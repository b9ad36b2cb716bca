#pragma once
// The interface fonts this system offers, found by name through
// fontconfig: DejaVu Sans and its bold cut for the Latin families, and the
// Noto Sans CJK face of the language in use and its bold cut. A font that
// is not installed is absent (fontconfig's nearest other font is not taken).
// For a character none of them has, the face fontconfig offers for it, as
// GTK and Qt take it. Font files are mapped, not read.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ui/fonts/font_set.h"

namespace tavelu::windowing {

ui::FontSources find_system_fonts(ui::CjkScript script);

// The file and face of an installed family; `bold` asks for its bold cut.
std::optional<ui::FontFile> find_font_family(std::string_view family, bool bold);

// The installed faces that have each of `characters`, as fontconfig orders
// them for a sans-serif text (regular or bold): for each character the
// first face whose character set holds it; none where no face has it.
std::vector<std::optional<ui::FontFile>> find_faces_for(std::span<const unsigned int> characters, bool bold);

// Opens font files by mapping them.
ui::FontFileOpener mapped_font_files();

}  // namespace tavelu::windowing
