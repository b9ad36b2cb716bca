#include "plugins/packages/startup_load.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <latch>
#include <optional>
#include <thread>
#include <vector>

#include "plugins/packages/builtin_manifests.h"
#include "plugins/packages/plugin_folder.h"
#include "plugins/registry/lookups.h"

namespace tavelu::plugins {
namespace {

namespace fs = std::filesystem;
using testing::PluginFolder;

std::string contents(const fs::path& path) {
  std::ifstream stream(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(stream), {});
}

// The program's own plugin folder, as an installation lays it out.
fs::path install_program_plugins(const PluginFolder& folder) {
  const fs::path program = folder.outside() / "program" / "plugins";
  fs::create_directories(builtin_painting_library(program).parent_path());
  fs::create_directories(builtin_compositing_library(program).parent_path());
  fs::create_directories(builtin_native_paint_library(program).parent_path());
  fs::copy_file(TAVELU_PAINTING_MODULE, builtin_painting_library(program));
  fs::copy_file(TAVELU_COMPOSITING_MODULE, builtin_compositing_library(program));
  fs::copy_file(TAVELU_NATIVE_PAINT_MODULE, builtin_native_paint_library(program));
  fs::create_directories(builtin_assistant_library(program).parent_path());
  fs::copy_file(TAVELU_ASSISTANT_MODULE, builtin_assistant_library(program));
  return program;
}

StartupOptions with_program(const fs::path& program) {
  StartupOptions options;
  options.program_plugins = program;
  return options;
}

// The order the dependency rule gives the built-in packages: package order
// (sorted paths), each as soon as what it requires has loaded.
const std::vector<std::string> load_order = {"core",      "ai_assistant", "compositing", "native_paint", "painting",
                                             "replay",    "workbench",    "brush",       "canvas",       "color",
                                             "layers",    "adjustments",  "navigator",   "toolbox",      "workflows"};

std::size_t declared_actions(const PluginRegistry& registry) {
  std::size_t count = 0;
  for (const Manifest& manifest : registry.manifests) count += manifest.actions.size();
  return count;
}

// While it lives, no file this process writes may grow past `bytes`: a
// write beyond fails ("File too large") instead of raising a signal.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    signal_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, signal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t signal_ = SIG_DFL;
};

// Every file under `folder` by its path relative to it.
std::vector<fs::path> tree(const fs::path& folder) {
  std::vector<fs::path> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) entries.push_back(entry.path().lexically_relative(folder));
  std::sort(entries.begin(), entries.end());
  return entries;
}

TEST(StartupLoad, AFreshDirectoryGetsTheBuiltInPackagesAndLoadsThemAll) {
  PluginFolder folder;
  const fs::path program = install_program_plugins(folder);
  const fs::path directory = folder.root() / "new" / "plugins";
  auto loaded = load_plugin_registry(directory, {}, with_program(program));
  ASSERT_TRUE(loaded.ok()) << loaded.error().message;
  const PluginRegistry& registry = loaded.value();
  for (const BuiltinManifest& entry : builtin_manifests()) EXPECT_EQ(contents(directory / entry.path), entry.text);
  EXPECT_EQ(contents(builtin_painting_library(directory)), contents(TAVELU_PAINTING_MODULE));
  EXPECT_EQ(contents(builtin_compositing_library(directory)), contents(TAVELU_COMPOSITING_MODULE));
  EXPECT_EQ(contents(builtin_native_paint_library(directory)), contents(TAVELU_NATIVE_PAINT_MODULE));

  EXPECT_EQ(registry.loaded, load_order);
  EXPECT_TRUE(registry.diagnostics.empty()) << registry.diagnostics.front().message;
  for (const PluginPackageStatus& status : registry.packages) EXPECT_EQ(status.status, PluginStatus::loaded) << status.name;
  // 244 declared actions, the native paint library's 16, the assistant
  // library's 2, and 19 window commands for each of the 10 panels.
  EXPECT_EQ(declared_actions(registry), 244u + 16 + 2 + 10 * 19);
  EXPECT_EQ(registry.actions.size(), 244u + 16 + 2 + 10 * 19);
  EXPECT_EQ(registry.action_owners.size(), registry.actions.size());
  EXPECT_EQ(registry.command_index.size(), registry.actions.size());
  EXPECT_EQ(registry.panels.size(), 10u);
  EXPECT_EQ(registry.tools.size(), 12u);
  EXPECT_EQ(registry.states.size(), 18u);
  EXPECT_EQ(registry.node_types.size(), 12u);
  EXPECT_EQ(registry.libraries.size(), 4u);
  EXPECT_TRUE(find_compositing_plugin(registry));
  EXPECT_EQ(registry.native_tools.size(), 12u);
}

// Loads started together on one new directory all get every built-in
// plugin, and the directory ends whole: no load may take a directory that
// another is still filling for a finished one, and no two writers may share
// a temporary name.
TEST(StartupLoad, LoadsStartedTogetherOnANewDirectoryAllGetEveryPlugin) {
  PluginFolder folder;
  const fs::path program = install_program_plugins(folder);
  const fs::path parent = folder.root() / "new";
  const fs::path directory = parent / "plugins";
  constexpr int loads = 8;
  std::vector<std::optional<Result<PluginRegistry, ActionError>>> results(loads);
  std::latch start(loads);
  {
    std::vector<std::jthread> threads;
    for (int i = 0; i < loads; ++i)
      threads.emplace_back([&, i] {
        start.arrive_and_wait();
        results[static_cast<std::size_t>(i)] = load_plugin_registry(directory, {}, with_program(program));
      });
  }
  for (const auto& result : results) {
    ASSERT_TRUE(result->ok()) << result->error().code << ": " << result->error().message;
    const PluginRegistry& registry = result->value();
    EXPECT_EQ(registry.loaded, load_order);
    EXPECT_TRUE(registry.diagnostics.empty()) << registry.diagnostics.front().message;
  }
  for (const BuiltinManifest& entry : builtin_manifests()) EXPECT_EQ(contents(directory / entry.path), entry.text);
  EXPECT_EQ(contents(builtin_painting_library(directory)), contents(TAVELU_PAINTING_MODULE));
  EXPECT_EQ(contents(builtin_compositing_library(directory)), contents(TAVELU_COMPOSITING_MODULE));
  EXPECT_EQ(contents(builtin_native_paint_library(directory)), contents(TAVELU_NATIVE_PAINT_MODULE));
  EXPECT_EQ(contents(builtin_assistant_library(directory)), contents(TAVELU_ASSISTANT_MODULE));
  // Nothing else is left beside it or in it: one folder per package with
  // its manifest and, for four of them, its library.
  std::vector<fs::path> beside;
  for (const auto& entry : fs::directory_iterator(parent)) beside.push_back(entry.path().filename());
  EXPECT_EQ(beside, std::vector<fs::path>{"plugins"});
  const std::vector<fs::path> files = tree(directory);
  EXPECT_EQ(files.size(), 2 * builtin_manifests().size() + 4) << ::testing::PrintToString(files);
}

TEST(StartupLoad, AnExistingDirectoryKeepsItsManifestsButStaleLibrariesAreRefreshed) {
  PluginFolder folder;
  const fs::path program = install_program_plugins(folder);
  const fs::path plugins = folder.root() / "p";
  ASSERT_TRUE(load_plugin_registry(plugins, {}, with_program(program)).ok());
  // A built-in manifest removed stays removed, one the user edited stays as
  // edited (disabling a built-in package that way works), a user's package
  // stays; a copied library that is not the program's is replaced.
  fs::remove_all(plugins / "navigator");
  std::string replay(find_builtin_manifest("replay")->text);
  const std::string version = "\"api_version\": 1,";
  ASSERT_NE(replay.find(version), std::string::npos);
  replay.insert(replay.find(version) + version.size(), " \"enabled\": false,");
  std::ofstream(plugins / "replay" / "manifest.json", std::ios::trunc) << replay;
  std::ofstream(builtin_painting_library(plugins), std::ios::trunc) << "stale";
  const std::string user = R"({"api_version":1,"id":"mine","name":"Mine","requires":["core"]})";
  std::ofstream(plugins / "mine.json") << user;

  auto loaded = load_plugin_registry(plugins, {}, with_program(program));
  ASSERT_TRUE(loaded.ok()) << loaded.error().message;
  EXPECT_FALSE(fs::exists(plugins / "navigator"));
  EXPECT_EQ(contents(plugins / "replay" / "manifest.json"), replay);
  EXPECT_EQ(contents(builtin_painting_library(plugins)), contents(TAVELU_PAINTING_MODULE));
  EXPECT_EQ(contents(plugins / "mine.json"), user);
  EXPECT_TRUE(loaded->diagnostics.empty()) << loaded->diagnostics.front().message;
  EXPECT_EQ(loaded->packages.size(), 15u);
  EXPECT_EQ(std::find(loaded->loaded.begin(), loaded->loaded.end(), "replay"), loaded->loaded.end());
  EXPECT_NE(std::find(loaded->loaded.begin(), loaded->loaded.end(), "mine"), loaded->loaded.end());
}

TEST(StartupLoad, AStaleLibraryThatCannotBeReplacedStaysAndIsReported) {
  PluginFolder folder;
  const fs::path program = install_program_plugins(folder);
  const fs::path plugins = folder.root() / "p";
  ASSERT_TRUE(load_plugin_registry(plugins, {}, with_program(program)).ok());
  const fs::path library = builtin_painting_library(plugins);
  std::ofstream(library, std::ios::trunc) << "stale";

  auto loaded = [&] {
    // A limit on the size of files written makes the replacement fail even
    // for root, whom a read-only mode would not stop.
    const FileSizeLimit limit(64);
    return load_plugin_registry(plugins, {}, with_program(program));
  }();
  ASSERT_TRUE(loaded.ok()) << loaded.error().message;
  EXPECT_EQ(contents(library), "stale");
  ASSERT_FALSE(loaded->diagnostics.empty());
  const PluginDiagnostic& notice = loaded->diagnostics.back();
  EXPECT_EQ(notice.path, plugins / "painting" / "manifest.json");
  EXPECT_TRUE(notice.message.starts_with("Built-in library was not refreshed: ")) << notice.message;
  // The other plugins load; the painting package fails at its library.
  EXPECT_NE(std::find(loaded->loaded.begin(), loaded->loaded.end(), "compositing"), loaded->loaded.end());
  EXPECT_EQ(std::find(loaded->loaded.begin(), loaded->loaded.end(), "painting"), loaded->loaded.end());
}

TEST(StartupLoad, AnEmptyExistingDirectoryFallsBackToTheBuiltInRegistry) {
  PluginFolder folder;
  const fs::path program = install_program_plugins(folder);
  folder.write("notes.txt", "no packages here");
  auto loaded = load_plugin_registry(folder.root(), {"replay"}, with_program(program));
  ASSERT_TRUE(loaded.ok());
  EXPECT_EQ(loaded->packages.size(), 15u);
  EXPECT_EQ(loaded->directory, program);
  // The settings' disabled plugins apply to the built-in registry too.
  EXPECT_EQ(loaded->disabled, std::vector<std::string>{"replay"});
  EXPECT_EQ(loaded->loaded.size(), 14u) << (loaded->diagnostics.empty() ? "" : loaded->diagnostics[0].message);
  EXPECT_EQ(std::find(loaded->loaded.begin(), loaded->loaded.end(), "replay"), loaded->loaded.end());
  EXPECT_FALSE(fs::exists(folder.root() / "core"));  // nothing written into it
}

TEST(StartupLoad, WithoutTheProgramsLibrariesTheirPackagesFailAtTheirLibrary) {
  PluginFolder folder;
  // The plugin directory is the program's own folder, not there yet.
  const fs::path directory = folder.root() / "plugins";
  auto loaded = load_plugin_registry(directory, {}, with_program(directory));
  ASSERT_TRUE(loaded.ok());
  EXPECT_TRUE(fs::exists(directory / "core" / "manifest.json"));
  EXPECT_FALSE(fs::exists(builtin_painting_library(directory)));
  std::map<std::string, std::string> outcome;
  for (const PluginPackageStatus& status : loaded->packages)
    outcome[*status.id] = std::string(plugin_status_names[static_cast<std::size_t>(status.status)]);
  EXPECT_EQ(outcome["painting"], "failed");
  EXPECT_EQ(outcome["compositing"], "failed");
  EXPECT_EQ(outcome["native_paint"], "failed");
  EXPECT_EQ(outcome["brush"], "blocked");
  EXPECT_EQ(outcome["adjustments"], "blocked");
  EXPECT_EQ(outcome["core"], "loaded");
  EXPECT_EQ(outcome["workbench"], "loaded");
  for (const PluginPackageStatus& status : loaded->packages)
    if (*status.id == "painting") {
      EXPECT_TRUE(status.error->starts_with("Library not found: ")) << *status.error;
    }
}

TEST(StartupLoad, AWholeLoadFailureStartsFromTheBuiltInRegistryWithANotice) {
  PluginFolder folder;
  const fs::path program = install_program_plugins(folder);
  for (int i = 0; i < 129; ++i) folder.write(fs::path(testing::numbered("p", i)) / "manifest.json", "{}");
  const StartedRegistry started = start_plugin_registry(folder.root(), {"replay"}, with_program(program));
  EXPECT_EQ(started.notice, "Plugin Directory Unavailable; Using Built-in Manifests: At most 128 plugin packages can be loaded");
  ASSERT_EQ(started.registry.packages.size(), builtin_manifests().size());
  for (std::size_t i = 0; i < builtin_manifests().size(); ++i)
    EXPECT_EQ(started.registry.packages[i].manifest, program / builtin_manifests()[i].path);
  EXPECT_EQ(started.registry.directory, program);
  // The settings' disabled list does not reach the built-in registry.
  EXPECT_TRUE(started.registry.disabled.empty());
  EXPECT_EQ(started.registry.loaded.size(), 15u);
}

TEST(StartupLoad, AnUncreatableDirectoryFailsTheLoad) {
  PluginFolder folder;
  folder.write("file", "");
  auto loaded = load_plugin_registry(folder.root() / "file" / "plugins", {}, StartupOptions{});
  ASSERT_FALSE(loaded.ok());
  EXPECT_EQ(loaded.error().code, "io");
}

}  // namespace
}  // namespace tavelu::plugins
