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
#include "ui/fonts/font_metrics.h"
#include "ui/fonts/font_sources.h"
#include "ui/frame_clock.h"
#include "ui/input_events.h"
#include "ui/theme/palette.h"

namespace tavelu::ui {
class FontSet;
struct InstalledFonts;
struct ThemeStyle;
}  // namespace tavelu::ui

namespace tavelu::windowing {
class GlyphBaker;
}  // namespace tavelu::windowing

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
  // The characters frames drew before the fonts had them, baked since.
  ui::CodePointSet shown;
  // Filled when the window system has built the atlas.
  std::shared_ptr<ui::FontSet> set;
  // Bakes what frames drew before the atlas had it; made on first need.
  std::shared_ptr<windowing::GlyphBaker> baker;
  // Null until the first fonts are asked for (`installed_fonts`).
  std::shared_ptr<ui::InstalledFonts> fonts;
};

struct FrameRecord {
  ThemeInEffect theme;
  FontsInEffect fonts;
  CanvasLock lock;
  // Set with the lock when the windows that lock the canvas all hold it
  // for a gesture under way (`keeps_canvas_gestures`).
  bool keep_canvas_gestures = false;
  std::optional<CaptionRect> content_rect;
  // The main window's dock area in its points, to 1/32 point, as the last
  // frame laid it out; a group dropped on the empty main window lands only
  // inside it.
  std::optional<CaptionRect> dock_area;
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

// Whether `key` went down in this frame (repeats aside): panels ask the
// frame's recorded events, which lose no tap, not the toolkit's key state.
inline bool key_pressed_this_frame(const FrameRecord& frame, ui::Key key) {
  return frame.input != nullptr && frame.input->key_pressed(key);
}

}  // namespace tavelu::desktop
