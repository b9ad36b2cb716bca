/*
 * Turns family names and characters into font file paths and face indexes through fontconfig, and
 * opens such files as mappings. Both kinds of search go the same way: a request pattern is filled,
 * substituted and matched, the wanted values are copied into a ui::FontFile, and only then is
 * fontconfig's answer released. Searches by name go through FontConfig, while the search by
 * character loads one configuration for its whole batch. A search that fails gives an empty entry,
 * not an error.
 */
#include "windowing/system_fonts.h"

#include <fontconfig/fontconfig.h>

#include <string>

#include "platform/mapped_file.h"

namespace tavelu::windowing {

namespace {

// FcFontMatch answers with the nearest font even when the family is not installed, so the answer's
// family is compared with the one asked for. Where "Noto Sans CJK JP" is missing, the match may
// name another family, and the result is then empty.
std::optional<ui::FontFile> find_in(FcConfig* config, std::string_view family, bool bold) {
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return std::nullopt;
  // fontconfig takes a terminated string, which a string_view does not promise.
  const std::string name(family);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  // Both substitutions must come before the match: the first applies the configuration's rules,
  // the second fills in what the request leaves open.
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
    // index stays 0, the first face of the file, when the match names none.
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    // A family without a bold cut answers with its regular one.
    const bool weight_fits = FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) != FcResultMatch ||
                             (bold ? weight >= FC_WEIGHT_DEMIBOLD : weight < FC_WEIGHT_DEMIBOLD);
    // A regular cut of weight 80 answering a bold request fails 80 >= 180, so nothing is found; a
    // match that states no weight passes.
    if (weight_fits && index >= 0)
      found = ui::FontFile{std::filesystem::path(reinterpret_cast<const char*>(file)), static_cast<std::uint32_t>(index)};
  }
  // file and matched_family point into match, so it is released only after the path was built from
  // them.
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
  // The destructor releases config_, so a copy would release it a second time.
  FontConfig(const FontConfig&) = delete;
  FontConfig& operator=(const FontConfig&) = delete;
  std::optional<ui::FontFile> find(std::string_view family, bool bold) const {
    if (config_ == nullptr) return std::nullopt;
    return find_in(config_, family, bold);
  }

 private:
  FcConfig* config_;
};

// Larger files are not fonts this program reads.
constexpr std::uintmax_t font_file_limit = 64u << 20;

// Holds the mapped file, so the bytes last as long as the shared pointer the opener gives out.
class MappedFontBytes final : public ui::FontBytes {
 public:
  explicit MappedFontBytes(platform::MappedFile file) : file_(std::move(file)) {}
  std::span<const unsigned char> bytes() const override { return file_.bytes(); }

 private:
  platform::MappedFile file_;
};

std::optional<ui::FontFile> face_for(FcConfig* config, unsigned int character, bool bold) {
  FcPattern* pattern = FcPatternCreate();
  FcCharSet* wanted = FcCharSetCreate();
  if (pattern == nullptr || wanted == nullptr) {
    if (pattern != nullptr) FcPatternDestroy(pattern);
    if (wanted != nullptr) FcCharSetDestroy(wanted);
    return std::nullopt;
  }
  FcCharSetAddChar(wanted, character);
  FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
  // The pattern has its own reference to the set by now.
  FcCharSetDestroy(wanted);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcFontSet* sorted = FcFontSort(config, pattern, FcFalse, nullptr, &result);
  FcPatternDestroy(pattern);
  if (sorted == nullptr) return std::nullopt;
  std::optional<ui::FontFile> found;
  // The character set in the request only influences the order, so each candidate is asked itself
  // whether it has the character. The first that has it and names a file ends the loop.
  for (int i = 0; i < sorted->nfont && !found; ++i) {
    FcPattern* font = sorted->fonts[i];
    FcCharSet* characters = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) != FcResultMatch ||
        FcCharSetHasChar(characters, character) == FcFalse ||
        FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch)
      continue;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    // A variable font's named instances share its face: the face is the low half.
    index &= 0xFFFF;
    // An index of 0x20001 has become 1 here.
    found = ui::FontFile{std::filesystem::path(reinterpret_cast<const char*>(file)), static_cast<std::uint32_t>(index)};
  }
  FcFontSetDestroy(sorted);
  return found;
}

}  // namespace

std::vector<std::optional<ui::FontFile>> find_faces_for(std::span<const unsigned int> characters, bool bold) {
  // Each answer stands at its character's position; if the configuration cannot be loaded, all of
  // them stay empty.
  std::vector<std::optional<ui::FontFile>> faces(characters.size());
  if (characters.empty()) return faces;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) return faces;
  for (std::size_t i = 0; i < characters.size(); ++i) faces[i] = face_for(config, characters[i], bold);
  FcConfigDestroy(config);
  return faces;
}

ui::FontFileOpener mapped_font_files() {
  return [](const std::filesystem::path& path) -> std::shared_ptr<const ui::FontBytes> {
    std::optional<platform::MappedFile> file = platform::MappedFile::open(path, font_file_limit);
    if (!file) return nullptr;
    return std::make_shared<MappedFontBytes>(std::move(*file));
  };
}

std::optional<ui::FontFile> find_font_family(std::string_view family, bool bold) {
  // The temporary lives to the end of this expression; the result holds its own path and needs
  // nothing from it.
  return FontConfig().find(family, bold);
}

ui::FontSources find_system_fonts(ui::CjkScript script) {
  const FontConfig fonts;
  ui::FontSources sources;
  sources.script = script;
  sources.latin = fonts.find("DejaVu Sans", false);
  sources.latin_strong = fonts.find("DejaVu Sans", true);
  // simplified_chinese keeps this starting value.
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
