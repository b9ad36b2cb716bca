#pragma once
// Textures by name: panels and the canvas ask for a texture by a fixed name
// ("document", "transform-preview", ...), upload it whole, update rectangles
// of it, and draw it through the id the registry hands out. The window system
// keeps them as GL textures shared by every window; tests use a recording
// double. Pixels are RGBA8, rows top down, with straight alpha unless the
// upload says they are premultiplied.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <imgui.h>

#include "common/result.h"

namespace tavelu::ui {

// 0 is no texture.
using TextureId = std::uint64_t;

inline ImTextureID imgui_texture(TextureId id) {
  return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(id));
}

struct PixelRect {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const PixelRect&) const = default;
};

enum class TextureSampling : std::uint8_t { linear, nearest };
// Premultiplied pixels are drawn with their own blend: one times the texel
// plus (1 - its alpha) times what lies under it.
enum class TextureAlpha : std::uint8_t { straight, premultiplied };

struct TextureOptions {
  TextureSampling sampling = TextureSampling::linear;
  TextureAlpha alpha = TextureAlpha::straight;
  bool operator==(const TextureOptions&) const = default;
};

struct TextureInfo {
  TextureId id = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  TextureOptions options;
  bool operator==(const TextureInfo&) const = default;
};

// The largest side of a texture (what OpenGL 3.3 guarantees).
inline constexpr std::uint32_t texture_side_limit = 8192;

// The checks every registry makes before it allocates or copies. `stride` is
// the distance between rows in bytes; 0 means rows follow each other.
Result<void, std::string> check_texture_upload(std::uint32_t width, std::uint32_t height,
                                               std::span<const std::uint8_t> rgba, std::size_t stride);
Result<void, std::string> check_texture_update(const TextureInfo& texture, PixelRect rect,
                                               std::span<const std::uint8_t> rgba, std::size_t stride);

// The refusal of an update of a name that has no texture.
std::string no_texture_named(std::string_view name);

class TextureRegistry {
 public:
  virtual ~TextureRegistry() = default;
  // Creates the named texture, or replaces it (a new size gets a new id).
  virtual Result<TextureInfo, std::string> upload(std::string_view name, std::uint32_t width,
                                                  std::uint32_t height, std::span<const std::uint8_t> rgba,
                                                  std::size_t stride = 0, TextureOptions options = {}) = 0;
  // Replaces one rectangle of the named texture with `rgba`, which holds
  // rect.height rows of rect.width pixels.
  virtual Result<void, std::string> update(std::string_view name, PixelRect rect,
                                           std::span<const std::uint8_t> rgba, std::size_t stride = 0) = 0;
  virtual std::optional<TextureInfo> find(std::string_view name) const = 0;
  // Nothing happens for a name without a texture.
  virtual void release(std::string_view name) = 0;
  // The renderer's callback that switches to the premultiplied blend until
  // the next ImDrawCallback_ResetRenderState; null where it has none.
  virtual ImDrawCallback premultiplied_blend() const { return nullptr; }
};

// Draws the texture over [min, max], premultiplied pixels with their blend,
// multiplied by `tint` (a straight colour, premultiplied here for such pixels),
// its corners rounded by `rounding`.
void draw_texture(ImDrawList& painter, const TextureRegistry& registry, const TextureInfo& texture, ImVec2 min,
                  ImVec2 max, ImVec2 uv_min = ImVec2(0, 0), ImVec2 uv_max = ImVec2(1, 1),
                  ImU32 tint = IM_COL32_WHITE, float rounding = 0);

// A straight colour with its channels scaled by its alpha.
ImU32 premultiplied_colour(ImU32 straight);

}  // namespace tavelu::ui
