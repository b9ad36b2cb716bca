/*
 * Builds the ordered list of language files that a scan goes through. Order is precedence: the
 * loader merges sources front to back and a later entry replaces an earlier one with the same key,
 * so the configuration folder's files override those of the first root. Paths are only put
 * together and compared here, so the files need not exist.
 */
#include "i18n/locale_files/catalog_source.h"

#include <algorithm>
#include <string>

namespace tavelu::i18n {
namespace {

// Component by component as written; a trailing separator asks for nothing.
bool same_root(const std::filesystem::path& a, const std::filesystem::path& b) {
  // "a/b/" ends in an empty component, which is dropped so that it matches "a/b"; "a/./b" stays
  // different from "a/b".
  const auto trimmed = [](const std::filesystem::path& path) {
    std::filesystem::path out;
    for (const auto& part : path)
      if (!part.empty()) out /= part;
    if (path.is_absolute() && out.empty()) out = path.root_path();
    return out;
  };
  return trimmed(a) == trimmed(b);
}

}  // namespace

std::vector<std::filesystem::path> locale_roots(const std::optional<std::filesystem::path>& locales_dir,
                                                const std::filesystem::path& program_folder,
                                                const std::filesystem::path& config_dir) {
  std::vector<std::filesystem::path> roots;
  roots.push_back(locales_dir ? *locales_dir : program_folder / "locales");
  std::filesystem::path second = config_dir / "locales";
  if (!same_root(roots.front(), second)) roots.push_back(std::move(second));
  return roots;
}

CatalogSourceList build_catalog_sources(const std::vector<std::filesystem::path>& roots,
                                        const std::vector<PluginCatalogFile>& plugin_files) {
  CatalogSourceList list;
  std::vector<std::filesystem::path> taken;
  for (const auto& root : roots) {
    // A repeated root would list its files twice and count their sizes twice.
    if (std::any_of(taken.begin(), taken.end(), [&](const auto& earlier) { return same_root(earlier, root); }))
      continue;
    taken.push_back(root);
    for (const Language language : {Language::zh_cn, Language::ja, Language::ko}) {
      CatalogSource source;
      source.path = root / (std::string(language_code(language)) + ".json");
      source.language = language;
      list.sources.push_back(std::move(source));
    }
  }
  std::vector<CatalogSource> plugins;
  for (const PluginCatalogFile& file : plugin_files) {
    // English comes from the embedded catalog alone, so a plugin's English file is skipped.
    if (file.language == Language::en) continue;
    CatalogSource source;
    source.path = file.file;
    source.language = file.language;
    source.plugin = file.plugin_id;
    source.package_directory = file.package_directory;
    plugins.push_back(std::move(source));
  }
  // Two different roots give six files, and the plugins go in at index 3, before the second
  // root's; with one root they come last.
  const std::size_t at = std::min<std::size_t>(3, list.sources.size());
  list.sources.insert(list.sources.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(plugins.begin()),
                      std::make_move_iterator(plugins.end()));
  return list;
}

}  // namespace tavelu::i18n
