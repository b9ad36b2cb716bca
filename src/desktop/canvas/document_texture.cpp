/*
 * Converts the document's display composite to opaque RGBA texels over a checker and keeps one
 * registry texture in step with it. A refresh drops a texture of the wrong size, renders pending
 * damage, takes the list of changed rectangles, converts them one by one and sends them. The slot
 * is the state carried between refreshes: an empty slot makes the next one convert the whole
 * document. Timings and amounts go to the counters at the end.
 */
#include "desktop/canvas/document_texture.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>

#include "engine/damage/display_damage.h"
#include "engine/render/display_render.h"
#include "ui/texture_registry.h"

namespace tavelu::desktop {

namespace {

constexpr Texel light_cell{253, 253, 253, 255};
constexpr Texel dark_cell{243, 245, 247, 255};

std::uint64_t elapsed_us(ui::Instant from, ui::Instant to) {
  // Equal or reversed instants count as no time, so the unsigned result cannot wrap.
  if (to <= from) return 0;
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(to - from).count();
  return us < 0 ? 0 : static_cast<std::uint64_t>(us);
}

// Adding 127 before the division rounds to the nearest value. Colour 0 at alpha 128 over 253 is
// (253 * 127 + 127) / 255 = 126.
std::uint8_t blend(std::uint32_t colour, std::uint32_t alpha, std::uint32_t behind) {
  return static_cast<std::uint8_t>((colour * alpha + behind * (255 - alpha) + 127) / 255);
}

// Exact for t <= 65,152, the most a blend sums to.
inline std::uint32_t divide_by_255(std::uint32_t t) { return ((t + 1) + ((t + 1) >> 8)) >> 8; }

// RGBA bytes in memory order as one little-endian word.
static_assert(std::endian::native == std::endian::little);
std::uint32_t pack(Texel t) {
  return std::uint32_t{t.r} | std::uint32_t{t.g} << 8 | std::uint32_t{t.b} << 16 | std::uint32_t{t.a} << 24;
}

// A clone's resolver runs while the program loads, before the thread
// sanitizer's runtime is up, so that build has the plain loop only.
#if defined(__SANITIZE_THREAD__)
#define TAVELU_ROW_CLONES
#else
#define TAVELU_ROW_CLONES __attribute__((target_clones("avx2", "default")))
#endif

// One expression for every alpha, 0 and 255 included (they give the
// checker and the colour exactly), so the loop has no branch and
// vectorises; built for AVX2 too, chosen when the processor has it.
TAVELU_ROW_CLONES void convert_row(const std::uint32_t* row,
                                                                   const std::uint32_t* k, std::uint32_t* target,
                                                                   std::uint64_t count) {
  // The two inputs keep their channels in different places: the composite word has red at bit 16
  // and blue at bit 0, the packed checker has red at bit 0 and blue at bit 16. The result uses the
  // checker's layout. For example 0x80FF0000 over a light cell gives red (255 * 128 + 253 * 127 +
  // 127) / 255 = 254 and green and blue 126.
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint32_t word = row[i];
    const std::uint32_t back = k[i];
    const std::uint32_t a = word >> 24;
    const std::uint32_t ia = 255 - a;
    const std::uint32_t r = ((word >> 16) & 0xFF) * a + (back & 0xFF) * ia + 127;
    const std::uint32_t g = ((word >> 8) & 0xFF) * a + ((back >> 8) & 0xFF) * ia + 127;
    const std::uint32_t b = (word & 0xFF) * a + ((back >> 16) & 0xFF) * ia + 127;
    target[i] = divide_by_255(r) | divide_by_255(g) << 8 | divide_by_255(b) << 16 | 0xFF000000u;
  }
}

void raise(std::uint64_t& value, std::uint64_t candidate) {
  if (candidate > value) value = candidate;
}

}  // namespace

Texel checker_colour(std::uint64_t x, std::uint64_t y) {
  // The cell is light when its column and row numbers have the same parity: (0, 0) and (12, 12)
  // are light, (12, 0) is dark.
  return ((x / checker_cell) ^ (y / checker_cell)) % 2 == 0 ? light_cell : dark_cell;
}

Texel display_texel(std::uint32_t word, std::uint64_t x, std::uint64_t y) {
  const std::uint32_t a = word >> 24;
  const std::uint32_t r = (word >> 16) & 0xFF;
  const std::uint32_t g = (word >> 8) & 0xFF;
  const std::uint32_t b = word & 0xFF;
  // The two early returns give what the blend would give for alpha 255 and 0, so this agrees with
  // convert_row pixel for pixel.
  if (a == 255) return Texel{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b), 255};
  const Texel k = checker_colour(x, y);
  if (a == 0) return k;
  return Texel{blend(r, a, k.r), blend(g, a, k.g), blend(b, a, k.b), 255};
}

void convert_display_rect(std::span<const std::uint32_t> composite, std::uint64_t width, engine::DamageRect rect,
                          bool error, std::vector<std::uint8_t>& out) {
  // The sides are unsigned, so the rectangle must have x1 >= x0 and y1 >= y0, and without an error
  // it must lie inside the composite.
  const std::uint64_t w = rect.x1 - rect.x0;
  const std::uint64_t h = rect.y1 - rect.y0;
  // The caller passes the same buffer for successive rectangles; whatever it held before is
  // overwritten in full.
  out.resize(w * h * 4);
  std::uint32_t* texels = reinterpret_cast<std::uint32_t*>(out.data());
  // The composite is not read on this path, so its contents do not matter after a failed render.
  if (error) {
    std::fill(texels, texels + w * h, pack(error_fill));
    return;
  }
  // The checker of the rectangle's columns for even and odd cell rows.
  std::array<std::vector<std::uint32_t>, 2> behind;
  for (std::uint64_t parity = 0; parity < 2; ++parity) {
    behind[parity].resize(w);
    // The checker depends on y through the parity of the cell row alone, so two prepared rows
    // serve any height. Rows 0 and 12 stand for the even and the odd case, which ties this 12 to
    // checker_cell.
    for (std::uint64_t x = rect.x0; x < rect.x1; ++x) behind[parity][x - rect.x0] = pack(checker_colour(x, parity * 12));
  }
  for (std::uint64_t y = rect.y0; y < rect.y1; ++y) {
    // Source rows are a document width apart, target rows only w apart. With width 100 and a
    // rectangle starting at (10, 2) the first word read is number 210. The checker row already
    // starts at x0, so it needs no offset.
    const std::uint32_t* row = composite.data() + y * width + rect.x0;
    const std::uint32_t* k = behind[(y / checker_cell) % 2].data();
    std::uint32_t* target = texels + (y - rect.y0) * w;
    convert_row(row, k, target, w);
  }
}

void release_document_texture(DocumentTextureSlot& slot, ui::TextureRegistry& textures) {
  // An empty slot makes no registry call, so releasing twice is harmless.
  if (!slot.texture) return;
  textures.release(document_texture_name);
  slot.texture.reset();
}

void upload_document_texture(DocumentTextureSlot& slot, engine::Document& document,
                             application::DisplayCounters& counters, ui::TextureRegistry& textures,
                             const ui::Clock& clock) {
  if (slot.texture && (slot.texture->width != document.width || slot.texture->height != document.height))
    release_document_texture(slot, textures);
  // Read after the release above, so a document that changed size counts as a new texture and is
  // converted whole.
  const bool recreate = !slot.texture;
  engine::DisplayState& display = document.display;
  // With a texture in place and nothing pending, a standing render error ends the refresh here, so
  // the error is not counted again on each call. Pending bounds lead to a new render even after an
  // error.
  if (!recreate && !display.pending_bounds) {
    if (display.render_error) return;
    if (display.upload.count == 0) return;
  }

  const ui::Instant t0 = clock.now();
  // Rendering comes before the error and the upload list are read, because both are taken as this
  // render leaves them.
  engine::render_display_damage(document);
  const bool error = display.render_error.has_value();
  engine::DisplayDamage list;
  const engine::DamageRect whole{0, 0, document.width, document.height};
  if (!error) {
    // The list is copied before it is cleared. When a texture has to be created the copy is
    // dropped, since the whole rectangle covers whatever it named.
    engine::DisplayDamage taken = display.upload;
    display.upload.clear();
    if (recreate) {
      engine::add_display_damage_rect(list, whole);
    } else {
      engine::coalesce_display_damage(taken);
      list = taken;
    }
  } else if (recreate) {
    // After an error a new texture gets the flat fill. An existing one keeps its texels: the list
    // stays empty and display.upload is left waiting for a later refresh.
    engine::add_display_damage_rect(list, whole);
  }
  const ui::Instant t1 = clock.now();

  std::vector<std::uint8_t> image;
  std::uint64_t batch_pixels = 0;
  std::uint64_t full = 0;
  for (const engine::DamageRect& rect : list) {
    convert_display_rect(display.composite, document.width, rect, error, image);
    const auto w = static_cast<std::uint32_t>(rect.x1 - rect.x0);
    const auto h = static_cast<std::uint32_t>(rect.y1 - rect.y0);
    if (!slot.texture) {
      auto created = textures.upload(document_texture_name, w, h, image);
      if (created.ok()) slot.texture = DocumentTexture{created.value().id, created.value().width, created.value().height};
    } else {
      auto updated = textures.update(
          document_texture_name,
          ui::PixelRect{static_cast<std::uint32_t>(rect.x0), static_cast<std::uint32_t>(rect.y0), w, h}, image);
      // The registry lost the texture: start over in full next time.
      if (!updated.ok()) slot.texture.reset();
    }
    batch_pixels = application::saturating_sum(batch_pixels, rect.area());
    // Counts a rectangle that covers the document however it came about, through a new texture or
    // through damage that spread over everything.
    if (rect == whole) ++full;
  }
  const ui::Instant t2 = clock.now();

  const std::uint64_t compose = elapsed_us(t0, t1);
  const std::uint64_t convert = elapsed_us(t1, t2);
  counters.refresh.add(application::saturating_sum(compose, convert));
  counters.compose.add(compose);
  if (display.render_error) counters.render_errors = application::saturating_sum(counters.render_errors, 1);
  // A refresh that sent nothing has still been counted above with its time and any render error;
  // the conversion figures below need at least one rectangle.
  if (list.count == 0) return;
  counters.convert_submit.add(convert);
  counters.full = application::saturating_sum(counters.full, full);
  counters.regions = application::saturating_sum(counters.regions, list.count);
  counters.pixels = application::saturating_sum(counters.pixels, batch_pixels);
  // This one keeps a maximum over the refreshes, where its neighbours are running sums.
  raise(counters.largest_batch_pixels, batch_pixels);
}

}  // namespace tavelu::desktop
