#include "windowing/system_fonts.h"

#include <fontconfig/fontconfig.h>

#include <string>

namespace tavelu::windowing {

namespace {

std::optional<ui::FontFile> find_in(FcConfig* config, std::string_view family, bool bold) {
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return std::nullopt;
  const std::string name(family);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return std::nullopt;
  std::optional<ui::FontFile> found;
  FcChar8* file = nullptr;
  FcChar8* matched_family = nullptr;
  int index = 0;
  int weight = 0;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
      FcPatternGetString(match, FC_FAMILY, 0, &matched_family) == FcResultMatch &&
      std::string_view(reinterpret_cast<const char*>(matched_family)) == family) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    // A family without a bold cut answers with its regular one.
    const bool weight_fits = FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) != FcResultMatch ||
                             (bold ? weight >= FC_WEIGHT_DEMIBOLD : weight < FC_WEIGHT_DEMIBOLD);
    if (weight_fits && index >= 0)
      found = ui::FontFile{std::filesystem::path(reinterpret_cast<const char*>(file)), static_cast<std::uint32_t>(index)};
  }
  FcPatternDestroy(match);
  return found;
}

// A configuration of its own for each search, released after it, so the
// library keeps nothing between the (rare) searches.
class FontConfig {
 public:
  FontConfig() : config_(FcInitLoadConfigAndFonts()) {}
  ~FontConfig() {
    if (config_ != nullptr) FcConfigDestroy(config_);
  }
  FontConfig(const FontConfig&) = delete;
  FontConfig& operator=(const FontConfig&) = delete;
  std::optional<ui::FontFile> find(std::string_view family, bool bold) const {
    if (config_ == nullptr) return std::nullopt;
    return find_in(config_, family, bold);
  }

 private:
  FcConfig* config_;
};

}  // namespace

std::optional<ui::FontFile> find_font_family(std::string_view family, bool bold) {
  return FontConfig().find(family, bold);
}

ui::FontSources find_system_fonts(ui::CjkScript script) {
  const FontConfig fonts;
  ui::FontSources sources;
  sources.script = script;
  sources.latin = fonts.find("DejaVu Sans", false);
  sources.latin_strong = fonts.find("DejaVu Sans", true);
  const char* family = "Noto Sans CJK SC";
  switch (script) {
    case ui::CjkScript::japanese:
      family = "Noto Sans CJK JP";
      break;
    case ui::CjkScript::korean:
      family = "Noto Sans CJK KR";
      break;
    case ui::CjkScript::simplified_chinese:
      break;
  }
  sources.cjk = fonts.find(family, false);
  sources.cjk_strong = fonts.find(family, true);
  return sources;
}

}  // namespace tavelu::windowing
