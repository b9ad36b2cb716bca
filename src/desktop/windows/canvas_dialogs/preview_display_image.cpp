/*
 * Composes incoming preview pixels over a checkerboard, compares the result with the CPU image in
 * the caller's slot, and reports what the texture lacks: nothing, a whole new image or one changed
 * box. The slot stays in step with the texture when a caller follows each full result with the
 * whole-image upload and each partial one with the region upload. Writing into an existing image
 * requires the slot to be its sole owner; a whole-canvas update gets round that by building a new
 * image.
 */
#include "desktop/windows/canvas_dialogs/preview_display_image.h"

#include <algorithm>
#include <limits>
#include <new>
#include <optional>

namespace tavelu::desktop {

namespace {

constexpr const char* cost_overflow = "Preview display cost overflows";
// The byte limit follows from the pixel limit: 16777216 pixels of 4 bytes are 67108864 bytes. The
// same text also answers an empty or out-of-range rectangle and a pixel count that does not match
// it.
constexpr const char* invalid_storage = "Preview CPU display image exceeds its 64 MiB limit or has invalid storage";
constexpr const char* needs_exclusive = "A partial preview needs a current, exclusive display image";
constexpr const char* still_shared = "Preview display image is still shared";
constexpr const char* no_upload_room = "Cannot reserve preview display upload";

// Works in canvas coordinates, so a rectangle composed alone continues the pattern around it. At
// (12, 0) the cell indices 1 and 0 differ and give the darker shade; at (12, 12) they are equal
// and give the lighter one.
std::uint32_t checker(std::uint64_t x, std::uint64_t y) {
  return (((x / 12) ^ (y / 12)) & 1) != 0 ? 0xFFF3F5F7u : 0xFFFDFDFDu;
}

// The box of a source rectangle (origin x0, y0, rows of `stride`) composed
// into a new buffer; none when it cannot be allocated.
std::optional<std::vector<std::uint32_t>> compose_box(std::span<const std::uint32_t> source, std::uint64_t stride,
                                                      std::uint64_t origin_x, std::uint64_t origin_y,
                                                      std::uint64_t x0, std::uint64_t y0, std::uint64_t x1,
                                                      std::uint64_t y1) {
  std::vector<std::uint32_t> out;
  try {
    out.resize(static_cast<std::size_t>((x1 - x0) * (y1 - y0)));
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  std::size_t at = 0;
  // x and y stay canvas coordinates for the checkerboard, and only the lookup is shifted. With
  // origin (10, 20) and stride 5, canvas (12, 21) reads source[1 * 5 + 2], index 7.
  for (std::uint64_t y = y0; y < y1; ++y)
    for (std::uint64_t x = x0; x < x1; ++x)
      out[at++] = compose_preview_display_pixel(source[(y - origin_y) * stride + (x - origin_x)], x, y);
  return out;
}

// Puts a new image in the slot instead of overwriting the old one, so other holders keep the
// pixels they have. The returned update shares the new image, and a partial update is refused
// until that reference is released.
Result<PreviewImageUpdate, std::string> rebuild(SharedPreviewImage& slot, std::span<const std::uint32_t> pixels,
                                                std::uint64_t width, std::uint64_t height) {
  auto composed = compose_box(pixels, width, 0, 0, 0, 0, width, height);
  if (!composed) return fail(std::string(no_upload_room));
  auto image = std::make_shared<PreviewDisplayImage>();
  image->width = width;
  image->height = height;
  image->pixels = std::move(*composed);
  slot = image;
  PreviewImageUpdate update;
  update.kind = PreviewUpdateKind::full;
  update.image = std::move(image);
  return update;
}

}  // namespace

std::uint32_t compose_preview_display_pixel(std::uint32_t source, std::uint64_t x, std::uint64_t y) {
  const std::uint32_t alpha = source >> 24;
  std::uint32_t mixed = source;
  // The two shortcuts give what the blend below would give at alpha 0 and 255.
  if (alpha == 0) {
    mixed = checker(x, y);
  } else if (alpha != 255) {
    const std::uint32_t under = checker(x, y);
    mixed = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const std::uint32_t s = (source >> shift) & 0xFF;
      const std::uint32_t c = (under >> shift) & 0xFF;
      // Adding 127 before dividing rounds to the nearest value: s 200 at alpha 128 over c 253 is
      // (25600 + 32131 + 127) / 255 = 226. The largest sum, 65152, still divides to 255, so no
      // channel spills into the next.
      mixed |= ((s * alpha + c * (255 - alpha) + 127) / 255) << shift;
    }
  }
  const std::uint32_t low = mixed & 0xFF;
  const std::uint32_t third = (mixed >> 16) & 0xFF;
  // Swaps the lowest and third bytes and forces the top one opaque: 0xFF112233 becomes 0xFF332211.
  return 0xFF000000u | (low << 16) | (mixed & 0x0000FF00u) | third;
}

Result<PreviewImageUpdate, std::string> update_preview_display_image(SharedPreviewImage& slot,
                                                                     std::span<const std::uint32_t> pixels,
                                                                     std::uint64_t width, std::uint64_t height,
                                                                     PreviewRect rect) {
  if (height != 0 && width > std::numeric_limits<std::uint64_t>::max() / height)
    return fail(std::string(cost_overflow));
  // The strict comparisons also reject a zero-sized canvas, and they run before the subtractions,
  // which therefore cannot wrap.
  if (width * height > preview_display_pixel_limit || !(rect.x0 < rect.x1 && rect.x1 <= width) ||
      !(rect.y0 < rect.y1 && rect.y1 <= height) || pixels.size() != (rect.x1 - rect.x0) * (rect.y1 - rect.y0))
    return fail(std::string(invalid_storage));
  const bool whole = rect.x0 == 0 && rect.y0 == 0 && rect.x1 == width && rect.y1 == height;
  const bool current = slot && slot->width == width && slot->height == height;
  if (whole && !current) return rebuild(slot, pixels, width, height);
  if (!whole && (!current || slot.use_count() != 1)) return fail(std::string(needs_exclusive));

  const std::uint64_t stride = rect.x1 - rect.x0;
  // The box starts inside out, so the first changed pixel sets all four edges and an untouched box
  // is recognised by bx0 >= bx1. Changes at x 13 and 16 give bx0 13 and bx1 17, the end being
  // exclusive.
  std::uint64_t bx0 = rect.x1, by0 = rect.y1, bx1 = rect.x0, by1 = rect.y0;
  const std::vector<std::uint32_t>& shown = slot->pixels;
  for (std::uint64_t y = rect.y0; y < rect.y1; ++y)
    for (std::uint64_t x = rect.x0; x < rect.x1; ++x) {
      const std::uint32_t composed =
          compose_preview_display_pixel(pixels[(y - rect.y0) * stride + (x - rect.x0)], x, y);
      // Composed values are compared, so a fully transparent pixel whose hidden colour changed
      // counts as the same.
      if (composed == shown[y * width + x]) continue;
      bx0 = std::min(bx0, x);
      by0 = std::min(by0, y);
      bx1 = std::max(bx1, x + 1);
      by1 = std::max(by1, y + 1);
    }
  if (bx0 >= bx1) return PreviewImageUpdate{};
  const bool changed_everywhere = bx0 == 0 && by0 == 0 && bx1 == width && by1 == height;
  if (whole && (changed_everywhere || slot.use_count() != 1)) return rebuild(slot, pixels, width, height);

  // The comparison kept no pixels, so the box is composed again here, in a buffer no larger than
  // the change. A failed allocation returns before the shown image is touched.
  auto box = compose_box(pixels, stride, rect.x0, rect.y0, bx0, by0, bx1, by1);
  if (!box) return fail(std::string(no_upload_room));
  if (slot.use_count() != 1) return fail(std::string(still_shared));
  const std::uint64_t box_width = bx1 - bx0;
  for (std::uint64_t y = by0; y < by1; ++y)
    std::copy_n(box->begin() + static_cast<std::ptrdiff_t>((y - by0) * box_width), box_width,
                slot->pixels.begin() + static_cast<std::ptrdiff_t>(y * width + bx0));
  PreviewImageUpdate update;
  update.kind = PreviewUpdateKind::partial;
  // Moved only after the copy loop, which reads from the box.
  update.pixels = std::move(*box);
  update.x = bx0;
  update.y = by0;
  update.width = box_width;
  update.height = by1 - by0;
  return update;
}

Result<ui::TextureInfo, std::string> create_preview_texture(ui::TextureRegistry& textures, std::string_view name,
                                                            const PreviewDisplayImage& image) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(image.pixels.data());
  return textures.upload(name, static_cast<std::uint32_t>(image.width), static_cast<std::uint32_t>(image.height),
                         std::span<const std::uint8_t>(bytes, image.pixels.size() * 4));
}

Result<void, std::string> upload_preview_texture_region(ui::TextureRegistry& textures, std::string_view name,
                                                        const PreviewImageUpdate& update) {
  // Expects a partial update; the other kinds carry no pixels and a zero-sized box.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(update.pixels.data());
  return textures.update(name,
                         ui::PixelRect{static_cast<std::uint32_t>(update.x), static_cast<std::uint32_t>(update.y),
                                       static_cast<std::uint32_t>(update.width),
                                       static_cast<std::uint32_t>(update.height)},
                         std::span<const std::uint8_t>(bytes, update.pixels.size() * 4));
}

}  // namespace tavelu::desktop
