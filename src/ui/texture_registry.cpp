/*
 * Checks pixel uploads and updates before a registry acts on them, and draws registered textures.
 * Both public checks settle the dimensions first and then share check_pixels for the buffer size.
 * Drawing picks blend and tint together, since premultiplied texels need a tint that is
 * premultiplied as well.
 */
#include "ui/texture_registry.h"

namespace tavelu::ui {

namespace {

// Height must be at least 1, or height - 1 wraps around; both callers refuse empty sizes first.
// For 3 × 2 pixels with a stride of 16, a row is 12 bytes and 16 + 12 = 28 bytes are needed.
Result<void, std::string> check_pixels(std::uint32_t width, std::uint32_t height,
                                       std::span<const std::uint8_t> rgba, std::size_t stride) {
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  if (stride == 0) stride = row;
  if (stride < row) return fail(std::string("Texture rows overlap: the stride is shorter than a row"));
  // The last row needs only its own pixels, not a whole stride.
  const std::size_t needed = (static_cast<std::size_t>(height) - 1) * stride + row;
  if (rgba.size() < needed) return fail(std::string("Texture pixels are shorter than the rectangle they fill"));
  return {};
}

}  // namespace

std::string no_texture_named(std::string_view name) { return "No texture is named " + std::string(name); }

Result<void, std::string> check_texture_upload(std::uint32_t width, std::uint32_t height,
                                               std::span<const std::uint8_t> rgba, std::size_t stride) {
  if (width == 0 || height == 0) return fail(std::string("A texture needs at least one pixel"));
  if (width > texture_side_limit || height > texture_side_limit) {
    return fail(std::string("A texture side is at most 8192 pixels"));
  }
  return check_pixels(width, height, rgba, stride);
}

Result<void, std::string> check_texture_update(const TextureInfo& texture, PixelRect rect,
                                               std::span<const std::uint8_t> rgba, std::size_t stride) {
  if (rect.width == 0 || rect.height == 0) return fail(std::string("An empty texture rectangle updates nothing"));
  // Compared as differences so that a large x or y cannot wrap around.
  if (rect.x >= texture.width || rect.width > texture.width - rect.x || rect.y >= texture.height ||
      rect.height > texture.height - rect.y) {
    return fail(std::string("The texture rectangle lies outside the texture"));
  }
  return check_pixels(rect.width, rect.height, rgba, stride);
}

ImU32 premultiplied_colour(ImU32 straight) {
  const std::uint32_t a = (straight >> IM_COL32_A_SHIFT) & 0xFF;
  // Adding 127 before the division rounds to the nearest value: channel 3 at alpha 128 gives (384
  // + 127) / 255 = 2, where plain division would give 1.
  const auto scaled = [&](int shift) { return ((((straight >> shift) & 0xFF) * a + 127) / 255) << shift; };
  return scaled(IM_COL32_R_SHIFT) | scaled(IM_COL32_G_SHIFT) | scaled(IM_COL32_B_SHIFT) | (a << IM_COL32_A_SHIFT);
}

void draw_texture(ImDrawList& painter, const TextureRegistry& registry, const TextureInfo& texture, ImVec2 min,
                  ImVec2 max, ImVec2 uv_min, ImVec2 uv_max, ImU32 tint, float rounding) {
  // Null means the ordinary path, either for straight pixels or because the registry offers no
  // such blend; the tint then stays straight.
  const ImDrawCallback blend =
      texture.options.alpha == TextureAlpha::premultiplied ? registry.premultiplied_blend() : nullptr;
  if (blend != nullptr) painter.AddCallback(blend, nullptr);
  const ImU32 colour = blend != nullptr ? premultiplied_colour(tint) : tint;
  if (rounding > 0)
    painter.AddImageRounded(imgui_texture(texture.id), min, max, uv_min, uv_max, colour, rounding);
  else
    painter.AddImage(imgui_texture(texture.id), min, max, uv_min, uv_max, colour);
  // Draw commands run in list order, so without this reset whatever is added to the list
  // afterwards would be drawn with the premultiplied blend too.
  if (blend != nullptr) painter.AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

}  // namespace tavelu::ui
