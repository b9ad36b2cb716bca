#pragma once
// The look of the program from the appearance settings: the palette of the
// theme and the accent, the toolkit's style laid on when it changed, the
// dock area's colours, and the fonts of the language in use, handed to the
// window system to build between frames.

#include "configuration/appearance.h"
#include "desktop/docking/dock_services.h"
#include "ui/fonts/font_set.h"
#include "ui/theme/palette.h"
#include "ui/theme/theme_style.h"

namespace tavelu::windowing {
class GlyphBaker;
}  // namespace tavelu::windowing

namespace tavelu::desktop {

struct App;

ui::ThemePalette theme_palette(const configuration::Appearance& appearance);
ui::ThemeMetrics theme_metrics(const configuration::Appearance& appearance);

// Lays the style of the appearance on the current toolkit context when it
// differs from the one in effect; the palette of this frame (no window is
// translucent here: the system negotiates no backdrop).
ui::ThemePalette apply_theme_style(App& app, const configuration::Appearance& appearance);
// The same, whether or not it changed.
void apply_ui_visuals(App& app, const configuration::Appearance& appearance);

DockColours dock_colours(const ui::ThemePalette& palette);

ui::CjkScript cjk_script(configuration::Language language);
ui::FontSizes font_sizes(const configuration::Appearance& appearance);

// The fonts of the appearance's language and sizes, built by the window
// system before the next frame, unless they are the ones in effect.
void install_ui_fonts(App& app, const configuration::Appearance& appearance);

// The characters the last frames drew before the fonts had them: asked of
// the glyph baker's thread, and what it finished put into the atlas by the
// window system before the next frame (the atlas is built again with them
// only when its room is full); whether anything was asked or added.
bool bake_drawn_glyphs(App& app);
// The thread that bakes them, made on first need.
windowing::GlyphBaker& glyph_baker(App& app);

// The fonts in effect; all null before the window system built them.
const ui::InstalledFonts& installed_fonts(const App& app);

// The font of the "Strong" family at `size` points when the fonts define
// it, else the proportional one; null before the fonts are built.
ImFont* strong_font_id(const App& app, float size);

}  // namespace tavelu::desktop
