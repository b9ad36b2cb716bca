/*
 * Checks the JSON report of a plugin registry built in three ways: by a full start with the
 * built-in libraries, from packages placed in a folder for one test, and by hand in memory. The
 * first two go through the loading code before plugins_report_json; the last needs no files. The
 * large report is checked by key sets, counts and chosen entries, the small ones mostly as exact
 * text, so a new key in the report means changing both the sets and the literals.
 */
#include "plugins/registry/plugin_report.h"

#include <gtest/gtest.h>

#include <set>

#include "plugins/packages/builtin_manifests.h"
#include "plugins/packages/plugin_folder.h"
#include "plugins/packages/startup_load.h"

namespace tavelu::plugins {
namespace {

namespace fs = std::filesystem;
using testing::PluginFolder;
using json::Value;

// Collecting into a set makes the comparison independent of key order, while a missing or an extra
// key still fails it.
std::set<std::string> keys(const Value& object) {
  std::set<std::string> out;
  for (const auto& [key, value] : object.items()) out.insert(key);
  return out;
}

// Comparing serialized text checks the types along with the values, so null, 0 and false stay
// distinct. The literals in this file list their keys alphabetically, and a new key has to be put
// in at its sorted place.
std::string text(const Value& value) { return json::to_text(value).value(); }

// A fresh start with the built-in libraries in place.
PluginRegistry fresh_start(const PluginFolder& folder) {
  // The program's own plugins lie outside the folder's root, apart from the directory the registry
  // is loaded into. The target paths come from the same helpers for creating and copying, so the
  // two steps cannot disagree about the layout.
  const fs::path program = folder.outside() / "program" / "plugins";
  fs::create_directories(builtin_painting_library(program).parent_path());
  fs::create_directories(builtin_compositing_library(program).parent_path());
  fs::create_directories(builtin_native_paint_library(program).parent_path());
  // copy_file neither creates parent directories nor overwrites by default: the directories above
  // must exist first, and each call of this function needs a folder it has not filled before.
  fs::copy_file(TAVELU_PAINTING_MODULE, builtin_painting_library(program));
  fs::copy_file(TAVELU_COMPOSITING_MODULE, builtin_compositing_library(program));
  fs::copy_file(TAVELU_NATIVE_PAINT_MODULE, builtin_native_paint_library(program));
  StartupOptions options;
  options.program_plugins = program;
  auto loaded = load_plugin_registry(folder.root() / "fresh", {}, options);
  // ASSERT_TRUE would not compile here, since it returns without a value. A failed load is
  // recorded instead, and the caller goes on with an empty registry, whose report then fails the
  // counts.
  EXPECT_TRUE(loaded.ok());
  return loaded.ok() ? std::move(loaded).value() : PluginRegistry{};
}

TEST(PluginReport, AFreshStartReportsTheSameBytesTwiceWithTheReportKeys) {
  PluginFolder folder;
  const PluginRegistry registry = fresh_start(folder);
  const Value report = plugins_report_json(registry);
  EXPECT_EQ(text(report), text(plugins_report_json(registry)));

  EXPECT_EQ(keys(report), (std::set<std::string>{"directory", "loaded", "disabled", "packages", "contribution_owners",
                                                  "lifecycle", "native", "diagnostics", "tools", "actions", "states",
                                                  "nodes", "panels"}));
  // The counts of packages and native entries are asserted rather than expected, so a start that
  // loaded too little ends the test before entries are read by index.
  ASSERT_EQ(report["packages"].size(), 15u);
  for (const Value& package : report["packages"])
    EXPECT_EQ(keys(package), (std::set<std::string>{"id", "name", "version", "description", "author",
                                                     "min_host_version", "locales", "manifest", "manifest_enabled",
                                                     "status", "disabled_reason", "requires", "blocked_by",
                                                     "capabilities", "contributions", "error"}));
  EXPECT_EQ(keys(report["contribution_owners"]), (std::set<std::string>{"actions", "tools", "states", "nodes", "panels"}));
  EXPECT_EQ(text(report["lifecycle"]),
            R"({"contributions":"restart_required","locales":"hot_reload","native_library":"restart_required"})");
  ASSERT_EQ(report["native"].size(), 3u);
  for (const Value& native : report["native"]) {
    EXPECT_EQ(keys(native), (std::set<std::string>{"id", "library", "abi_version", "filters", "analysis", "samplers",
                                                    "tool_options"}));
    // These counts match the flag names spelled out in the table of the next test: a flag added to
    // a group changes the number here and every literal for that group there.
    EXPECT_EQ(keys(native["filters"]).size(), 7u);
    EXPECT_EQ(keys(native["analysis"]).size(), 4u);
    EXPECT_EQ(keys(native["samplers"]).size(), 3u);
    EXPECT_EQ(keys(native["tool_options"]).size(), 9u);
  }
  EXPECT_EQ(report["native"][0]["id"], "compositing");
  EXPECT_EQ(report["native"][1]["id"], "native_paint");
  // The path is that of the copy under "fresh", not of the source in the program folder. It is
  // made canonical because the folder may be reached through a symbolic link, and the plain path
  // would then differ from the reported one.
  EXPECT_EQ(report["native"][2]["library"], fs::canonical(folder.root() / "fresh" / "painting" /
                                                          fs::path(TAVELU_PAINTING_MODULE).filename()).string());
  EXPECT_EQ(report["tools"].size(), 12u);
  for (const Value& tool : report["tools"])
    EXPECT_EQ(keys(tool), (std::set<std::string>{"id", "title", "kind", "preset", "icon", "native", "parameters"}));
  // The native paint library adds 16 actions and one panel.
  EXPECT_EQ(report["actions"].size(), 244u + 16 + 10 * 19);
  // These keys are present in every action, with null or false where nothing was declared.
  // pixel_access is the exception: it is left out when undeclared, so it joins the expected set
  // only for the actions that carry it.
  const std::set<std::string> action_keys = {"id", "title", "operation", "native", "steps", "input_schema",
                                             "read_only", "document_atomic", "requires_idle", "output_schema"};
  for (const Value& action : report["actions"]) {
    std::set<std::string> expected = action_keys;
    if (action.contains("pixel_access")) expected.insert("pixel_access");
    EXPECT_EQ(keys(action), expected) << action["id"];
  }
  for (const Value& state : report["states"])
    EXPECT_EQ(keys(state), (std::set<std::string>{"id", "title", "action", "args", "output_schema"}));
  for (const Value& node : report["nodes"])
    EXPECT_EQ(keys(node), (std::set<std::string>{"id", "title", "category", "binding", "defaults", "parameters_schema"}));
  EXPECT_EQ(report["panels"].size(), 10u);
  // Owners are keyed by contribution id, so an action left without an owner would make the two
  // sizes differ.
  EXPECT_EQ(report["contribution_owners"]["actions"].size(), report["actions"].size());
  EXPECT_EQ(report["contribution_owners"]["panels"]["compositing.nodes"], "compositing");
  EXPECT_EQ(report["contribution_owners"]["nodes"]["compositing.layer"], "compositing");
  // Declared access shows as declared, or not at all.
  std::map<std::string, Value> actions;
  // The report lists actions as an array; indexing them by id keeps the checks below independent
  // of their position.
  for (const Value& action : report["actions"]) actions[action["id"].get<std::string>()] = action;
  EXPECT_EQ(actions["canvas.stroke"]["pixel_access"], "pixels");
  EXPECT_EQ(actions["view.mirror_vertical"]["pixel_access"], "none");
  EXPECT_FALSE(actions["layer.add"].contains("pixel_access"));
  // An action made of steps has no operation of its own and reports null for it. Its step has no
  // expected_revision key, because none was set; the last test shows a step that has one.
  EXPECT_EQ(actions["layer.add_below"]["operation"], nullptr);
  EXPECT_EQ(text(actions["layer.add_below"]["steps"]), R"([{"action":"layer.add","args":{"below_active":true}}])");
}

// The flags of one library's tables, for fixture libraries whose tables are known.
TEST(PluginReport, NativeFlagsFollowTheBoundTables) {
  struct Case {
    const char* fixture;
    const char* filters;
    const char* analysis;
    const char* samplers;
    const char* tool_options;
  };
  // The first two fixtures fill complementary groups, so a flag read from the wrong table shows up
  // in one of them. "short_tails" fills its tables in part: histogram is true while the other
  // three analysis flags are false. An entry that is not there is reported as false, not left out.
  const Case cases[] = {
      {"compositing_full",
       R"({"curves_prepare":true,"curves_render":true,"hsl_plan":true,"levels_channels":true,"levels_prepare":true,"levels_render":true,"quantization_plan":true})",
       R"({"histogram":true,"histogram_hsl":true,"histogram_plan":true,"histogram_quantization":true})",
       R"({"liquify":false,"raw_a8_affine":false,"raw_a8_bounds":false})",
       R"({"dynamics":false,"flow":false,"pattern":false,"pressure_curve":false,"stroke_opacity":false,"stroke_preview":false,"symmetry":false,"tip_geometry":false,"tip_sources":false})"},
      {"painting_full",
       R"({"curves_prepare":false,"curves_render":false,"hsl_plan":false,"levels_channels":false,"levels_prepare":false,"levels_render":false,"quantization_plan":false})",
       R"({"histogram":false,"histogram_hsl":false,"histogram_plan":false,"histogram_quantization":false})",
       R"({"liquify":true,"raw_a8_affine":true,"raw_a8_bounds":true})",
       R"({"dynamics":true,"flow":true,"pattern":true,"pressure_curve":true,"stroke_opacity":true,"stroke_preview":true,"symmetry":true,"tip_geometry":true,"tip_sources":true})"},
      {"short_tails",
       R"({"curves_prepare":true,"curves_render":false,"hsl_plan":false,"levels_channels":false,"levels_prepare":true,"levels_render":true,"quantization_plan":false})",
       R"({"histogram":true,"histogram_hsl":false,"histogram_plan":false,"histogram_quantization":false})",
       R"({"liquify":false,"raw_a8_affine":true,"raw_a8_bounds":false})",
       R"({"dynamics":false,"flow":false,"pattern":false,"pressure_curve":false,"stroke_opacity":false,"stroke_preview":false,"symmetry":false,"tip_geometry":false,"tip_sources":false})"},
  };
  for (const Case& c : cases) {
    // A new folder for each case keeps the registry at exactly one package, which the size check
    // and at(0) below rely on.
    PluginFolder folder;
    // Whichever fixture is copied, it gets the one file name that the manifest gives as its
    // library.
    folder.copy_fixture(c.fixture, "fixture/plugin.so");
    folder.write("fixture/manifest.json", R"({"api_version":1,"id":"fixture","name":"F","library":"plugin.so"})");
    auto packages = discover_plugin_packages(folder.root());
    ASSERT_TRUE(packages.ok());
    const PluginRegistry registry = build_plugin_registry(std::move(packages).value(), folder.root(), {});
    // The streamed message is evaluated only when the assertion fails, so diagnostics.at(0) is not
    // reached in a run that loaded the plugin and has no diagnostics.
    ASSERT_EQ(registry.loaded.size(), 1u) << c.fixture << ": " << registry.diagnostics.at(0).message;
    // The entry is copied out, since the report it comes from is a temporary that ends with this
    // statement.
    const Value native = plugins_report_json(registry)["native"].at(0);
    EXPECT_EQ(native["abi_version"], 1);
    EXPECT_EQ(text(native["filters"]), c.filters) << c.fixture;
    EXPECT_EQ(text(native["analysis"]), c.analysis) << c.fixture;
    EXPECT_EQ(text(native["samplers"]), c.samplers) << c.fixture;
    EXPECT_EQ(text(native["tool_options"]), c.tool_options) << c.fixture;
  }
}

TEST(PluginReport, PackagesShowWhatTheBuildStored) {
  PluginFolder folder;
  // Each folder leads to a different outcome: failed, disabled by its manifest, disabled by
  // preference, blocked, and loaded. Discovery as a whole still succeeds although one manifest
  // cannot be parsed.
  folder.write("broken/manifest.json", "{");
  folder.write("off/manifest.json", R"({"api_version":1,"id":"off","name":"Off","enabled":false})");
  folder.write("pref/manifest.json", R"({"api_version":1,"id":"pref","name":"Pref"})");
  folder.write("needs/manifest.json", R"({"api_version":1,"id":"needs","name":"Needs","requires":["pref","gone"]})");
  folder.write("plain/manifest.json", R"({"api_version":1,"id":"plain","name":"Plain","description":"d"})");
  auto packages = discover_plugin_packages(folder.root());
  ASSERT_TRUE(packages.ok());
  const Value report = plugins_report_json(build_plugin_registry(std::move(packages).value(), folder.root(),
                                                                 {"pref", "off"}));
  // Packages are looked up by the name of their folder, because the broken one has a null id.
  std::map<std::string, Value> by_path;
  for (const Value& package : report["packages"])
    by_path[fs::path(package["manifest"].get<std::string>()).parent_path().filename().string()] = package;
  // With no manifest to draw on, the file name stands in as the name and contributions is an empty
  // object, whereas the loaded package below lists five zero counts.
  EXPECT_EQ(text(by_path["broken"]),
            R"({"author":null,"blocked_by":[],"capabilities":[],"contributions":{},"description":"",)"
            R"("disabled_reason":null,"error":"EOF while parsing an object at line 1 column 1","id":null,)"
            R"("locales":{},"manifest":")" + (folder.root() / "broken/manifest.json").string() +
                R"(","manifest_enabled":false,"min_host_version":null,"name":"manifest.json","requires":[],)"
                R"("status":"failed","version":null})");
  EXPECT_EQ(by_path["off"]["status"], "disabled");
  // "off" is disabled in its manifest and also named in the preferences; the manifest is the
  // reason reported.
  EXPECT_EQ(by_path["off"]["disabled_reason"], "manifest");
  EXPECT_EQ(by_path["pref"]["disabled_reason"], "preferences");
  EXPECT_EQ(by_path["needs"]["status"], "blocked");
  // Both kinds of unmet requirement are listed, in the order of "requires": "pref" exists but is
  // disabled, "gone" does not exist.
  EXPECT_EQ(text(by_path["needs"]["blocked_by"]), R"(["pref","gone"])");
  EXPECT_EQ(by_path["needs"]["error"], "Missing or cyclic dependencies: pref, gone");
  EXPECT_EQ(text(by_path["plain"]["contributions"]), R"({"actions":0,"nodes":0,"panels":0,"states":0,"tools":0})");
  EXPECT_EQ(text(by_path["plain"]["capabilities"]), "[]");
  EXPECT_EQ(by_path["plain"]["status"], "loaded");
  EXPECT_EQ(text(report["diagnostics"][0]), R"({"error":"EOF while parsing an object at line 1 column 1","path":")" +
                                                (folder.root() / "broken/manifest.json").string() + R"("})");
}

TEST(PluginReport, AnEmptyRegistryAndDefinitionsAsRegistered) {
  PluginRegistry registry;
  // Even an empty registry reports every top-level key, with empty lists and objects, so a reader
  // need not test for their presence.
  EXPECT_EQ(text(plugins_report_json(registry)),
            R"({"actions":[],"contribution_owners":{"actions":{},"nodes":{},"panels":{},"states":{},"tools":{}},)"
            R"("diagnostics":[],"directory":"","disabled":[],"lifecycle":{"contributions":"restart_required",)"
            R"("locales":"hot_reload","native_library":"restart_required"},"loaded":[],"native":[],"nodes":[],)"
            R"("packages":[],"panels":[],"states":[],"tools":[]})");
  // The two tools differ in each field that can be confused with its absence: native index 0 must
  // appear as 0 and not as null, and null parameters must stay apart from an empty object.
  ToolDefinition tool{"t", "T", ToolKind::zoom, false, std::nullopt, 0, json::Value(nullptr)};
  registry.tools["t"] = tool;
  ToolDefinition plain{"u", "U", ToolKind::hand, true, "icon", std::nullopt, json::Value::object()};
  registry.tools["u"] = plain;
  ActionDefinition action;
  action.id = "a";
  action.title = "A";
  // The third member is the expected revision; being set, it appears in the step as 3.
  action.steps.push_back(Action{"b", json::Value::object(), 3});
  registry.actions["a"] = action;
  const Value report = plugins_report_json(registry);
  EXPECT_EQ(text(report["tools"]),
            R"([{"icon":null,"id":"t","kind":"zoom","native":0,"parameters":null,"preset":false,"title":"T"},)"
            R"({"icon":"icon","id":"u","kind":"hand","native":null,"parameters":{},"preset":true,"title":"U"}])");
  EXPECT_EQ(text(report["actions"]),
            R"([{"document_atomic":false,"id":"a","input_schema":null,"native":null,"operation":null,)"
            R"("output_schema":null,"read_only":false,"requires_idle":false,)"
            R"("steps":[{"action":"b","args":{},"expected_revision":3}],"title":"A"}])");
  // Nobody owns these: no loaded manifest declares them.
  EXPECT_EQ(text(report["contribution_owners"]["tools"]), "{}");
}

}  // namespace
}  // namespace tavelu::plugins
