#pragma once
// A plugin directory written by an older release keeps that release's
// workbench manifest, which still carries the navigator, layers, color and
// brush panels. The package list is adapted in memory at every start: those
// panels move to packages of their own, the workbench and workflows
// manifests gain what the current ones declare, and the split-out built-in
// packages the directory lacks are added. Nothing is written.

#include <filesystem>
#include <vector>

#include "plugins/packages/discovery.h"

namespace tavelu::plugins {

// Whether a workbench manifest is of the older layout: a panel whose
// built-in adapter is its own id and one of those that moved out.
bool is_older_workbench(const Manifest& manifest);

void upgrade_workbench_manifest(std::vector<PluginPackage>& packages, const std::filesystem::path& directory);

}  // namespace tavelu::plugins
