#pragma once
// One dab of the tip at full pressure, before opacity and flow, as a 96 × 96
// texture "brush-tip-coverage": the provider's tip preview renders the
// coverage, each byte c becomes the premultiplied pixel (c, c, c, c).

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/brush/brush_parameters.h"
#include "tavelu/painting.h"
#include "ui/texture_registry.h"

namespace tavelu::desktop {

inline constexpr std::uint32_t tip_coverage_side = 96;
inline constexpr const char* tip_coverage_texture_name = "brush-tip-coverage";

TipPreviewRequest tip_preview_request(const engine::PresetParameters& tip);

// The coverage as premultiplied white, four bytes a pixel.
std::vector<std::uint8_t> tip_coverage_pixels(std::span<const std::uint8_t> coverage);

// None when the table has no preview or the preview fails; uploaded under
// `name` (a saved brush's card has a texture of its own).
std::optional<ui::TextureInfo> render_brush_tip_coverage(ui::TextureRegistry& textures,
                                                         const engine::PresetParameters& tip,
                                                         const std::optional<TipSourcesTableV1>& table,
                                                         std::string_view name = tip_coverage_texture_name);

}  // namespace tavelu::desktop
