/*
 * Adapts a list of read packages whose workbench manifest still holds panels that now belong to
 * packages of their own. The moved panels are taken out of the workbench first; if there are none,
 * the list stays as it was. Otherwise missing definitions are filled in from the built-in
 * manifests, and the split-out packages that are absent are appended, each carrying the older
 * panel of the same id where one was moved.
 */
#include "plugins/packages/workbench_upgrade.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "plugins/packages/builtin_manifests.h"
#include "plugins/registry/manifest_reader.h"

namespace tavelu::plugins {

namespace {

constexpr std::array<std::string_view, 4> moved_adapters = {"navigator", "layers", "color", "brush"};
constexpr std::array<std::string_view, 6> split_out = {"color", "brush", "canvas", "layers", "toolbox", "navigator"};

template <typename List>
bool contains(const List& list, std::string_view value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

bool is_moved_panel(const PanelDefinition& panel) {
  return panel.builtin && *panel.builtin == panel.id && contains(moved_adapters, panel.id);
}

// The program's own texts always read.
Manifest builtin(std::string_view id) { return parse_manifest(find_builtin_manifest(id)->text).value(); }

// The pointer leads into the vector's elements, so it is good only until the next push_back. The
// upgrade therefore finishes with the workbench and workflows manifests before it appends
// packages.
Manifest* find_read(std::vector<PluginPackage>& packages, std::string_view id) {
  for (PluginPackage& package : packages)
    if (package.manifest && package.manifest->id == id) return &*package.manifest;
  return nullptr;
}

template <typename Definitions>
void append_missing(Definitions& to, const Definitions& from) {
  // Definitions are matched by id alone: one already present stays as it is, even when its other
  // fields differ, and new ones go to the end.
  for (const auto& definition : from) {
    const bool present =
        std::any_of(to.begin(), to.end(), [&](const auto& each) { return each.id == definition.id; });
    if (!present) to.push_back(definition);
  }
}

}  // namespace

bool is_older_workbench(const Manifest& manifest) {
  return manifest.id == "workbench" && std::any_of(manifest.panels.begin(), manifest.panels.end(), is_moved_panel);
}

void upgrade_workbench_manifest(std::vector<PluginPackage>& packages, const std::filesystem::path& directory) {
  Manifest* workbench = find_read(packages, "workbench");
  if (!workbench) return;
  std::vector<PanelDefinition> moved;
  std::vector<PanelDefinition> kept;
  // Each panel is moved out of the manifest, those that stay included, so kept must be put back
  // before the early return below. Both lists keep the panels' order.
  for (PanelDefinition& panel : workbench->panels) (is_moved_panel(panel) ? moved : kept).push_back(std::move(panel));
  workbench->panels = std::move(kept);
  if (moved.empty()) return;

  const Manifest current = builtin("workbench");
  append_missing(workbench->actions, current.actions);
  append_missing(workbench->states, current.states);
  if (Manifest* workflows = find_read(packages, "workflows")) append_missing(workflows->panels, builtin("workflows").panels);

  for (const BuiltinManifest& entry : builtin_manifests()) {
    Manifest manifest = parse_manifest(entry.text).value();
    // The search runs anew for each entry, so it also sees packages appended by earlier passes.
    // The canvas and toolbox packages are added as well, although their panels are not among the
    // moved ones.
    if (!contains(split_out, manifest.id) || find_read(packages, manifest.id)) continue;
    const auto panel = std::find_if(moved.begin(), moved.end(),
                                    [&](const PanelDefinition& each) { return each.id == manifest.id; });
    // The older directory's definition of the panel is kept.
    if (panel != moved.end()) manifest.panels = {*panel};
    packages.push_back(PluginPackage{directory / entry.path, std::move(manifest), {}});
  }
}

}  // namespace tavelu::plugins
