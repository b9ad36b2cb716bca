#pragma once
// The font files the interface fonts are built from, as the system offers
// them for one language, and the text sizes they are baked at. Plain
// values, without the toolkit.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tavelu::ui {

// Which CJK glyphs the atlas bakes.
enum class CjkScript : std::uint8_t { simplified_chinese, japanese, korean };

struct FontFile {
  std::filesystem::path path;
  std::uint32_t face = 0;  // the face of a collection
  bool operator==(const FontFile&) const = default;
};

// The files the system offers for one language, as found by name.
struct FontSources {
  std::optional<FontFile> latin;
  std::optional<FontFile> latin_strong;
  std::optional<FontFile> cjk;
  // The bold cut of the CJK face, for strong text.
  std::optional<FontFile> cjk_strong;
  CjkScript script = CjkScript::simplified_chinese;
  // Whether the script's common range is baked whole, or only the texts'
  // characters below (an interface in another script shows few of them).
  bool script_range = true;
  // UTF-8 texts whose characters the CJK fallback bakes beside the script's
  // common range: the translations in use, some of whose characters the
  // common range lacks. Strong text bakes these in bold; its other CJK
  // characters are the regular ones.
  std::string glyph_text;
  // Further characters baked regular only, whatever the language: the
  // languages' own names of the language list.
  std::string regular_glyph_text;
  // Characters the frames drew before the atlas had them (names, file names
  // and typed text come in any script): baked in every text font, bold in
  // the strong one.
  std::string shown_text;
  bool operator==(const FontSources&) const = default;
};

struct FontSizes {
  float small = 12;
  float body = 13;
  float heading = 16;
  bool operator==(const FontSizes&) const = default;
};

}  // namespace tavelu::ui
