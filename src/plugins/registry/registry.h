#pragma once
// The plugin registry: what became of every package found, the loaded
// plugins in load order, and every contribution with its owner. Built once
// per session; afterwards only the command index is ever recomputed.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/plugin_library.h"
#include "plugins/registry/manifest.h"

namespace tavelu::plugins {

// The code is the index into the names.
enum class PluginStatus : std::uint8_t { loaded = 0, disabled = 1, blocked = 2, failed = 3 };

inline constexpr std::array<std::string_view, 4> plugin_status_names = {"loaded", "disabled", "blocked", "failed"};

// How an action may run, by what the first part that is not read-only needs.
enum class ActionRunClass : std::uint8_t { read_only = 0, requires_idle = 1, unrestricted = 2, invalid = 3 };

// What became of one package.
struct PluginPackageStatus {
  // The manifest's name; for one that cannot be read, its file's name.
  std::string name;
  std::string description;
  std::filesystem::path manifest;
  std::vector<std::string> requires_;
  std::vector<std::string> blocked_by;
  // At most "locales", "native_library", "compiled_ui", in that order.
  std::vector<std::string> capabilities;
  std::optional<std::string> id;
  std::optional<std::string> version;
  std::optional<std::string> author;
  std::optional<std::string> min_host_version;
  // "manifest" or "preferences" for a disabled package.
  std::optional<std::string> disabled_reason;
  std::optional<std::string> error;
  std::map<std::string, std::string> locales;
  // "actions", "nodes", "panels", "states", "tools"; empty without a manifest.
  std::map<std::string, std::uint32_t> contributions;
  bool manifest_enabled = false;
  PluginStatus status = PluginStatus::failed;
};

// A failure met while building, for the manifest it concerns.
struct PluginDiagnostic {
  std::filesystem::path path;
  std::string message;
};

struct RegisteredNodeType {
  std::string owner;
  NodeTypeDefinition definition;
};

struct NativeActionHandler {
  std::string plugin;
  std::string handler;
};

struct NativeToolHandler {
  std::string plugin;
  std::uint32_t handler = 0;
};

template <typename T>
using IdMap = std::map<std::string, T, std::less<>>;

// Maps are ordered by the bytes of their ids. A copy is deep, except that
// libraries are shared (each copy holds one more reference).
struct PluginRegistry {
  std::vector<PluginPackageStatus> packages;
  std::vector<std::string> disabled;
  std::vector<std::string> loaded;
  // Every readable manifest in package order; a loaded plugin's in its final
  // form (library contributions merged, window commands added).
  std::vector<Manifest> manifests;
  std::vector<PluginDiagnostic> diagnostics;
  std::filesystem::path directory;
  IdMap<RegisteredNodeType> node_types;
  IdMap<ToolDefinition> tools;
  IdMap<ActionDefinition> actions;
  // Derived from actions; see rebuild_registry_command_index.
  IdMap<ActionRunClass> command_index;
  IdMap<StateDefinition> states;
  IdMap<std::string> action_owners;
  IdMap<PanelDefinition> panels;
  IdMap<std::shared_ptr<const PluginLibrary>> libraries;
  IdMap<NativeActionHandler> native_actions;
  IdMap<NativeToolHandler> native_tools;
};

}  // namespace tavelu::plugins
