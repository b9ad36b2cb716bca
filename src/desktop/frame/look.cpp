#include "desktop/frame/look.h"

#include <imgui.h>

#include "desktop/app/app.h"
#include "common/utf8.h"
#include "i18n/language.h"
#include "i18n/thread_translation.h"
#include "ui/widgets/widget_style.h"
#include "windowing/glyph_baker.h"
#include "windowing/system_fonts.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

namespace {

ui::dock::Rgba dock_rgba(ui::Rgba8 colour) { return ui::dock::Rgba{colour.r, colour.g, colour.b, colour.a}; }

}  // namespace

ui::ThemePalette theme_palette(const configuration::Appearance& appearance) {
  return ui::theme_palette(appearance.theme, appearance.accent);
}

ui::ThemeMetrics theme_metrics(const configuration::Appearance& a) {
  return ui::ThemeMetrics{a.font_size,   a.small_font_size, a.item_spacing, a.panel_padding,
                          a.control_height, a.corner_radius, a.icon_size};
}

ui::ThemePalette apply_theme_style(App& app, const configuration::Appearance& appearance) {
  ThemeInEffect& theme = app.frame.theme;
  const ui::ThemePalette palette = theme_palette(appearance);
  const ui::ThemeStyle style = ui::theme_style(palette, theme_metrics(appearance));
  if (theme.style == nullptr || *theme.style != style || theme.context != ImGui::GetCurrentContext())
    apply_ui_visuals(app, appearance);
  return palette;
}

void apply_ui_visuals(App& app, const configuration::Appearance& appearance) {
  ThemeInEffect& theme = app.frame.theme;
  theme.palette = theme_palette(appearance);
  auto style = std::make_shared<const ui::ThemeStyle>(ui::theme_style(theme.palette, theme_metrics(appearance)));
  theme.style = style;
  ui::WidgetStyle widgets = ui::widget_style();
  widgets.selection_stroke = ImGui::ColorConvertFloat4ToU32(ui::style_colour(style->selection_stroke));
  ui::set_widget_style(widgets);
  // At start the main window's context, later the frame's own.
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGuiContext* context = app.environment.main_window.imgui_context();
  if (context == nullptr) context = previous;
  if (context == nullptr) return;
  ImGui::SetCurrentContext(context);
  ImGui::GetStyle() = ui::imgui_style(*theme.style);
  theme.context = context;
  ImGui::SetCurrentContext(previous);
}

DockColours dock_colours(const ui::ThemePalette& p) {
  DockColours colours;
  colours.window = dock_rgba(p.background);
  colours.panel = dock_rgba(p.panel);
  colours.control = dock_rgba(p.raised);
  colours.line = dock_rgba(p.border);
  colours.text = dock_rgba(p.text);
  colours.muted_text = dock_rgba(p.text_weak);
  colours.accent = dock_rgba(p.accent);
  colours.accent_text = dock_rgba(p.accent_text);
  colours.shadow = dock_rgba(p.shadow);
  colours.header = dock_rgba(p.panel_alt);
  colours.light = !p.dark;
  return colours;
}

ui::CjkScript cjk_script(configuration::Language language) {
  switch (language) {
    case configuration::Language::ja:
      return ui::CjkScript::japanese;
    case configuration::Language::ko:
      return ui::CjkScript::korean;
    case configuration::Language::en:
    case configuration::Language::zh_cn:
      break;
  }
  return ui::CjkScript::simplified_chinese;
}

ui::FontSizes font_sizes(const configuration::Appearance& appearance) {
  return ui::FontSizes{appearance.small_font_size, appearance.font_size, appearance.font_size + 3};
}

void install_ui_fonts(App& app, const configuration::Appearance& appearance) {
  FontsInEffect& record = app.frame.fonts;
  ui::FontSources sources = windowing::find_system_fonts(cjk_script(appearance.language));
  // Only the CJK characters of the texts in use are baked: any other comes
  // when a frame shows it.
  sources.script_range = false;
  // The language cell is set before the fonts are asked for.
  if (const i18n::Language language = i18n::current_language(); language != i18n::Language::en)
    for (const auto& [key, text] : i18n::thread_translation_catalog().map(language)) sources.glyph_text += text;
  // The language list names each language in its own script, whatever the
  // interface's language.
  for (const i18n::Language language : i18n::kLanguages)
    sources.regular_glyph_text += i18n::language_own_name(language);
  for (std::size_t c = 0; c < record.shown.size(); ++c)
    if (record.shown[c]) append_utf8(sources.shown_text, static_cast<std::uint32_t>(c));
  // The faces the system offered for shown characters the others lack.
  if (record.baker) sources.fallbacks = record.baker->fallback_faces(record.shown);
  const ui::FontSizes sizes = font_sizes(appearance);
  if (record.sources == sources && record.sizes == sizes) return;
  record.sources = sources;
  record.sizes = sizes;
  auto set = std::make_shared<ui::FontSet>();
  if (record.fonts == nullptr) record.fonts = std::make_shared<ui::InstalledFonts>();
  std::shared_ptr<ui::InstalledFonts> fonts = record.fonts;
  // The fonts built last stay in use until the new ones are.
  app.environment.windows.edit_fonts([set, fonts, sources, sizes, &record](ImFontAtlas& atlas) {
    *fonts = set->install(atlas, sources, sizes, windowing::mapped_font_files());
    set->build(atlas, *fonts);
    record.set = set;
    // Its placeholders are its own: what the old atlas's asked for is asked
    // for again when drawn.
    ui::forget_unbaked_glyphs();
    ui::WidgetStyle style = ui::widget_style();
    style.icons = fonts->material;
    style.monospace = fonts->monospace;
    style.strong = fonts->strong;
    ui::set_widget_style(style);
  });
}

bool bake_drawn_glyphs(App& app) {
  FontsInEffect& record = app.frame.fonts;
  bool full = false;
  if (record.baker) {
    for (ui::GlyphBatch& batch : record.baker->take_finished()) {
      // Made for fonts that have gone: the new ones ask again.
      if (record.set == nullptr || batch.generation != record.set->generation()) continue;
      if (!record.set->reserve(batch)) {
        // The room is full: the atlas is built again with every character shown.
        full = true;
        continue;
      }
      // Put in unless the atlas was built again before it.
      app.environment.windows.patch_fonts([set = record.set, batch = std::move(batch), &record](ImFontAtlas& atlas) {
        return record.set == set ? set->place(atlas, batch) : std::vector<ui::AtlasPatch>();
      });
    }
  }
  // Blocks drawn by their shared placeholder: the next frame tells which
  // of their characters were wanted.
  if (const ui::BlockSet blocks = ui::take_unbaked_blocks(); blocks.any() && record.set != nullptr)
    app.environment.windows.patch_fonts([set = record.set, blocks, &record](ImFontAtlas& atlas) {
      if (record.set == set) set->expand(atlas, blocks);
      return std::vector<ui::AtlasPatch>();
    });
  const ui::CodePointSet drawn = ui::take_unbaked_glyphs();
  record.shown |= drawn;
  if (full) {
    install_ui_fonts(app, app.settings.ui);
    return true;
  }
  if (drawn.none() || record.set == nullptr) return false;
  std::vector<unsigned int> characters;
  for (std::size_t c = 0; c < drawn.size(); ++c)
    if (drawn[c]) characters.push_back(static_cast<unsigned int>(c));
  glyph_baker(app).request(record.set->generation(), record.set->plans(), std::move(characters));
  return true;
}

windowing::GlyphBaker& glyph_baker(App& app) {
  FontsInEffect& record = app.frame.fonts;
  if (!record.baker) record.baker = std::make_shared<windowing::GlyphBaker>(app.environment.windows.waker());
  return *record.baker;
}

const ui::InstalledFonts& installed_fonts(const App& app) {
  static const ui::InstalledFonts none;
  return app.frame.fonts.fonts != nullptr ? *app.frame.fonts.fonts : none;
}

ImFont* strong_font_id(const App& app, float size) {
  const ui::InstalledFonts& fonts = installed_fonts(app);
  if (size == ui::mark_font_size && fonts.strong_mark != nullptr) return fonts.strong_mark;
  return fonts.strong != nullptr ? fonts.strong : fonts.body;
}

}  // namespace tavelu::desktop
