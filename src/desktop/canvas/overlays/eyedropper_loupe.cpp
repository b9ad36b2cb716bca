/*
 * Samples the document pixel under the pointer and draws a magnifier box for it. Input is checked
 * first, then the pointer is mapped to a pixel, the pixel's text is measured, and the box sizes
 * are derived from that text; only then can a place be sought. The full box is tried before a
 * short one without the grid, and if neither fits nothing is drawn. The settings preview shares
 * the sampling and drawing but skips the placement, taking the middle pixel and a fixed corner.
 */
#include "desktop/canvas/overlays/eyedropper_loupe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "desktop/app/app.h"
#include "desktop/canvas/document_texture.h"
#include "engine/document/document.h"
#include "i18n/tr.h"

namespace tavelu::desktop {

namespace {

// Touching edges count as inside, so a box exactly as large as the area fits.
bool inside(ViewRect area, ViewRect box) {
  return box.min.x >= area.min.x && box.min.y >= area.min.y && box.max.x <= area.max.x && box.max.y <= area.max.y;
}

ViewRect box_at(float left, float top, float width, float height) { return {{left, top}, {left + width, top + height}}; }

}  // namespace

// The text can widen the whole box, since the cells are rounded up until seven of them hold it.
// With padding 8, spacing 6, control height 26 and text 50 by 11, the margin is 6, the gap 4.5,
// the cell ceil(78 / 7) = 12 and the grid 84. That makes the box 96 wide and 45.5 or 134 high. A
// text 90 wide would raise the cell to 13.
LoupeSizes loupe_sizes(const LoupeMetrics& m) {
  LoupeSizes s;
  s.margin = std::max(std::round(m.panel_padding * 0.7f), 3.0f);
  s.gap = m.item_spacing * 0.75f;
  s.cell = std::ceil(std::max(3.0f * m.control_height, m.text_width) / static_cast<float>(loupe_cells));
  s.grid = static_cast<float>(loupe_cells) * s.cell;
  s.swatch = std::round(0.68f * m.control_height);
  s.offset = 0.82f * m.control_height;
  s.width = 2.0f * s.margin + s.grid;
  s.short_height = m.text_height + 2.0f * s.margin + s.swatch + s.gap;
  s.full_height = s.short_height + s.gap + s.grid;
  return s;
}

std::optional<ViewRect> place_loupe_box(ViewRect area, ViewPoint pointer, float width, float height, float offset) {
  const float area_width = area.max.x - area.min.x;
  const float area_height = area.max.y - area.min.y;
  // This also keeps the clamps below valid, as std::clamp is undefined when its upper bound is
  // under its lower one.
  if (width > area_width || height > area_height) return std::nullopt;
  // A box at the side is clear of the pointer horizontally, so it may slide vertically. In an area
  // 400 by 300, a 96 by 134 box with offset 21 and the pointer at (380, 50) gets top 0; the right
  // side would start at 401 and fails, so the box goes left, from 263 to 359.
  const float top = std::clamp(pointer.y - offset - height, area.min.y, area.max.y - height);
  if (const ViewRect right = box_at(pointer.x + offset, top, width, height); inside(area, right)) return right;
  if (const ViewRect left = box_at(pointer.x - offset - width, top, width, height); inside(area, left)) return left;
  const float centred = std::clamp(pointer.x - width / 2.0f, area.min.x, area.max.x - width);
  // Centred boxes share the pointer's column, so their vertical position is not clamped: sliding
  // one could cover the pixel being picked.
  if (const ViewRect above = box_at(centred, pointer.y - offset - height, width, height); inside(area, above))
    return above;
  if (const ViewRect below = box_at(centred, pointer.y + offset, width, height); inside(area, below)) return below;
  return std::nullopt;
}

std::optional<std::string> loupe_colour_text(std::uint32_t word) {
  if ((word >> 24) == 0) return std::nullopt;
  // Exactly the hash, six digits and the terminator. Masking off the alpha keeps the number to six
  // digits: 0x80FF0010 gives #FF0010.
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", word & 0xFFFFFFu);
  return std::string(text);
}

namespace {

ImU32 opaque(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return IM_COL32(r, g, b, 255); }

void framed_rect(ImDrawList& painter, ViewRect r, float radius, ImU32 fill, ImU32 stroke) {
  const float rounding = std::clamp(std::round(radius), 0.0f, 255.0f);
  painter.AddRectFilled(ImVec2(r.min.x, r.min.y), ImVec2(r.max.x, r.max.y), fill, rounding);
  painter.AddRect(ImVec2(r.min.x + 0.5f, r.min.y + 0.5f), ImVec2(r.max.x - 0.5f, r.max.y - 0.5f), stroke, rounding, 0,
                  1.0f);
}

void transparency_swatch(ImDrawList& painter, ViewRect r) {
  const float w = (r.max.x - r.min.x) / 5.0f;
  const float h = (r.max.y - r.min.y) / 2.0f;
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 5; ++column) {
      // Neighbours differ in row + column by one, so the two greys alternate both ways.
      const bool light = (row + column) % 2 == 0;
      const std::uint8_t grey = light ? 215 : 167;
      const float x = r.min.x + static_cast<float>(column) * w;
      const float y = r.min.y + static_cast<float>(row) * h;
      painter.AddRectFilled(ImVec2(x, y), ImVec2(x + w, y + h), opaque(grey, grey, grey));
    }
}

}  // namespace

namespace {

// Must hold before sample_loupe, which indexes the words without a check of its own. The size test
// covers a buffer shorter than the stated dimensions.
bool loupe_input_usable(const LoupeInput& input) {
  return !input.stale && input.width > 0 && input.height > 0 && input.display.size() >= input.width * input.height;
}

// What the loupe shows about the pixel at (px, py): its word, its text and
// the sizes that text gives the box.
struct LoupeSample {
  std::int64_t px = 0;
  std::int64_t py = 0;
  std::uint32_t word = 0;
  // Empty for a fully transparent pixel; the drawing picks the chequered swatch by this.
  std::optional<std::string> hex;
  std::string text;
  ImVec2 text_size;
  LoupeSizes sizes;
};

LoupeSample sample_loupe(const LoupeInput& input, std::int64_t px, std::int64_t py) {
  LoupeSample sample;
  sample.px = px;
  sample.py = py;
  // Rows follow one another without padding: in a 100 wide document, pixel (3, 2) is word 203. The
  // pixel must lie inside the document.
  sample.word = input.display[static_cast<std::size_t>(py) * input.width + static_cast<std::size_t>(px)];
  sample.hex = loupe_colour_text(sample.word);
  sample.text = sample.hex ? *sample.hex : i18n::tr("Transparent").str();
  sample.text_size = ImGui::GetFont()->CalcTextSizeA(input.small_font_size, FLT_MAX, 0.0f, sample.text.c_str());
  LoupeMetrics metrics = input.metrics;
  // The caller's metrics carry no usable text size, so a copy is completed with the size of this
  // pixel's text.
  metrics.text_width = sample.text_size.x;
  metrics.text_height = sample.text_size.y;
  sample.sizes = loupe_sizes(metrics);
  return sample;
}

void draw_loupe_box(ImDrawList& painter, const LoupeInput& input, const LoupeSample& sample, ViewRect box, bool full) {
  const LoupeSizes& s = sample.sizes;
  const auto word_at = [&](std::int64_t x, std::int64_t y) {
    return input.display[static_cast<std::size_t>(y) * input.width + static_cast<std::size_t>(x)];
  };
  framed_rect(painter, box, input.corner_radius, input.palette.raised | 0xFF000000u, input.palette.border);
  const float L = box.min.x + s.margin;
  const float R = L + s.grid;
  // T is the top of the next part to draw. The grid moves it down, and in the short box the
  // swatches start here directly.
  float T = box.min.y + s.margin;
  if (full) {
    // Stays visible where the grid reaches past the document's edge.
    painter.AddRectFilled(ImVec2(L, T), ImVec2(R, T + s.grid), input.palette.backdrop);
    // Room for 49 cells, each with six indices and four vertices, which PrimRect fills without
    // growing the buffers. No other shape may be added to the painter until the rest is given
    // back. The 49, 3 and 3.5 used here all follow from loupe_cells being 7.
    painter.PrimReserve(49 * 6, 49 * 4);
    int drawn = 0;
    for (int i = 0; i < loupe_cells; ++i)
      for (int j = 0; j < loupe_cells; ++j) {
        // The grid is mirrored like the picture: column 0 shows px - 3 normally and px + 3 in a
        // view mirrored in x. The coordinates are signed because they can fall below zero near the
        // edge.
        const std::int64_t x = sample.px + (input.mirror.x ? 3 - j : j - 3);
        const std::int64_t y = sample.py + (input.mirror.y ? 3 - i : i - 3);
        if (x < 0 || y < 0 || x >= static_cast<std::int64_t>(input.width) || y >= static_cast<std::int64_t>(input.height))
          continue;
        const Texel t = display_texel(word_at(x, y), static_cast<std::uint64_t>(x), static_cast<std::uint64_t>(y));
        const ImVec2 a(L + static_cast<float>(j) * s.cell, T + static_cast<float>(i) * s.cell);
        painter.PrimRect(a, ImVec2(a.x + s.cell, a.y + s.cell), opaque(t.r, t.g, t.b));
        ++drawn;
      }
    // The reserve is for 49 cells; give back what the skipped ones left.
    painter.PrimUnreserve((49 - drawn) * 6, (49 - drawn) * 4);
    // The middle of the fourth cell, where the sampled pixel is drawn. Black just outside its edge
    // and white just inside keep the mark visible on any colour.
    const float cx = L + 3.5f * s.cell;
    const float cy = T + 3.5f * s.cell;
    const float half = s.cell / 2.0f;
    painter.AddRect(ImVec2(cx - half - 0.5f, cy - half - 0.5f), ImVec2(cx + half + 0.5f, cy + half + 0.5f),
                    IM_COL32(0, 0, 0, 255), 0.0f, 0, 1.0f);
    painter.AddRect(ImVec2(cx - half + 0.5f, cy - half + 0.5f), ImVec2(cx + half - 0.5f, cy + half - 0.5f),
                    IM_COL32(255, 255, 255, 255), 0.0f, 0, 1.0f);
    T += s.grid + s.gap;
  }
  const float M = (L + R) / 2.0f;
  const std::uint32_t p = sample.word;
  painter.AddRectFilled(ImVec2(L, T), ImVec2(M, T + s.swatch),
                        opaque(input.brush_colour[0], input.brush_colour[1], input.brush_colour[2]));
  // Casting each shifted word to eight bits isolates one channel, and the alpha is left out, so a
  // half transparent pixel shows its stored colour at full strength.
  if (sample.hex)
    painter.AddRectFilled(ImVec2(M, T), ImVec2(R, T + s.swatch),
                          opaque(static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                 static_cast<std::uint8_t>(p)));
  else
    transparency_swatch(painter, ViewRect{{M, T}, {R, T + s.swatch}});
  painter.AddRect(ImVec2(L + 0.5f, T + 0.5f), ImVec2(R - 0.5f, T + s.swatch - 0.5f), input.palette.border, 0.0f, 0,
                  1.0f);
  painter.AddText(ImGui::GetFont(), input.small_font_size, ImVec2(M - sample.text_size.x / 2.0f, T + s.swatch + s.gap),
                  input.palette.text, sample.text.c_str());
}

}  // namespace

void show_eyedropper_loupe(ImDrawList& painter, const LoupeInput& input, ViewPoint pointer) {
  if (!loupe_input_usable(input)) return;
  const float W = static_cast<float>(input.width);
  const float H = static_cast<float>(input.height);
  // With the image starting at 10 and zoom 2, a pointer at 50 is over document x 20, or 80 when a
  // 100 wide document is mirrored.
  ViewPoint d{(pointer.x - input.image_min.x) / input.zoom, (pointer.y - input.image_min.y) / input.zoom};
  if (input.mirror.x) d.x = W - d.x;
  if (input.mirror.y) d.y = H - d.y;
  // A zero zoom makes the division infinite or NaN, and converting such a value to an integer is
  // undefined, so this must come before the casts. The far edges are excluded because they would
  // index one past the last pixel.
  if (!std::isfinite(d.x) || !std::isfinite(d.y) || d.x < 0 || d.y < 0 || d.x >= W || d.y >= H) return;
  const LoupeSample sample =
      sample_loupe(input, static_cast<std::int64_t>(std::floor(d.x)), static_cast<std::int64_t>(std::floor(d.y)));
  const LoupeSizes& s = sample.sizes;
  const ImVec2 clip_min = painter.GetClipRectMin();
  const ImVec2 clip_max = painter.GetClipRectMax();
  const ViewRect area{{clip_min.x + s.gap, clip_min.y + s.gap}, {clip_max.x - s.gap, clip_max.y - s.gap}};
  bool full = true;
  // The short box is tried only when the full one fits on no side, for example in a low canvas.
  std::optional<ViewRect> box = place_loupe_box(area, pointer, s.width, s.full_height, s.offset);
  if (!box) {
    full = false;
    box = place_loupe_box(area, pointer, s.width, s.short_height, s.offset);
  }
  if (!box) return;
  draw_loupe_box(painter, input, sample, *box, full);
}

ImVec2 show_eyedropper_loupe_preview(ImDrawList& painter, const LoupeInput& input, ImVec2 top_left) {
  if (!loupe_input_usable(input)) {
    // The room of a colour's text, kept while the words settle.
    LoupeMetrics metrics = input.metrics;
    // Returning the full size although nothing is drawn keeps the surrounding layout from jumping.
    const ImVec2 text = ImGui::GetFont()->CalcTextSizeA(input.small_font_size, FLT_MAX, 0.0f, "#FFFFFF");
    metrics.text_width = text.x;
    metrics.text_height = text.y;
    const LoupeSizes s = loupe_sizes(metrics);
    return ImVec2(s.width, s.full_height);
  }
  // Halving rounds down, so the pixel exists even in a document one pixel wide.
  const LoupeSample sample = sample_loupe(input, static_cast<std::int64_t>(input.width / 2),
                                          static_cast<std::int64_t>(input.height / 2));
  const LoupeSizes& s = sample.sizes;
  draw_loupe_box(painter, input, sample,
                 ViewRect{{top_left.x, top_left.y}, {top_left.x + s.width, top_left.y + s.full_height}}, true);
  return ImVec2(s.width, s.full_height);
}

LoupeInput eyedropper_loupe_input(const App& app, const CanvasPalette& palette) {
  const engine::Document& document = app.session().document;
  const configuration::Appearance& look = app.settings.ui;
  LoupeInput loupe;
  // A span that doesn't own the words: the result must be used before the document's buffer is
  // resized or destroyed.
  loupe.display = document.display.composite;
  loupe.width = document.width;
  loupe.height = document.height;
  loupe.stale = document.display.pending_bounds.has_value() || document.display.render_error.has_value() ||
                document.display.upload.count != 0;
  loupe.brush_colour = app.brush_mirror.foreground;
  loupe.palette = palette;
  // The two text sizes stay 0 here, as they depend on the pixel sampled later.
  loupe.metrics = LoupeMetrics{look.panel_padding, look.item_spacing, look.control_height, 0, 0};
  loupe.small_font_size = look.small_font_size;
  loupe.corner_radius = look.corner_radius;
  return loupe;
}

}  // namespace tavelu::desktop
