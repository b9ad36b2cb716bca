/*
 * Checks how a folder of plugin packages becomes a PluginRegistry, and what the lookups then find
 * in it. The registry tests write manifests, and sometimes a shared library, into a PluginFolder;
 * load() discovers the packages and passes them to the build; status_of() and outcome() turn one
 * package's result into a string that can be compared whole. Expected messages are therefore
 * exact, and a change in wording, order or column breaks them. The last test needs no folder: it
 * calls the action predicates on definitions made in memory.
 */
#include "plugins/registry/registry_build.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

#include "plugins/packages/plugin_folder.h"
#include "plugins/registry/lookups.h"

namespace tavelu::plugins {
namespace {

namespace fs = std::filesystem;
using testing::PluginFolder;

// Both arguments go into the text unescaped, so members must be finished JSON members without a
// leading comma. For id p and members "requires":["q"] the result is
// {"api_version":1,"id":"p","name":"Package","requires":["q"]}; with no members the object ends
// after the name.
std::string manifest(std::string_view id, std::string_view members = "") {
  std::string text = R"({"api_version":1,"id":")";
  text.append(id);
  text += R"(","name":"Package")";
  if (!members.empty()) {
    text += ',';
    text.append(members);
  }
  text += '}';
  return text;
}

PluginRegistry load(const PluginFolder& folder, std::vector<std::string> disabled = {}) {
  auto packages = discover_plugin_packages(folder.root());
  EXPECT_TRUE(packages.ok());
  // A failed discovery is recorded above without ending the test, so an empty list takes its place
  // here and value() is not called on an error.
  return build_plugin_registry(packages.ok() ? std::move(packages).value() : std::vector<PluginPackage>{},
                               folder.root(), std::move(disabled));
}

// Matches on the full manifest path. The result refers into registry.packages, so the registry
// must be a named object that outlives it; a temporary from load() would leave it dangling.
const PluginPackageStatus& status_of(const PluginRegistry& registry, const PluginFolder& folder,
                                     const fs::path& relative) {
  for (const PluginPackageStatus& status : registry.packages)
    if (status.manifest == folder.root() / relative) return status;
  ADD_FAILURE() << "no package " << relative;
  static const PluginPackageStatus none;
  return none;
}

// Uses the enum's value as the index into plugin_status_names, so the two must keep the same
// order. A package without an error gives the bare name, such as loaded; otherwise the message
// follows, as in blocked: Missing or cyclic dependencies: q.
std::string outcome(const PluginPackageStatus& status) {
  return std::string(plugin_status_names[static_cast<std::size_t>(status.status)]) +
         (status.error ? ": " + *status.error : "");
}

// Column 48 is the closing quote of the key title in the manifest below: 17 characters up to the
// id member, 11 for that member, 13 for the name member and 7 for the quoted key. The list names
// the accepted keys in order, so a new manifest key changes this text too.
const std::string unknown_field_message =
    "unknown field `title`, expected one of `api_version`, `id`, `name`, `version`, `description`, `author`, "
    "`min_host_version`, `locales`, `enabled`, `requires`, `library`, `tools`, `actions`, `action_access`, "
    "`panels`, `states`, `nodes` at line 1 column 48";

// Each broken package beside one that loads, and what the build makes of it.
TEST(RegistryBuild, BrokenPackagesEndWithTheirStatusAndMessage) {
  struct Case {
    std::string name;
    std::function<void(const PluginFolder&)> arrange;
    std::string package;  // below the root
    std::string outcome;
  };
  const fs::path fixtures(TAVELU_PLUGIN_FIXTURE_DIR);
  const std::vector<Case> cases = {
      {"bad JSON",
       [](const PluginFolder& f) { f.write("bad/manifest.json", "{\"api_version\":1,\"id\":\"bad\",\n \"name\":"); },
       "bad/manifest.json", "failed: EOF while parsing a value at line 2 column 8"},
      {"an unknown key",
       [](const PluginFolder& f) { f.write("odd/manifest.json", R"({"api_version":1,"id":"odd","name":"Odd","title":"t"})"); },
       "odd/manifest.json", "failed: " + unknown_field_message},
      {"a duplicate id (the first in load order wins)",
       [](const PluginFolder& f) {
         f.write("a1/manifest.json", manifest("dup"));
         f.write("a2/manifest.json", manifest("dup"));
       },
       "a2/manifest.json", "failed: Invalid plugin API version or duplicate ID"},
      {"a cycle in requires",
       [](const PluginFolder& f) {
         // Neither can go first, since p waits for q and q waits for p; the message names what the
         // examined package requires, not the package itself.
         f.write("p/manifest.json", manifest("p", R"("requires":["q"])"));
         f.write("q/manifest.json", manifest("q", R"("requires":["p"])"));
       },
       "p/manifest.json", "blocked: Missing or cyclic dependencies: q"},
      {"a library outside the folder through ..",
       [](const PluginFolder& f) {
         f.copy_fixture("minimal", "lib.so");
         f.write("fixture/manifest.json", manifest("fixture", R"("library":"../lib.so")"));
       },
       "fixture/manifest.json", "failed: library must be a shared library file name ending in .so inside the plugin directory"},
      {"a library outside the folder through a link",
       [&](const PluginFolder& f) {
         // Here the name passes as a plain .so file inside the package; only following the link
         // shows that it leads elsewhere, hence the different message.
         f.link("fixture/lib.so", fixtures / "minimal.so");
         f.write("fixture/manifest.json", manifest("fixture", R"("library":"lib.so")"));
       },
       "fixture/manifest.json", "failed: library cannot point outside the plugin directory"},
      {"a manifest of 1,048,577 bytes",
       [](const PluginFolder& f) {
         // One byte more than 1,024 times 1,024. The padding is spaces, which JSON allows after
         // the object, so the size is the only thing wrong with the manifest.
         std::string text = manifest("big");
         text.resize(1048577, ' ');
         f.write("big/manifest.json", text);
       },
       "big/manifest.json", "failed: Plugin manifest exceeds 1 MB"},
      {"a too new min_host_version",
       [](const PluginFolder& f) { f.write("new/manifest.json", manifest("new", R"("min_host_version":"0.21.1")")); },
       "new/manifest.json", "failed: Plugin requires TaVeLu 0.21.1 or newer"},
      {"a bad locale tag",
       [](const PluginFolder& f) { f.write("loc/manifest.json", manifest("loc", R"("locales":{"en":"en.json"})")); },
       "loc/manifest.json", "failed: Plugin locale paths must be relative JSON files for zh-CN, ja or ko"},
  };
  for (const Case& c : cases) {
    // A new folder for each case keeps one case's packages and ids from reaching the next.
    PluginFolder folder;
    folder.write("good/manifest.json", manifest("good"));
    c.arrange(folder);
    const PluginRegistry registry = load(folder);
    EXPECT_EQ(outcome(status_of(registry, folder, c.package)), c.outcome) << c.name;
    // One package's failure is its own.
    EXPECT_EQ(outcome(status_of(registry, folder, "good/manifest.json")), "loaded") << c.name;
    EXPECT_TRUE(registry.libraries.empty()) << c.name;
  }
  // A 129th package stops the whole load before any manifest is read.
  PluginFolder folder;
  // 128 is the limit, so 129 is the smallest count over it. The numbers run from 1000 to 1128, all
  // four digits long. The lone brace is broken JSON, yet the error is about the count.
  for (int i = 0; i < 129; ++i) folder.write(fs::path(testing::numbered("p", 1000 + i)) / "manifest.json", "{");
  auto packages = discover_plugin_packages(folder.root());
  ASSERT_FALSE(packages.ok());
  EXPECT_EQ(packages.error(), (ActionError{"plugin_limit", "At most 128 plugin packages can be loaded"}));
}


// A language file is the translations' business: one that leads out of its
// package is refused when the catalogs are read, and the plugin still loads
// with everything it contributes.
TEST(RegistryBuild, ALocaleLinkedOutOfItsPackageLeavesThePluginLoaded) {
  PluginFolder folder;
  // locales becomes a link to a directory outside the package, while the path in the manifest
  // still has the form of a relative JSON file.
  folder.link("loc/locales", "/etc");
  folder.write("loc/manifest.json",
               manifest("loc", R"("locales":{"ja":"locales/passwd.json"},
                   "actions":[{"id":"loc.read","title":"Read","operation":"state"}])"));
  const PluginRegistry registry = load(folder);
  const PluginPackageStatus& status = status_of(registry, folder, "loc/manifest.json");
  EXPECT_EQ(outcome(status), "loaded");
  EXPECT_EQ(status.contributions.at("actions"), 1u);
  EXPECT_EQ(registry.loaded, std::vector<std::string>{"loc"});
  EXPECT_TRUE(registry.actions.contains("loc.read"));
  EXPECT_TRUE(registry.diagnostics.empty());
}

std::vector<std::string> ids(const PluginRegistry& registry) { return registry.loaded; }

// b has no requirements and loads first, then a, which waited for it. c asks for x, which no
// package provides, and d asks for c, so neither becomes ready.
TEST(RegistryBuild, PluginsLoadInPackageOrderOnceTheirDependenciesHave) {
  PluginFolder folder;
  folder.write("a/manifest.json", manifest("a", R"("requires":["b"])"));
  folder.write("b/manifest.json", manifest("b"));
  folder.write("c/manifest.json", manifest("c", R"("requires":["b","x"])"));
  folder.write("d/manifest.json", manifest("d", R"("requires":["c"])"));
  const PluginRegistry registry = load(folder);
  EXPECT_EQ(ids(registry), (std::vector<std::string>{"b", "a"}));
  const auto& c = status_of(registry, folder, "c/manifest.json");
  // b did load, yet the message lists all that c requires; blocked_by narrows it to the
  // requirement still unmet.
  EXPECT_EQ(outcome(c), "blocked: Missing or cyclic dependencies: b, x");
  EXPECT_EQ(c.blocked_by, (std::vector<std::string>{"x"}));
  EXPECT_EQ(outcome(status_of(registry, folder, "d/manifest.json")), "blocked: Missing or cyclic dependencies: c");
  // The diagnostics of the packages left waiting come in package order.
  ASSERT_EQ(registry.diagnostics.size(), 2u);
  EXPECT_EQ(registry.diagnostics[0].path, folder.root() / "c/manifest.json");
  EXPECT_EQ(registry.diagnostics[1].path, folder.root() / "d/manifest.json");
}

// Two ways of turning a package off meet here: the ids given to load() and enabled:false in the
// manifest. b and e use the first, d the second and c both.
TEST(RegistryBuild, DisabledPackagesAreSetAsideUnchecked) {
  PluginFolder folder;
  folder.write("a/manifest.json", manifest("a", R"("requires":["b"])"));
  folder.write("b/manifest.json", manifest("b"));
  folder.write("c/manifest.json", manifest("c", R"("enabled":false)"));
  folder.write("d/manifest.json", manifest("d", R"("version":"1.2","enabled":false)"));
  folder.write("e/manifest.json", manifest("e", R"("version":"1.2")"));
  const PluginRegistry registry = load(folder, {"b", "c", "e"});
  // The list holds the ids from the preferences; d, off through its manifest alone, is not in it.
  EXPECT_EQ(registry.disabled, (std::vector<std::string>{"b", "c", "e"}));
  EXPECT_TRUE(registry.loaded.empty());
  const auto& b = status_of(registry, folder, "b/manifest.json");
  EXPECT_EQ(outcome(b), "disabled");
  EXPECT_EQ(b.disabled_reason, "preferences");
  // A disabled package does not satisfy a requirement, so a is blocked although b is there.
  EXPECT_EQ(outcome(status_of(registry, folder, "a/manifest.json")), "blocked: Missing or cyclic dependencies: b");
  // With both reasons present, the manifest's is the one reported.
  EXPECT_EQ(status_of(registry, folder, "c/manifest.json").disabled_reason, "manifest");
  // Broken, but disabled: never checked, so no error.
  EXPECT_EQ(outcome(status_of(registry, folder, "d/manifest.json")), "disabled");
  EXPECT_EQ(outcome(status_of(registry, folder, "e/manifest.json")), "disabled");
  EXPECT_EQ(status_of(registry, folder, "e/manifest.json").disabled_reason, "preferences");
}

// RTLD_NOLOAD makes dlopen return a handle only when the library is already in the process, so
// asking does not load it. A handle still adds a reference, and without the dlclose the check
// itself would keep the library mapped.
bool is_mapped(const fs::path& library) {
  void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle) ::dlclose(handle);
  return handle != nullptr;
}

TEST(RegistryBuild, ALoadedLibraryIsHeldAndOneWhosePluginFailsIsUnloaded) {
  PluginFolder folder;
  const fs::path library = folder.copy_fixture("descriptor_contributions", "fixture/plugin.so");
  folder.write("fixture/manifest.json",
               manifest("fixture", R"("library":"plugin.so","actions":[{"id":"fixture.own","title":"O","operation":"undo"}])"));
  {
    // Lives in a block of its own so that it is destroyed, and the library released, before the
    // second half loads the same file again.
    const PluginRegistry registry = load(folder);
    const auto& status = status_of(registry, folder, "fixture/manifest.json");
    ASSERT_EQ(outcome(status), "loaded");
    ASSERT_TRUE(registry.libraries.contains("fixture"));
    EXPECT_EQ(registry.libraries.at("fixture")->path(), fs::canonical(library).string());
    EXPECT_TRUE(is_mapped(library));
    // Counted on the final manifest: its own action, the library's action and
    // panel, and the panel's 19 window commands.
    EXPECT_EQ(status.contributions, (std::map<std::string, std::uint32_t>{
                                        {"actions", 21}, {"nodes", 0}, {"panels", 1}, {"states", 0}, {"tools", 0}}));
    EXPECT_EQ(status.capabilities, (std::vector<std::string>{"native_library"}));
    // fixture.invert is not in the manifest file; it comes from the library, and its handler is
    // recorded under the id.
    EXPECT_EQ(registry.native_actions.at("fixture.invert").handler, "invert");
    EXPECT_EQ(registry.action_owners.at("window.fixture.panel.tab_group"), "fixture");
    EXPECT_EQ(registry.manifests.at(0).actions.size(), 21u);
  }
  // Destroying the registry dropped the last hold on the library. Were it still mapped, the same
  // check further down would say nothing about the failed plugin.
  EXPECT_FALSE(is_mapped(library));

  // The same plugin failing a contribution check after its library bound.
  folder.write("fixture/manifest.json",
               manifest("fixture", R"("library":"plugin.so","actions":[{"id":"Fixture.own","title":"O","operation":"undo"}])"));
  const PluginRegistry registry = load(folder);
  const auto& status = status_of(registry, folder, "fixture/manifest.json");
  EXPECT_EQ(outcome(status), "failed: Invalid or duplicate action ID: Fixture.own");
  EXPECT_TRUE(registry.libraries.empty());
  // This registry is still alive, so the build itself must have let the library go.
  EXPECT_FALSE(is_mapped(library));
  // A failed plugin's counts are its manifest file's.
  EXPECT_EQ(status.contributions.at("actions"), 1u);
  EXPECT_TRUE(registry.actions.empty());
}

// Makes the panels member for manifest(), with count ids built from prefix. The comma goes before
// each item but the first, so a count of 1 has none and a count of 127 has 126.
std::string panels(int count, std::string_view prefix) {
  std::string list = "\"panels\":[";
  for (int i = 0; i < count; ++i) {
    if (i) list += ',';
    list += R"({"id":")";
    list += testing::numbered(prefix, i);
    list += R"(","title":"P"})";
  }
  return list + "]";
}

// a takes 127 places. b would bring the total to 129 and fails as a whole, not after its first
// panel; its places are not used up, so c still fits and makes exactly 128.
TEST(RegistryBuild, AtMost128PluginWindowsInAll) {
  PluginFolder folder;
  folder.write("a/manifest.json", manifest("a", panels(127, "a.")));
  folder.write("b/manifest.json", manifest("b", panels(2, "b.")));
  folder.write("c/manifest.json", manifest("c", panels(1, "c.")));
  const PluginRegistry registry = load(folder);
  EXPECT_EQ(ids(registry), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(outcome(status_of(registry, folder, "b/manifest.json")), "failed: At most 128 plugin windows can be registered");
  EXPECT_EQ(registry.panels.size(), 128u);
  EXPECT_EQ(registry.actions.size(), 128u * 19);
}

// The manifest breaks off after its first character, so no id or name can be read and the file's
// name stands in.
TEST(RegistryBuild, AnUnreadablePackageIsNamedByItsFile) {
  PluginFolder folder;
  folder.write("x/manifest.json", "[");
  const PluginRegistry registry = load(folder);
  ASSERT_EQ(registry.packages.size(), 1u);
  const PluginPackageStatus& status = registry.packages[0];
  EXPECT_EQ(status.name, "manifest.json");
  EXPECT_FALSE(status.id);
  EXPECT_EQ(status.description, "");
  EXPECT_FALSE(status.manifest_enabled);
  // The map is empty, whereas the loaded fixture plugin above has an entry of 0 for kinds it
  // lacks.
  EXPECT_TRUE(status.contributions.empty());
  EXPECT_TRUE(status.capabilities.empty());
  EXPECT_EQ(outcome(status), "failed: EOF while parsing a list at line 1 column 1");
  EXPECT_TRUE(registry.manifests.empty());
  ASSERT_EQ(registry.diagnostics.size(), 1u);
  EXPECT_EQ(registry.diagnostics[0].message, "EOF while parsing a list at line 1 column 1");
}

TEST(RegistryBuild, NoPackagesMakeAnEmptyRegistry) {
  const PluginRegistry registry = build_plugin_registry({}, "plugins", {});
  EXPECT_TRUE(registry.packages.empty() && registry.loaded.empty() && registry.manifests.empty() &&
              registry.diagnostics.empty() && registry.actions.empty() && registry.command_index.empty() &&
              registry.libraries.empty());
  EXPECT_EQ(registry.directory, "plugins");
}

// a builds a chain: its node is bound to the state a.s, which in turn names the action a.q. b
// fails on its panel and c is disabled, so what they declare must stay out of the lookups.
TEST(RegistryLookups, OwnersCatalogsAndDefinitionsOfLoadedPlugins) {
  PluginFolder folder;
  folder.write("a/manifest.json",
               manifest("a", R"("locales":{"ko":"l/ko.json","ja":"l/ja.json"},
                 "actions":[{"id":"a.q","title":"Q","operation":"layer_query"}],
                 "states":[{"id":"a.s","title":"S","action":"a.q","output_schema":{"type":"object"}}],
                 "tools":[{"id":"a.t","title":"T","kind":"zoom"}],
                 "panels":[{"id":"a.p","title":"P","builtin":"navigator"}],
                 "nodes":[{"id":"a.n","title":"N","binding":{"kind":"state","resource":"a.s"}}])"));
  folder.write("b/manifest.json",
               manifest("b", R"("locales":{"ja":"ja.json"},"panels":[{"id":"b.p","title":"P","builtin":"bogus"}])"));
  folder.write("c/manifest.json", manifest("c", R"("enabled":false,"locales":{"ja":"ja.json"})"));
  const PluginRegistry registry = load(folder);
  ASSERT_EQ(ids(registry), (std::vector<std::string>{"a"}));
  EXPECT_EQ(outcome(status_of(registry, folder, "b/manifest.json")), "failed: Unknown built-in panel adapter");
  EXPECT_EQ(status_of(registry, folder, "a/manifest.json").capabilities,
            (std::vector<std::string>{"locales", "compiled_ui"}));

  EXPECT_EQ(find_contribution_owner(registry, "actions", "a.q"), "a");
  EXPECT_EQ(find_contribution_owner(registry, "actions", "window.a.p.show"), "a");
  EXPECT_EQ(find_contribution_owner(registry, "states", "a.s"), "a");
  EXPECT_EQ(find_contribution_owner(registry, "tools", "a.t"), "a");
  EXPECT_EQ(find_contribution_owner(registry, "panels", "a.p"), "a");
  EXPECT_EQ(find_contribution_owner(registry, "nodes", "a.n"), "a");
  // The kind is the plural member name; the singular matches nothing.
  EXPECT_FALSE(find_contribution_owner(registry, "action", "a.q"));
  EXPECT_FALSE(find_contribution_owner(registry, "panels", "b.p"));  // its plugin failed
  EXPECT_FALSE(find_contribution_owner(registry, "tools", "none"));
  ASSERT_TRUE(find_node_type(registry, "a.n"));
  EXPECT_EQ(find_node_type(registry, "a.n")->owner, "a");
  EXPECT_TRUE(find_tool_definition(registry, "a.t"));
  EXPECT_TRUE(find_panel_definition(registry, "a.p"));
  EXPECT_FALSE(find_panel_definition(registry, "A.p"));
  EXPECT_FALSE(find_compositing_plugin(registry));
  // The manifest declares no access for a.q; the run class follows from its operation,
  // layer_query.
  EXPECT_EQ(registry.command_index.at("a.q"), ActionRunClass::read_only);

  // Only the loaded plugin's catalogs, by language tag.
  const auto files = plugin_locale_files(registry);
  // The manifests name four catalogs, but those of b and c drop out. a lists ko before ja, and the
  // result has ja first.
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].language, CatalogLanguage::ja);
  EXPECT_EQ(files[0].file, folder.root() / "a" / "l/ja.json");
  EXPECT_EQ(files[0].package_dir, folder.root() / "a");
  EXPECT_EQ(files[1].language, CatalogLanguage::ko);
  EXPECT_EQ(files[1].plugin_id, "a");
}

TEST(ActionPredicates, PixelAccessAndAtomicityByHowTheActionRuns) {
  struct Case {
    const char* name;
    ActionDefinition action;
    PixelAccess access;
    bool atomic;
  };
  // Starts from a default definition, so a row shows just the fields that matter to it and leaves
  // the others unset.
  auto with = [](auto&& change) {
    ActionDefinition action;
    change(action);
    return action;
  };
  // A read-only action has no pixel access, whatever it declares. Otherwise the declared access
  // counts, and an undeclared one is taken as geometry. For an operation, atomicity follows from
  // the operation itself: add_layer and stroke set no flag yet are atomic. A native action goes by
  // document_atomic, and a macro is not atomic even with that flag set.
  const Case cases[] = {
      {"read-only operation declaring pixels",
       with([](auto& a) { a.operation = Operation::render; a.pixel_access = PixelAccess::pixels; }), PixelAccess::none,
       false},
      {"atomic operation", with([](auto& a) { a.operation = Operation::add_layer; }), PixelAccess::geometry, true},
      {"operation neither", with([](auto& a) { a.operation = Operation::save; }), PixelAccess::geometry, false},
      {"operation declaring none",
       with([](auto& a) { a.operation = Operation::stroke; a.pixel_access = PixelAccess::none; }), PixelAccess::none, true},
      {"macro declaring nothing",
       with([](auto& a) { a.steps.push_back(Action{"x", {}, {}}); a.document_atomic = true; }), PixelAccess::geometry,
       false},
      {"read-only native", with([](auto& a) { a.native = "q"; a.read_only = true; a.pixel_access = PixelAccess::pixels; }),
       PixelAccess::none, false},
      {"atomic native", with([](auto& a) { a.native = "n"; a.document_atomic = true; }), PixelAccess::geometry, true},
      {"native declaring pixels", with([](auto& a) { a.native = "n"; a.pixel_access = PixelAccess::pixels; }),
       PixelAccess::pixels, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(effective_pixel_access(c.action), c.access) << c.name;
    EXPECT_EQ(action_is_document_atomic(c.action), c.atomic) << c.name;
  }
}

}  // namespace
}  // namespace tavelu::plugins
