/*
 * Rescans the language files and merges them with the embedded English texts into a new catalog.
 * Each source is compared with the state its last scan stored, and is read and checked when that
 * state differs or a retry is due. A success replaces the source's entries; a failure leaves them
 * and records an error. When something observable changed, the snapshot is rebuilt from all
 * sources. The list carries the state between calls and is updated without a lock, so one thread
 * at a time may use it.
 */
#include "i18n/locale_files/external_catalogs.h"

#include <cstdint>
#include <span>
#include <system_error>
#include <utility>

#include "common/json/json.h"
#include "i18n/english_catalog.h"
#include "i18n/placeholder_pattern.h"
#include "i18n/text_object.h"
#include "platform/file_system.h"
#include "platform/input_file.h"

namespace tavelu::i18n {
namespace {

namespace fs = std::filesystem;

// Looks at metadata only; the result is compared with the stored state to decide whether to read.
// A missing file or parent folder is a state of its own, any other failure an error text.
FileState read_file_state(const fs::path& path) {
  FileState state;
  std::error_code code;
  const fs::file_status status = fs::status(path, code);
  if (code && code != std::errc::no_such_file_or_directory && code != std::errc::not_a_directory) {
    state.kind = FileState::Kind::unreadable;
    state.error = IoError::from_error_code(code).text;
    return state;
  }
  if (!fs::exists(status)) {
    state.kind = FileState::Kind::missing;
    return state;
  }
  state.write_time = fs::last_write_time(path, code);
  if (!code && fs::is_regular_file(status)) state.size = fs::file_size(path, code);
  if (code) {
    state.kind = FileState::Kind::unreadable;
    state.error = IoError::from_error_code(code).text;
    return state;
  }
  state.kind = FileState::Kind::present;
  return state;
}

// Whether `path` is `folder` or lies below it, whole components compared.
bool lies_within(const fs::path& folder, const fs::path& path) {
  auto inner = path.begin();
  // "/pkg/ab" is not inside "/pkg/a", since "ab" and "a" differ as components.
  for (auto outer = folder.begin(); outer != folder.end(); ++outer, ++inner) {
    if (outer->empty() && std::next(outer) == folder.end()) break;
    if (inner == path.end() || *inner != *outer) return false;
  }
  return true;
}

Result<std::string, std::string> read_whole(platform::InputFile& file) {
  std::string text;
  std::uint8_t buffer[64 * 1024];
  for (;;) {
    auto got = file.read(std::span<std::uint8_t>(buffer, sizeof buffer));
    if (!got.ok()) return fail(std::move(got).error().text);
    if (*got == 0) break;
    // Checked before appending and whatever size the scan saw, as the file may have grown since;
    // exactly 2 MiB passes.
    if (text.size() + *got > kLanguageFileLimit) return fail(std::string(kLanguageFileTooLarge));
    text.append(reinterpret_cast<const char*>(buffer), *got);
  }
  return text;
}

// Opens and reads a source's file, checking a plugin's file against its
// package folder before and after it is opened: it is opened by its resolved
// path without following a link there, and what was opened must still lie
// in the package, so a link swapped in after the check is not read.
Result<std::string, std::string> read_source_file(const CatalogSource& source) {
  if (!source.plugin) {
    auto file = platform::InputFile::open(source.path);
    if (!file.ok()) return fail(std::move(file).error().text);
    return read_whole(*file);
  }
  auto folder = platform::canonical_path(source.package_directory.value_or(fs::path()));
  if (!folder.ok()) return fail(std::move(folder).error().text);
  auto resolved = platform::canonical_path(source.path);
  if (!resolved.ok()) return fail(std::move(resolved).error().text);
  if (!lies_within(*folder, *resolved)) return fail(std::string(kPluginLocaleEscapes));
  auto file = platform::InputFile::open(*resolved, false);
  if (!file.ok()) return fail(std::move(file).error().text);
  auto opened = file->opened_path();
  if (!opened.ok()) return fail(std::move(opened).error().text);
  if (!lies_within(*folder, *opened)) return fail(std::string(kPluginLocaleEscapes));
  return read_whole(*file);
}

// Unicode white space, as a trim would remove it.
bool is_blank(std::string_view text) {
  // An empty text is blank too, as the loop does not run. The bytes E3 80 80 decode to 0x3000, the
  // ideographic space, and count as blank; a four-byte sequence ends the check with false, as no
  // white space lies that high.
  std::size_t at = 0;
  while (at < text.size()) {
    char32_t c = 0;
    std::size_t length = 0;
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
      c = lead;
      length = 1;
    } else if ((lead >> 5) == 0x6 && at + 1 < text.size()) {
      c = (lead & 0x1Fu) << 6 | (static_cast<unsigned char>(text[at + 1]) & 0x3Fu);
      length = 2;
    } else if ((lead >> 4) == 0xE && at + 2 < text.size()) {
      c = (lead & 0x0Fu) << 12 | (static_cast<unsigned char>(text[at + 1]) & 0x3Fu) << 6 |
          (static_cast<unsigned char>(text[at + 2]) & 0x3Fu);
      length = 3;
    } else {
      return false;
    }
    const bool space = (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
                       (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
                       c == 0x205F || c == 0x3000;
    if (!space) return false;
    at += length;
  }
  return true;
}

// If the JSON writer refuses the text, it is quoted without escapes so that the error line still
// names the key.
std::string json_quoted(std::string_view text) {
  auto written = json::to_text(json::Value(std::string(text)));
  if (written.ok()) return std::move(written).value();
  std::string out;
  out.append("\"").append(text).append("\"");
  return out;
}

// Leaves out `self` because its new size replaces its old one: with 14 MiB elsewhere, a file
// growing from 1.5 to 2 MiB is weighed as 16 MiB, not 17.5. A source whose reload failed keeps its
// counted size along with its entries.
std::uint64_t combined_except(const CatalogSourceList& list, const CatalogSource& self) {
  std::uint64_t total = 0;
  for (const CatalogSource& source : list.sources)
    if (&source != &self) total += source.counted_size;
  return total;
}

Result<std::pair<CatalogMap, std::uint64_t>, std::string> load_source(const CatalogSourceList& list,
                                                                     const CatalogSource& source) {
  if (source.state.kind == FileState::Kind::unreadable) return fail(source.state.error);
  const std::uint64_t others = combined_except(list, source);
  if (source.state.size > kLanguageFileLimit) return fail(std::string(kLanguageFileTooLarge));
  if (others + source.state.size > kCombinedCatalogLimit) return fail(std::string(kCombinedCatalogsTooLarge));
  auto bytes = read_source_file(source);
  if (!bytes.ok()) return fail(std::move(bytes).error());
  std::string_view text = *bytes;
  // The mark's three bytes count towards the 2 MiB limit but not towards the combined size.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  auto entries = read_language_text(text);
  if (!entries.ok()) return fail(std::move(entries).error());
  // Weighed again with the bytes really read, which may exceed the scanned size.
  if (others + text.size() > kCombinedCatalogLimit) return fail(std::string(kCombinedCatalogsTooLarge));
  return std::pair<CatalogMap, std::uint64_t>(std::move(entries).value(), text.size());
}

// Gives plugin entries the key that translate_plugin_text looks up, so two plugins can translate
// the same text differently.
std::string source_key(const CatalogSource& source, const std::string& name) {
  if (!source.plugin) return name;
  std::string key(kPluginKeyPrefix);
  key.append(*source.plugin).append("/").append(name);
  return key;
}

}  // namespace

Result<CatalogMap, std::string> read_language_text(std::string_view text) {
  auto members = read_text_object(text);
  if (!members.ok()) return fail(members.error().message());
  // One bad entry refuses the whole file, so its source keeps the texts of its last good load.
  for (const auto& [name, value] : *members) {
    if (is_blank(name) || is_blank(value)) return fail(std::string(kEmptyLanguageEntry));
    if (pattern_placeholders(name) != pattern_placeholders(value))
      return fail(std::string(kPlaceholdersDiffer).append(json_quoted(name)));
  }
  return std::move(members).value();
}

std::optional<CatalogSnapshot> load_external_catalogs(CatalogSourceList& list,
                                                      std::chrono::steady_clock::time_point now) {
  bool changed = false;
  for (CatalogSource& source : list.sources) {
    FileState state = read_file_state(source.path);
    if (state.kind == FileState::Kind::missing) {
      // Runs once per disappearance. A file absent at the first scan passes from never_checked to
      // missing without counting as a change.
      if (source.state.kind != FileState::Kind::missing) {
        changed = changed || !source.entries.empty() || source.error.has_value();
        source.state = std::move(state);
        source.entries.clear();
        source.error.reset();
        source.retry_after.reset();
        source.counted_size = 0;
      }
      continue;
    }
    // A failed file is read again after two seconds even if its metadata is the same, since the
    // cause may lie elsewhere, such as in the combined size.
    const bool due = source.retry_after && now >= *source.retry_after;
    if (state == source.state && !due) continue;
    // Stored before loading, because load_source takes the size and any metadata error from it.
    source.state = std::move(state);
    auto loaded = load_source(list, source);
    if (loaded.ok()) {
      auto [entries, size] = std::move(loaded).value();
      // A rewritten file with equal texts changes nothing, unless it clears an error.
      changed = changed || entries != source.entries || source.error.has_value();
      source.entries = std::move(entries);
      source.counted_size = size;
      source.error.reset();
      source.retry_after.reset();
    } else {
      std::string message = std::move(loaded).error();
      // The same error on a later retry gives no new snapshot.
      changed = changed || source.error != message;
      source.error = std::move(message);
      source.retry_after = now + kCatalogRetryDelay;
    }
  }
  if (!changed && !list.changed) return std::nullopt;
  // The change is used up here: a caller that drops this snapshot gets no other until something
  // changes again.
  list.changed = false;

  CatalogSnapshot snapshot;
  CatalogMaps maps;
  maps[language_index(Language::en)] = load_english_catalog();
  for (const CatalogSource& source : list.sources) {
    if (source.error) {
      std::string line = source.path.string();
      line.append(": ").append(*source.error);
      snapshot.errors.push_back(std::move(line));
    }
    CatalogMap& map = maps[language_index(source.language)];
    // Sources with an error still contribute their last good entries, and a later source wins over
    // an earlier one with the same key.
    for (const auto& [name, text] : source.entries) map.insert_or_assign(source_key(source, name), text);
  }
  snapshot.catalog = derive_catalog_tables(std::move(maps));
  return snapshot;
}

std::optional<CatalogSnapshot> load_external_catalogs(CatalogSourceList& list) {
  return load_external_catalogs(list, std::chrono::steady_clock::now());
}

}  // namespace tavelu::i18n
