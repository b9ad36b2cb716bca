#pragma once
// The CPU copy of what a whole-canvas preview texture shows, updated one
// rectangle at a time: the new preview pixels composed over a checkerboard,
// compared with the copy, and only the box that really changed uploaded.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "ui/texture_registry.h"

namespace tavelu::desktop {

inline constexpr std::uint64_t preview_display_pixel_limit = 16777216;

// Opaque pixels whose bytes, lowest first, are R, G, B, 255.
struct PreviewDisplayImage {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  std::vector<std::uint32_t> pixels;
};
using SharedPreviewImage = std::shared_ptr<PreviewDisplayImage>;

// What the texture needs after an update: nothing (the rectangle shows the
// same pixels already), the whole image (`image`, rebuilt; set the
// texture's whole image), or `pixels` of the box (x, y, width, height)
// uploaded there (the shared image already holds them).
enum class PreviewUpdateKind : std::uint8_t { unchanged, full, partial };
struct PreviewImageUpdate {
  PreviewUpdateKind kind = PreviewUpdateKind::unchanged;
  SharedPreviewImage image;
  std::vector<std::uint32_t> pixels;
  std::uint64_t x = 0;
  std::uint64_t y = 0;
  std::uint64_t width = 0;
  std::uint64_t height = 0;
};

struct PreviewRect {
  std::uint64_t x0 = 0;
  std::uint64_t y0 = 0;
  std::uint64_t x1 = 0;
  std::uint64_t y1 = 0;
};

// One preview pixel (alpha in the top byte, blue lowest) at canvas (x, y)
// over the 12-pixel checkerboard, as a display pixel.
std::uint32_t compose_preview_display_pixel(std::uint32_t source, std::uint64_t x, std::uint64_t y);

// `pixels` are the rectangle's preview pixels row by row. May replace the
// image in `slot`; on an error the caller drops its image.
Result<PreviewImageUpdate, std::string> update_preview_display_image(SharedPreviewImage& slot,
                                                                     std::span<const std::uint32_t> pixels,
                                                                     std::uint64_t canvas_width,
                                                                     std::uint64_t canvas_height, PreviewRect rect);

// Linear filtering and clamped edges are the registry's own.
Result<ui::TextureInfo, std::string> create_preview_texture(ui::TextureRegistry& textures, std::string_view name,
                                                            const PreviewDisplayImage& image);
// A partial update's pixels at its box.
Result<void, std::string> upload_preview_texture_region(ui::TextureRegistry& textures, std::string_view name,
                                                        const PreviewImageUpdate& update);

}  // namespace tavelu::desktop
