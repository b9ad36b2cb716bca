#pragma once
// Read-only services over a built registry: lookups by id, the owner of a
// contribution, the compositing library, the action predicates the executor
// consults, and the translation catalogs of the loaded plugins.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/registry/registry.h"

namespace tavelu::plugins {

const RegisteredNodeType* find_node_type(const PluginRegistry& registry, std::string_view id);
const ToolDefinition* find_tool_definition(const PluginRegistry& registry, std::string_view id);
const PanelDefinition* find_panel_definition(const PluginRegistry& registry, std::string_view id);

// kind is "nodes", "actions", "panels", "states" or "tools"; panels, states
// and tools are searched in the loaded plugins' manifests.
std::optional<std::string> find_contribution_owner(const PluginRegistry& registry, std::string_view kind,
                                                   std::string_view id);

// The library of the plugin "compositing" when it has the compositor table.
std::shared_ptr<const PluginLibrary> find_compositing_plugin(const PluginRegistry& registry);

// none for a read-only operation or a read-only native action; else the
// declared access, geometry when nothing is declared.
PixelAccess effective_pixel_access(const ActionDefinition& action);
// Never for a macro.
bool action_is_document_atomic(const ActionDefinition& action);
bool operation_is_document_atomic(Operation operation);

enum class CatalogLanguage : std::uint8_t { zh_cn = 1, ja = 2, ko = 3 };

struct PluginLocaleFile {
  std::string plugin_id;
  std::filesystem::path file;
  std::filesystem::path package_dir;
  CatalogLanguage language = CatalogLanguage::zh_cn;
};

// The catalogs of the loaded plugins, in package order and then by language
// tag. Whether a file stays inside its package after links are resolved is
// the catalog loader's check.
std::vector<PluginLocaleFile> plugin_locale_files(const PluginRegistry& registry);

}  // namespace tavelu::plugins
