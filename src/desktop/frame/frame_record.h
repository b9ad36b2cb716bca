#pragma once
// What the frame body keeps in the App between frames: the theme and the
// fonts in effect, the lock flags, the content rectangle last published,
// the two language-change marks and the end of the last frame that handled
// tool input.

#include <memory>
#include <optional>

#include "configuration/appearance.h"
#include "desktop/frame/canvas_lock.h"
#include "desktop/frame/caption_layout.h"
#include "ui/fonts/font_sources.h"
#include "ui/frame_clock.h"
#include "ui/input_events.h"
#include "ui/theme/palette.h"

namespace tavelu::ui {
class FontSet;
struct InstalledFonts;
struct ThemeStyle;
}  // namespace tavelu::ui

namespace tavelu::desktop {

struct ThemeInEffect {
  // The style last laid on the toolkit, what it was built from and the
  // context that got it.
  std::shared_ptr<const ui::ThemeStyle> style;
  ui::ThemePalette palette;
  const void* context = nullptr;
};

struct FontsInEffect {
  std::optional<ui::FontSources> sources;
  ui::FontSizes sizes;
  // Filled when the window system has built the atlas.
  std::shared_ptr<ui::FontSet> set;
  // Null until the first fonts are asked for (`installed_fonts`).
  std::shared_ptr<ui::InstalledFonts> fonts;
};

struct FrameRecord {
  ThemeInEffect theme;
  FontsInEffect fonts;
  CanvasLock lock;
  std::optional<CaptionRect> content_rect;
  // Set whenever a new catalog or a new font set is installed; read by
  // panels that keep translated texts.
  bool language_changed = false;
  bool language_fonts_changed = false;
  std::optional<ui::Instant> last_input_frame_end;
  // The frame's events and the window's pixels per point while a frame
  // runs, for the panel bodies (the canvas routes the events).
  const ui::FrameInput* input = nullptr;
  float pixels_per_point = 1.0f;
};

}  // namespace tavelu::desktop
