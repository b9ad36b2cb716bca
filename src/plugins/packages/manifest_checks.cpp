/*
 * Checks one parsed manifest and answers with the first failure's message, or with nothing when it
 * passes. validate_plugin_manifest runs the checks in a fixed order: API version and id, display
 * texts, version and minimum host version, locale paths, then dependencies. A failed step ends the
 * run, so a manifest with several faults reports just the earliest. The helpers work on string
 * views into the manifest and keep no state, so the manifest must stay unchanged while a check
 * runs.
 */
#include "plugins/packages/manifest_checks.h"

#include <array>
#include <cstddef>
#include <set>
#include <vector>

#include "plugins/registry/identifiers.h"

namespace tavelu::plugins {

namespace {

constexpr std::string_view version_format_message = "Version must use major.minor.patch with numeric components";
constexpr std::string_view locale_message = "Plugin locale paths must be relative JSON files for zh-CN, ja or ko";

constexpr std::array<std::string_view, 3> catalog_languages = {"zh-CN", "ja", "ko"};

// Unicode White_Space.
constexpr bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The code point starting at `at` of valid UTF-8, and its length.
char32_t decode_at(std::string_view text, std::size_t at, std::size_t& length) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) {
    length = 1;
    return lead;
  }
  // The lead byte gives the sequence length, and the shifted mask keeps its payload bits. For E3
  // 80 80 the length is 3 and the mask 0x7F >> 3 = 0x0F, leaving 3; two continuation bytes of zero
  // payload shift that to 0x3000, which counts as white space.
  length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  char32_t c = lead & (0x7Fu >> length);
  for (std::size_t i = 1; i < length && at + i < text.size(); ++i) c = (c << 6) | (byte(at + i) & 0x3Fu);
  return c;
}

// Whether anything but white space is left.
bool has_visible_text(std::string_view text) {
  // decode_at sets length before the step adds it, and it is at least 1, so the loop moves forward
  // on each pass.
  for (std::size_t at = 0, length = 0; at < text.size(); at += length)
    if (!is_white_space(decode_at(text, at, length))) return true;
  return false;
}

bool has_json_extension(std::string_view name) {
  // A dot at position 0 is a hidden file's name, not an extension, so ".json" is refused while
  // "ja.json" passes. The comparison is case-sensitive.
  const std::size_t dot = name.rfind('.');
  return dot != std::string_view::npos && dot != 0 && name.substr(dot + 1) == "json";
}

// Relative, plain and naming a JSON file, read with '/' as the separator.
bool is_plain_catalog_path(std::string_view path) {
  if (path.empty() || path.size() > 256) return false;
  for (char c : path)
    if (c == '\0' || c == ':' || c == '\\') return false;
  if (path.front() == '/') return false;
  std::string_view last;
  bool first = true;
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    const std::string_view segment = path.substr(start, slash - start);
    // Only a leading "." is refused; later "." and empty segments are passed over, so
    // "ui/./ja.json" ends with last = "ja.json". A ".." is refused at any position, since it could
    // climb out of the folder.
    if (first && segment == ".") return false;
    first = false;
    if (segment == "..") return false;
    if (!segment.empty() && segment != ".") last = segment;
    start = slash + 1;
  }
  return has_json_extension(last);
}

Result<void, std::string> check_locales(const Manifest& manifest) {
  for (const auto& [language, path] : manifest.locales) {
    bool known = false;
    for (std::string_view tag : catalog_languages) known = known || tag == language;
    if (!known || !is_plain_catalog_path(path)) return fail(std::string(locale_message));
  }
  return {};
}

Result<void, std::string> check_dependencies(const Manifest& manifest) {
  const auto refuse = [] { return fail(std::string("Invalid, duplicate or self-referencing plugin dependency")); };
  if (manifest.requires_.size() > 128) return refuse();
  std::set<std::string_view> seen;
  // The set holds views of the ids in the manifest's own list, so no text is copied. insert
  // reports false for an id already seen, which is how a duplicate is caught.
  for (const std::string& id : manifest.requires_)
    if (!is_valid_plugin_id(id) || !seen.insert(id).second || id == manifest.id) return refuse();
  return {};
}

}  // namespace

Result<PluginVersion, std::string> parse_plugin_version(std::string_view text) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t dot = text.find('.', start);
    // Empty pieces are kept, so "1..2" splits into "1", "" and "2": three parts, but refused below
    // for the empty one.
    parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  bool well_formed = parts.size() == 3;
  for (std::string_view part : parts) {
    // A lone "0" is a valid component, while "01" is not.
    well_formed = well_formed && !part.empty() && !(part.size() > 1 && part[0] == '0');
    for (char c : part) well_formed = well_formed && c >= '0' && c <= '9';
  }
  if (!well_formed) return fail(std::string(version_format_message));
  std::array<std::uint32_t, 3> values{};
  for (std::size_t i = 0; i < 3; ++i) {
    std::uint64_t value = 0;
    for (char c : parts[i]) {
      // The limit is tested after each digit, so the 64-bit value stays below about 43 billion and
      // cannot wrap, however long the component is.
      value = value * 10 + static_cast<std::uint64_t>(c - '0');
      if (value > 0xFFFFFFFFu) return fail(std::string("Version component exceeds u32"));
    }
    values[i] = static_cast<std::uint32_t>(value);
  }
  return PluginVersion{values[0], values[1], values[2]};
}

Result<void, std::string> validate_plugin_manifest(const Manifest& manifest) {
  if (manifest.api_version != 1 || !is_valid_plugin_id(manifest.id))
    return fail(std::string("Invalid plugin ID or API version"));
  if (!has_visible_text(manifest.name) || manifest.name.size() > 512 || manifest.description.size() > 4096 ||
      (manifest.author && manifest.author->size() > 512))
    return fail(std::string("Invalid plugin display metadata"));
  if (manifest.version) TAVELU_TRY(parse_plugin_version(*manifest.version));
  if (manifest.min_host_version) {
    auto oldest = parse_plugin_version(*manifest.min_host_version);
    if (!oldest.ok()) return fail(std::move(oldest).error());
    // A suffix from the first '-' or '+' is cut off before parsing: "2.1.0-rc1" is compared as
    // 2.1.0. The result is read without a check, so the program's own version must begin with a
    // well-formed major.minor.patch.
    const auto host = parse_plugin_version(host_version.substr(0, host_version.find_first_of("-+")));
    // Components compare as numbers, major first, so host 1.10.0 satisfies a minimum of 1.9.9.
    if (host.value() < oldest.value())
      return fail("Plugin requires TaVeLu " + *manifest.min_host_version + " or newer");
  }
  TAVELU_TRY(check_locales(manifest));
  TAVELU_TRY(check_dependencies(manifest));
  return {};
}

}  // namespace tavelu::plugins
