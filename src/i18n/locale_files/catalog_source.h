#pragma once
// One language file the loader reads and the watcher keeps an eye on, with
// what the last scan saw of it; and the list of them in their order.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "i18n/language.h"
#include "i18n/translation_catalog.h"

namespace tavelu::i18n {

// What the last scan saw of a file. Two states are the same file when their
// kind, last-write time and size agree, or their error text does.
struct FileState {
  enum class Kind : std::uint8_t { never_checked, missing, present, unreadable };
  Kind kind = Kind::never_checked;
  std::filesystem::file_time_type write_time{};
  std::uint64_t size = 0;
  std::string error;  // unreadable

  bool operator==(const FileState&) const = default;
};

struct CatalogSource {
  std::filesystem::path path;
  Language language = Language::zh_cn;  // never English
  // A plugin's file: the plugin's id and its package folder.
  std::optional<std::string> plugin;
  std::optional<std::filesystem::path> package_directory;

  FileState state;
  std::optional<std::string> error;  // why the last load failed
  std::optional<std::chrono::steady_clock::time_point> retry_after;
  std::uint64_t counted_size = 0;  // bytes it adds to the combined size
  CatalogMap entries;              // the last good content
};

struct CatalogSourceList {
  std::vector<CatalogSource> sources;
  // Set when the list is made, so its first load always gives a snapshot.
  bool changed = true;
};

// A plugin's language file, as the plugin registry lists them (loaded
// plugins, registry order): the desktop hands these over from
// plugins::plugin_locale_files.
struct PluginCatalogFile {
  std::string plugin_id;
  std::filesystem::path file;  // package folder / the manifest's relative path
  std::filesystem::path package_directory;
  Language language = Language::zh_cn;
};

// The two locale roots in order: `locales_dir` (the --locales-dir option),
// else the program folder's "locales"; then the configuration folder's
// "locales". A root equal to the first (compared component by component as
// written, links and relative parts not resolved) is left out.
std::vector<std::filesystem::path> locale_roots(const std::optional<std::filesystem::path>& locales_dir,
                                                const std::filesystem::path& program_folder,
                                                const std::filesystem::path& config_dir);

// "zh-CN.json", "ja.json" and "ko.json" of each root, in root order, with the
// plugin files after the first root's three (after every root file when
// there are fewer than three).
CatalogSourceList build_catalog_sources(const std::vector<std::filesystem::path>& roots,
                                        const std::vector<PluginCatalogFile>& plugin_files);

}  // namespace tavelu::i18n
