#pragma once
// How pickers and hover lists name a layer: its display name, its id when
// another layer shows the same name, and the group that holds it directly.

#include <cstdint>
#include <string>

namespace tavelu::engine {
struct Document;
}

namespace tavelu::desktop {

// `position` must index the document's layer list.
std::string layer_display_label(const engine::Document& document, std::uint64_t position);

}  // namespace tavelu::desktop
