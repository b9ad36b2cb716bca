#pragma once
// The font files the interface fonts are built from, as the system offers
// them for one language, and the text sizes they are baked at. Plain
// values, without the toolkit.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tavelu::ui {

// Which CJK glyphs the atlas bakes.
enum class CjkScript : std::uint8_t { simplified_chinese, japanese, korean };

struct FontFile {
  std::filesystem::path path;
  std::uint32_t face = 0;  // the face of a collection
  bool operator==(const FontFile&) const = default;
};

// A face found for characters none of the interface's faces has (the
// system's fallback for them), with its bold cut for strong text.
struct FallbackFace {
  FontFile regular;
  std::optional<FontFile> bold;
  // UTF-8: the characters shown that it draws.
  std::string text;
  bool operator==(const FallbackFace&) const = default;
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
  // The faces that draw the shown characters the faces above lack.
  std::vector<FallbackFace> fallbacks;
  bool operator==(const FontSources&) const = default;
};

// New coverage for a rectangle of the atlas's texture.
struct AtlasPatch {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  std::vector<unsigned char> alpha;
};

// The bytes of a font file, readable while the handle lives.
class FontBytes {
 public:
  virtual ~FontBytes() = default;
  virtual std::span<const unsigned char> bytes() const = 0;
};
// Opens a font file (null when it does not read): the window system maps
// it, so reading a few tables of a large collection costs only their pages.
using FontFileOpener = std::function<std::shared_ptr<const FontBytes>(const std::filesystem::path&)>;

struct FontSizes {
  float small = 12;
  float body = 13;
  float heading = 16;
  bool operator==(const FontSizes&) const = default;
};

}  // namespace tavelu::ui
