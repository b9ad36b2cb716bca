#pragma once
// The blend modes the document's compositor can render, for every picker.

#include <cstdint>

namespace tavelu::engine {
struct Document;
}

namespace tavelu::desktop {

// Bit n set when mode n renders; Normal always, nothing else without a
// compositor.
std::uint32_t supported_blend_mode_mask(const engine::Document& document);

}  // namespace tavelu::desktop
