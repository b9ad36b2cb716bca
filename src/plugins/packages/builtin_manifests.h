#pragma once
// The manifests the program carries for its built-in plugins, with the
// path below the plugin directory each belongs at, and where the program
// keeps its own copies of the built-in plugin libraries.

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

namespace tavelu::plugins {

struct BuiltinManifest {
  std::string_view id;
  // Relative to the plugin directory: "<id>/manifest.json".
  std::string_view path;
  std::string_view text;
};

// In table order: adjustments, canvas, toolbox, color, brush, navigator,
// layers, replay, workflows, compositing, core, painting, workbench,
// native_paint, ai_assistant.
std::span<const BuiltinManifest> builtin_manifests();
const BuiltinManifest* find_builtin_manifest(std::string_view id);

// The program's own plugin folder, "plugins" beside its executable (nothing
// when the executable's path cannot be told), and the built-in libraries
// inside it.
std::optional<std::filesystem::path> program_plugin_folder();
std::filesystem::path builtin_painting_library(const std::filesystem::path& plugin_folder);
std::filesystem::path builtin_compositing_library(const std::filesystem::path& plugin_folder);
std::filesystem::path builtin_native_paint_library(const std::filesystem::path& plugin_folder);
std::filesystem::path builtin_assistant_library(const std::filesystem::path& plugin_folder);

}  // namespace tavelu::plugins
