/*
 * Joins three parallel arrays, the ids, the relative paths and the generated manifest texts, into
 * one table that is searched by id. Separately, it composes the paths of the built-in libraries
 * below a plugin folder the caller passes in, usually without touching the disk. The arrays are
 * matched by position alone, so their order must stay the same.
 */
#include "plugins/packages/builtin_manifests.h"

#include <array>
#include <string>

#include "platform/dynamic_library.h"
#include "platform/process.h"

namespace tavelu::plugins {

namespace detail {
// Generated from packages/builtin/<id>/manifest.json, in table order.
extern const std::array<std::string_view, 15> builtin_manifest_texts;
}  // namespace detail

namespace {

// Slot 4, for instance, is "brush" here, "brush/manifest.json" in `paths` and the brush text in
// the generated array. A new plugin needs an entry at the same index in all three, and the sizes
// raised; an array left one short would compile and hold an empty view.
constexpr std::array<std::string_view, 15> ids = {"adjustments", "canvas",      "toolbox", "color",    "brush",
                                                  "navigator",   "layers",      "replay",  "workflows", "compositing",
                                                  "core",        "painting",    "workbench", "native_paint",
                                                  "ai_assistant"};
constexpr std::array<std::string_view, 15> paths = {
    "adjustments/manifest.json", "canvas/manifest.json",    "toolbox/manifest.json",   "color/manifest.json",
    "brush/manifest.json",       "navigator/manifest.json", "layers/manifest.json",    "replay/manifest.json",
    "workflows/manifest.json",   "compositing/manifest.json", "core/manifest.json",    "painting/manifest.json",
    "workbench/manifest.json",   "native_paint/manifest.json", "ai_assistant/manifest.json"};

// The suffix is a view, which has to become a string before it can be joined: "tavelu_compositing"
// gives "tavelu_compositing.so" where the suffix is ".so".
std::string library_file(std::string_view stem) { return std::string(stem) + std::string(platform::shared_library_suffix); }

}  // namespace

std::span<const BuiltinManifest> builtin_manifests() {
  // Filled on the first call and kept until the program ends, so the returned span and the
  // pointers from find_builtin_manifest stay valid.
  static const std::array<BuiltinManifest, ids.size()> table = [] {
    std::array<BuiltinManifest, ids.size()> entries{};
    for (std::size_t i = 0; i < entries.size(); ++i)
      entries[i] = BuiltinManifest{ids[i], paths[i], detail::builtin_manifest_texts[i]};
    return entries;
  }();
  return table;
}

const BuiltinManifest* find_builtin_manifest(std::string_view id) {
  for (const BuiltinManifest& entry : builtin_manifests())
    if (entry.id == id) return &entry;
  return nullptr;
}

// An executable at /opt/app/bin/main gives /opt/app/bin/plugins. Whether that folder exists is not
// checked.
std::optional<std::filesystem::path> program_plugin_folder() {
  auto executable = platform::executable_path();
  if (!executable.ok() || !executable->has_parent_path()) return std::nullopt;
  return executable->parent_path() / "plugins";
}

std::filesystem::path builtin_painting_library(const std::filesystem::path& plugin_folder) {
  return plugin_folder / "painting" / library_file("tavelu_painting_tools");
}

std::filesystem::path builtin_compositing_library(const std::filesystem::path& plugin_folder) {
  return plugin_folder / "compositing" / library_file("tavelu_compositing");
}

std::filesystem::path builtin_native_paint_library(const std::filesystem::path& plugin_folder) {
  return plugin_folder / "native_paint" / library_file("tavelu_native_paint");
}

std::filesystem::path builtin_assistant_library(const std::filesystem::path& plugin_folder) {
  return plugin_folder / "ai_assistant" / library_file("tavelu_ai_assistant");
}

}  // namespace tavelu::plugins
