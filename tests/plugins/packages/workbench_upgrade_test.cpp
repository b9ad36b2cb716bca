#include "plugins/packages/workbench_upgrade.h"

#include <gtest/gtest.h>

#include "plugins/packages/builtin_manifests.h"
#include "plugins/registry/manifest_reader.h"

namespace tavelu::plugins {
namespace {

namespace fs = std::filesystem;

PluginPackage package_of(const fs::path& path, std::string_view text) {
  return PluginPackage{path, parse_manifest(text).value(), {}};
}

PluginPackage builtin_package(std::string_view id) {
  return package_of(fs::path("dir") / find_builtin_manifest(id)->path, find_builtin_manifest(id)->text);
}

// An older release's workbench: a few actions of its own, and panels that
// have since moved to packages of their own.
const char* older_workbench = R"({"api_version":1,"id":"workbench","name":"Workbench panels","requires":["core"],
  "actions":[{"id":"view.set","title":"Old title","operation":"view"}],
  "panels":[{"id":"layers","title":"Old Layers","builtin":"layers"},
            {"id":"tools.extra","title":"Extra","builtin":"tools"},
            {"id":"color-picker","title":"Colors","builtin":"color"},
            {"id":"navigator","title":"Navigator","builtin":"navigator"}]})";

std::vector<std::string> ids(const std::vector<PluginPackage>& packages) {
  std::vector<std::string> out;
  for (const PluginPackage& package : packages) out.push_back(package.manifest ? package.manifest->id : "?");
  return out;
}

TEST(WorkbenchUpgrade, ACurrentWorkbenchChangesNothing) {
  std::vector<PluginPackage> packages = {builtin_package("core"), builtin_package("workbench")};
  const Manifest before = *packages[1].manifest;
  upgrade_workbench_manifest(packages, "dir");
  EXPECT_EQ(ids(packages), (std::vector<std::string>{"core", "workbench"}));
  EXPECT_EQ(*packages[1].manifest, before);
}

TEST(WorkbenchUpgrade, MovedPanelsGoToTheSplitOutPackagesTheDirectoryLacks) {
  std::vector<PluginPackage> packages = {builtin_package("core"), package_of("dir/workbench/manifest.json", older_workbench),
                                         builtin_package("workflows"), builtin_package("color")};
  // The directory's workflows manifest lacks its panel.
  packages[2].manifest->panels.clear();
  upgrade_workbench_manifest(packages, "dir");

  // Appended after the packages found, in table order, when missing.
  EXPECT_EQ(ids(packages), (std::vector<std::string>{"core", "workbench", "workflows", "color", "canvas", "toolbox",
                                                     "brush", "navigator", "layers"}));
  const Manifest& workbench = *packages[1].manifest;
  // Only panels whose adapter is their own id and one that moved leave.
  ASSERT_EQ(workbench.panels.size(), 2u);
  EXPECT_EQ(workbench.panels[0].id, "tools.extra");
  EXPECT_EQ(workbench.panels[1].id, "color-picker");
  // Its own actions first, then the built-in ones it lacked, in built-in order.
  const Manifest current = parse_manifest(find_builtin_manifest("workbench")->text).value();
  ASSERT_EQ(workbench.actions.size(), current.actions.size());
  EXPECT_EQ(workbench.actions[0].title, "Old title");
  EXPECT_EQ(workbench.actions[1].id, current.actions[0].id);
  EXPECT_EQ(workbench.states, current.states);
  EXPECT_EQ(packages[2].manifest->panels, parse_manifest(find_builtin_manifest("workflows")->text).value().panels);

  // The appended layers package holds the older directory's panel.
  const PluginPackage& layers = packages.back();
  EXPECT_EQ(layers.manifest_path, fs::path("dir") / "layers/manifest.json");
  ASSERT_EQ(layers.manifest->panels.size(), 1u);
  EXPECT_EQ(layers.manifest->panels[0].title, "Old Layers");
  EXPECT_EQ(layers.manifest->actions.size(), 19u);
  // A split-out package whose panel did not move keeps the built-in panels.
  EXPECT_EQ(packages[4].manifest->panels[0].id, "canvas");
  EXPECT_EQ(packages[7].manifest->panels[0].title, "Navigator");
  EXPECT_TRUE(is_older_workbench(parse_manifest(older_workbench).value()));
  EXPECT_FALSE(is_older_workbench(current));
}

}  // namespace
}  // namespace tavelu::plugins
