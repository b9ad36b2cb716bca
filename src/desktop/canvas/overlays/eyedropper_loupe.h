#pragma once
// The eyedropper's loupe beside the pointer: a 7 × 7 magnified grid of the
// document around it with the centre pixel outlined, a swatch row of the
// brush colour against the sampled one, and the sampled colour's text.
// Nothing is drawn while the display buffer may be stale.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include <imgui.h>

#include "desktop/canvas/canvas_palette.h"

#include "desktop/canvas/view_mapping.h"

namespace tavelu::desktop {

inline constexpr int loupe_cells = 7;

struct LoupeSizes {
  float margin = 3.0f;
  float gap = 1.5f;
  float cell = 1.0f;
  float grid = 7.0f;
  float swatch = 1.0f;
  float offset = 1.0f;
  float width = 0.0f;
  float short_height = 0.0f;
  float full_height = 0.0f;
};

struct LoupeMetrics {
  float panel_padding = 8.0f;
  float item_spacing = 6.0f;
  float control_height = 26.0f;
  float text_width = 0.0f;
  float text_height = 0.0f;
};

LoupeSizes loupe_sizes(const LoupeMetrics& metrics);

// Right of the pointer, else left, else centred above or below; none when
// the box fits nowhere inside `area`.
std::optional<ViewRect> place_loupe_box(ViewRect area, ViewPoint pointer, float width, float height, float offset);

// "#RRGGBB" of a display word 0xAARRGGBB with any alpha; none for alpha 0
// (the loupe says "Transparent").
std::optional<std::string> loupe_colour_text(std::uint32_t word);

struct LoupeInput {
  // The display words 0xAARRGGBB of the document, `width` per row.
  std::span<const std::uint32_t> display;
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  // A render is pending or failed, or upload damage waits: the words may
  // not be what the canvas shows.
  bool stale = false;
  ViewPoint image_min;
  float zoom = 1.0f;
  MirrorFlags mirror;
  std::array<std::uint8_t, 3> brush_colour{};
  CanvasPalette palette;
  LoupeMetrics metrics;
  float small_font_size = 11.0f;
  float corner_radius = 4.0f;
};

// Draws the loupe for one frame inside the painter's clip, or nothing.
void show_eyedropper_loupe(ImDrawList& painter, const LoupeInput& input, ViewPoint pointer);

// The settings window's preview: the full loupe over the document's middle
// pixel with its top left corner at `top_left` (nothing while the words may
// be stale); the room it takes.
ImVec2 show_eyedropper_loupe_preview(ImDrawList& painter, const LoupeInput& input, ImVec2 top_left);

struct App;
// What the loupe reads of the App: the document's display words and
// their freshness, the brush colour and the appearance's sizes; the view
// (image corner, zoom, mirror) is the caller's.
LoupeInput eyedropper_loupe_input(const App& app, const CanvasPalette& palette);

}  // namespace tavelu::desktop
