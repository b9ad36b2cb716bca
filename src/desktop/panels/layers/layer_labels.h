#pragma once
// How the interface names a layer wherever it shows one: a name the artist
// gave, never translated, or for an unnamed layer "Layer " and its two-digit
// position in the interface's language. Pickers and hover lists add the id
// when another layer shows the same name, and the group that holds the
// layer directly.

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

// "Painting Layer: " and the active layer as its row names it: the line the
// Arrange popup and the group and controller inspectors show.
std::string painting_layer_line(const engine::Document& document);

// The name a group made in the interface gets: "Group " and the id it will
// have, in the interface's language (the name stored when none is given,
// translated).
std::string new_group_name(const engine::Document& document);

}  // namespace tavelu::desktop
