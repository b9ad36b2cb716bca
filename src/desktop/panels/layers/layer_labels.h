#pragma once
// How pickers and hover lists name a layer: its display name, its id when
// another layer shows the same name, and the group that holds it directly.

#include <cstdint>
#include <string>
#include <string_view>

namespace tavelu::engine {
struct Document;
}

namespace tavelu::desktop {

// `position` must index the document's layer list.
std::string layer_display_label(const engine::Document& document, std::uint64_t position);

// What a layer's row and its name field show: its name, or for an unnamed
// layer "Layer " and its two-digit position, translated.
std::string layer_row_label(std::string_view name, std::uint64_t position);

}  // namespace tavelu::desktop
