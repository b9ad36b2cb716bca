#pragma once
// The texture "document": the display composite shown as opaque texels over
// the 12-pixel checker. Created whole, then kept in step through the
// rectangles the document re-composited; a size change or a missing texture
// brings a full conversion, a render error the flat error fill.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "application/session/drawing_performance.h"
#include "engine/damage/damage_rect.h"
#include "engine/document/document.h"
#include "ui/frame_clock.h"

namespace tavelu::ui {
class TextureRegistry;
}

namespace tavelu::desktop {

inline constexpr std::string_view document_texture_name = "document";
inline constexpr std::uint32_t checker_cell = 12;

struct Texel {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;
  bool operator==(const Texel&) const = default;
};

// The checker colour behind document pixel (x, y).
Texel checker_colour(std::uint64_t x, std::uint64_t y);
inline constexpr Texel error_fill{253, 253, 253, 255};

// A display word 0xAARRGGBB (straight alpha) over the checker at (x, y).
Texel display_texel(std::uint32_t word, std::uint64_t x, std::uint64_t y);

// The texels of one rectangle of the composite (row stride `width`), rows
// top down, four bytes each; the error fill when `error` is set.
void convert_display_rect(std::span<const std::uint32_t> composite, std::uint64_t width, engine::DamageRect rect,
                          bool error, std::vector<std::uint8_t>& out);

// The texture as the registry handed it out.
struct DocumentTexture {
  std::uint64_t id = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The slot of the application: the texture while it exists.
struct DocumentTextureSlot {
  std::optional<DocumentTexture> texture;
};

// One refresh: renders what is pending, converts the upload list and sends
// it, and counts the work. Returns at once, touching no counter, when the
// texture exists and nothing is pending or waiting for upload. A failed
// texture call frees the slot so the next refresh starts over.
void upload_document_texture(DocumentTextureSlot& slot, engine::Document& document,
                             application::DisplayCounters& counters, ui::TextureRegistry& textures,
                             const ui::Clock& clock);

// Frees the texture (after a document change of size, a rollback).
void release_document_texture(DocumentTextureSlot& slot, ui::TextureRegistry& textures);

}  // namespace tavelu::desktop
