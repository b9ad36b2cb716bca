/*
 * Places fixture libraries and links in a scratch plugin directory, binds them with
 * bind_package_library and compares the result as text. Most tests go through bind_in, which turns
 * a success into the bound path and a failure into its error message, so one string comparison
 * covers both. The later tests look at the manifest itself, since a successful bind adds the
 * library's actions and panels to it. The last test needs no files and checks the path containment
 * rule alone.
 */
#include "plugins/packages/library_binding.h"

#include <gtest/gtest.h>

#include "plugins/packages/package_paths.h"
#include "plugins/packages/plugin_folder.h"

namespace tavelu::plugins {
namespace {

namespace fs = std::filesystem;
using testing::PluginFolder;

constexpr std::string_view name_message = "library must be a shared library file name ending in .so inside the plugin directory";
constexpr std::string_view outside_message = "library cannot point outside the plugin directory";

// Actions and panels stay empty here, so whatever a test finds in them after a bind was put there
// by the test or by the library.
Manifest fixture_manifest(std::string library) {
  Manifest manifest;
  manifest.api_version = 1;
  manifest.id = "fixture";
  manifest.name = "Fixture";
  manifest.library = std::move(library);
  return manifest;
}

// The manifest is copied to `out` before the result is looked at, so a test can inspect it after a
// refusal too. On success the path is made relative to the scratch directory's top, which drops
// its random name: a library in the package reads "bound plugins/fixture/plugin.so".
std::string bind_in(const PluginFolder& folder, std::string library, Manifest* out = nullptr) {
  Manifest manifest = fixture_manifest(std::move(library));
  auto bound = bind_package_library(folder.root() / "fixture" / "manifest.json", manifest);
  if (out) *out = manifest;
  if (!bound.ok()) return bound.error();
  return "bound " + fs::path(bound.value()->path()).lexically_relative(folder.outside()).string();
}

TEST(PackageLibraryBinding, LibraryNamesArePlainFileNamesWithTheLibrarySuffix) {
  PluginFolder folder;
  folder.copy_fixture("minimal", "fixture/Plugin.SO");
  folder.copy_fixture("minimal", "fixture/plugin.so");
  folder.copy_fixture("minimal", "fixture/sub/plugin.so");
  folder.copy_fixture("minimal", "fixture/plugin.dll");
  // This is the file "../plugin.so" leads to from the package folder. Like sub/plugin.so and
  // plugin.dll it really exists, so those rows are refused for the name and not for a missing
  // file.
  folder.copy_fixture("minimal", "plugin.so");
  struct Case {
    std::string library;
    std::string outcome;
  };
  // The suffix matches in either case, and the bound path shows that Plugin.SO and plugin.so are
  // kept apart as two files. A bare ".so" has nothing before the suffix and is refused. Only
  // missing.so passes the name rule without a file behind it, so it alone gets the system's error.
  const Case cases[] = {
      {"Plugin.SO", "bound plugins/fixture/Plugin.SO"},
      {"plugin.so", "bound plugins/fixture/plugin.so"},
      {"sub/plugin.so", std::string(name_message)},
      {"../plugin.so", std::string(name_message)},
      {"plugin.dll", std::string(name_message)},
      {".so", std::string(name_message)},
      {"..", std::string(name_message)},
      {"", std::string(name_message)},
      {"/tmp/plugin.so", std::string(name_message)},
      {"missing.so", "Library not found: No such file or directory (os error 2)"},
  };
  for (const Case& c : cases) EXPECT_EQ(bind_in(folder, c.library), c.outcome) << c.library;
}

// A link named like the library is followed and must stay inside the package;
// one that leaves it is refused before the file is opened, even when it
// points at a library that would bind.
TEST(PackageLibraryBinding, LinksResolveInsideThePackageOrAreRefusedBeforeLoading) {
  PluginFolder folder;
  const fs::path elsewhere = folder.outside() / "elsewhere.so";
  fs::copy_file(fs::path(TAVELU_PLUGIN_FIXTURE_DIR) / "minimal.so", elsewhere);
  folder.copy_fixture("minimal", "fixture/real/inner.so");
  // The sibling lies inside the plugin directory but outside the package folder. Its refusal shows
  // that the boundary is the folder holding the manifest, not the directory shared by the
  // packages.
  folder.copy_fixture("minimal", "sibling/sibling.so");
  folder.link("fixture/inside.so", "real/inner.so");
  folder.link("fixture/outside.so", elsewhere);
  folder.link("fixture/up.so", "../sibling/sibling.so");
  // A link to itself never resolves, so it ends as not found and not as pointing outside.
  folder.link("fixture/loop.so", "loop.so");
  EXPECT_EQ(bind_in(folder, "inside.so"), "bound plugins/fixture/real/inner.so");
  EXPECT_EQ(bind_in(folder, "outside.so"), outside_message);
  EXPECT_EQ(bind_in(folder, "up.so"), outside_message);
  EXPECT_EQ(bind_in(folder, "loop.so"), "Library not found: Too many levels of symbolic links (os error 40)");
  // The package folder itself may be a link: what counts is where it leads.
  fs::create_symlink(folder.root() / "fixture", folder.root() / "alias");
  Manifest manifest = fixture_manifest("inside.so");
  EXPECT_TRUE(bind_package_library(folder.root() / "alias" / "manifest.json", manifest).ok());
}

TEST(PackageLibraryBinding, TheDescriptorsContributionsFollowTheManifestsOwn) {
  PluginFolder folder;
  folder.copy_fixture("descriptor_contributions", "fixture/plugin.so");
  Manifest manifest = fixture_manifest("plugin.so");
  ActionDefinition own;
  own.id = "fixture.own";
  own.title = "Own";
  own.operation = Operation::undo;
  manifest.actions.push_back(own);
  auto bound = bind_package_library(folder.root() / "fixture" / "manifest.json", manifest);
  ASSERT_TRUE(bound.ok()) << bound.error();
  // The size has to hold before the entries are indexed, so a failure here must end the test.
  ASSERT_EQ(manifest.actions.size(), 2u);
  EXPECT_EQ(manifest.actions[0].id, "fixture.own");
  EXPECT_EQ(manifest.actions[1].id, "fixture.invert");
  EXPECT_EQ(manifest.actions[1].native, "invert");
  ASSERT_EQ(manifest.panels.size(), 1u);
  EXPECT_EQ(manifest.panels[0].id, "fixture.panel");
}

TEST(PackageLibraryBinding, DescriptorRefusalsLeaveTheManifestAsItWas) {
  PluginFolder folder;
  folder.copy_fixture("descriptor_bad_operation", "fixture/bad.so");
  folder.copy_fixture("descriptor_other_id", "fixture/other.so");
  // bind_in overwrites this with the manifest it bound, so the empty action list checked below is
  // the state after the refusal.
  Manifest manifest;
  const std::string bad = bind_in(folder, "bad.so", &manifest);
  EXPECT_TRUE(bad.starts_with("Invalid plugin descriptor: unknown variant `Undo`, expected one of "
                              "`rotate_canvas_clockwise`, "))
      << bad;
  EXPECT_TRUE(bad.ends_with("`plugin_plan`, `events` at line 1 column 75")) << bad;
  EXPECT_TRUE(manifest.actions.empty());
  EXPECT_EQ(bind_in(folder, "other.so"), "Library descriptor ID does not match the manifest");
}

// A plain text prefix test would accept "/a/bc/c.so" under "/a/b"; by components, "bc" differs
// from "b". A folder counts as within itself, its parent does not, and a trailing slash on the
// folder changes nothing.
TEST(PackagePaths, ComponentsCompareWhole) {
  EXPECT_TRUE(path_is_within("/a/b", "/a/b"));
  EXPECT_TRUE(path_is_within("/a/b", "/a/b/c.so"));
  EXPECT_TRUE(path_is_within("/a/b/", "/a/b/c.so"));
  EXPECT_FALSE(path_is_within("/a/b", "/a/bc/c.so"));
  EXPECT_FALSE(path_is_within("/a/b", "/a"));
  EXPECT_FALSE(path_is_within("/a/b", "/x/b/c.so"));
}

}  // namespace
}  // namespace tavelu::plugins
