// The console program's command line, run as a user runs it: the usage
// text, the final error line of each failure with exit status 1, the
// catalog listing, and the folders it starts from.

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "cli_fixture.h"
#include "common/json/indented_writer.h"
#include "common/json/json.h"

namespace tavelu::cli::testing {
namespace {

TEST_F(CliTest, UsageAnywhereLoadsNothing) {
  const std::string unused = plugins().string();
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--help"},
      // Where --help would otherwise be the action id or the script.
      {"call", "--help"},
      {"run", "--help", "--plugins", unused},
      {"actions", "--plugins", unused, "--config-dir", config().string(), "--help"},
      {"call", "layer.add", "{}", "--attach", path("s.json").string(), "--help"},
      // --help wins over what would be refused.
      {"actions", "--bogus", "extra", "--help"},
  };
  for (const auto& arguments : cases) {
    const CliRun run = cli(arguments);
    SCOPED_TRACE(::testing::PrintToString(arguments));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, expected_usage);
    EXPECT_EQ(run.err, "");
    EXPECT_FALSE(fs::exists(plugins()));
    EXPECT_FALSE(fs::exists(config()));
  }
}

// An argument the grammar does not know is refused by name before anything
// runs: no plugin is loaded, no session file read, nothing is written to
// standard output; the usage text follows on standard error.
TEST_F(CliTest, UnknownArgumentsAreRefusedBeforeAnythingRuns) {
  write_file(path("ok.jsonl"), R"({"action":"canvas.state"})" "\n");
  const std::string session = path("session.json").string();
  const std::string c = config().string();
  const std::string p = plugins().string();
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"call", "layer.add", "{}", "--atach", session}, "Unknown option --atach"},
      {{"call", "layer.add", "{}", "--attach=" + session},
       "Unknown option --attach=" + session + "; give --attach its value as the next argument"},
      {{"call", "layer.add", "{}", "-attach", session}, "Unknown option -attach"},
      {{"call", "canvas.state", "{}", "extra", "more"}, "Unexpected argument extra"},
      {{"actions", "extra"}, "Unexpected argument extra"},
      {{"mcp", "extra"}, "Unexpected argument extra"},
      {{"run", path("ok.jsonl").string(), "extra"}, "Unexpected argument extra"},
      // Once read as ARGS_JSON ("invalid number at line 1 column 2").
      {{"call", "canvas.state", "--bogus"}, "Unknown option --bogus"},
      {{"call", "canvas.state", "--config-dir=D"},
       "Unknown option --config-dir=D; give --config-dir its value as the next argument"},
      {{"--", "actions"}, "Unknown option --"},
      // An option's value is never itself an option.
      {{"call", "canvas.state", "--config-dir", "--attach", session}, "--config-dir needs a directory"},
      {{"--plugins", "--config-dir", c, "actions"}, "--plugins needs a directory"},
      {{"call", "canvas.state", "{}", "--attach", "--plugins", p}, "--attach needs a session file"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::PrintToString(test.arguments));
    const CliRun run = headless(test.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, test.message + "\n" + expected_usage);
    EXPECT_FALSE(fs::exists(plugins()));
  }
  // A negative number is ARGS_JSON, not an option.
  const CliRun negative = headless({"call", "no.such.action", "-1"});
  EXPECT_EQ(negative.status, 1);
  EXPECT_EQ(negative.err, "unknown_action: no.such.action\n");
}

// An option without its value, or an argument that is not text, is refused
// as any unknown argument: nothing runs (the trailing --attach made a
// headless run that wrote x.png from a blank document and reported
// success), and the refusal echoes no raw bytes. The arguments go exactly
// as given.
TEST_F(CliTest, MissingValuesAndNonTextArgumentsAreRefusedBeforeAnythingRuns) {
  const std::string p = plugins().string();
  const std::string c = config().string();
  const std::string not_text = "Command-line arguments must be UTF-8";
  // A script that would run if its name were taken as it is.
  write_file(path("\xff.jsonl"), R"({"action":"canvas.state"})" "\n");
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"call", "canvas.export", R"({"path":"x.png"})", "--attach"}, "--attach needs a session file"},
      {{"--attach"}, "--attach needs a session file"},
      {{"call", "layer.add", "--plugins", p, "--config-dir", c, "--attach"}, "--attach needs a session file"},
      {{"call", "canvas.export", R"({"path":"x.png"})", "--plugins", p, "--config-dir"},
       "--config-dir needs a directory"},
      {{"actions", "--config-dir", c, "--plugins"}, "--plugins needs a directory"},
      // Given twice, the first counts; the second still needs its value.
      {{"actions", "--plugins", p, "--config-dir", c, "--plugins"}, "--plugins needs a directory"},
      // An empty value names no file or folder.
      {{"actions", "--plugins", "", "--config-dir", c}, "--plugins needs a directory"},
      {{"actions", "--plugins", p, "--config-dir", ""}, "--config-dir needs a directory"},
      {{"call", "canvas.state", "{}", "--attach", ""}, "--attach needs a session file"},
      {{"run", "\xff.jsonl", "--plugins", p, "--config-dir", c}, not_text},
      {{"actions", "--plugins", p, "--config-dir", "cfg\xfe"}, not_text},
      {{"call", "canvas.state", "{\"a\":\"\xc3\"}", "--plugins", p, "--config-dir", c}, not_text},
      // Not "Unknown option" or "Unexpected argument" with the bytes echoed.
      {{"call", "canvas.state", "{}", "--\xff", "--plugins", p}, not_text},
      {{"actions", "extra\xfe", "--plugins", p}, not_text},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::PrintToString(test.arguments));
    const CliRun run = cli(test.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, test.message + "\n" + expected_usage);
    EXPECT_FALSE(fs::exists(plugins()));
    EXPECT_FALSE(fs::exists(config()));
    EXPECT_FALSE(fs::exists(path("x.png")));
    EXPECT_FALSE(fs::exists(path("cfg\xfe")));
  }
  // A name that is UTF-8 goes through as it is.
  write_file(path("\xc3\xa9.jsonl"), R"({"action":"canvas.state"})" "\n");
  const CliRun named = headless({"run", path("\xc3\xa9.jsonl").string()});
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(named.err, "");
}

// Each of these fails only after the settings were read and the plugins
// loaded: the plugin folder has been filled by then.
TEST_F(CliTest, HeadlessFailuresEndWithOneErrorLine) {
  const std::string missing = path("missing.jsonl").string();
  struct Case {
    std::vector<std::string> arguments;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"frobnicate"}, "Unknown command. Use --help\n"},
      {{"run", missing}, "No such file or directory (os error 2)\n"},
      {{"run", plugins().string()}, "Is a directory (os error 21)\n"},
      {{"call", "layer.add", "{\"a\":"}, "EOF while parsing a value at line 1 column 5\n"},
      {{"call", "layer.add", "{\n  \"a\": tru\n}"}, "expected ident at line 3 column 0\n"},
      {{"call", "no.such.action", "{}"}, "unknown_action: no.such.action\n"},
      {{"call", "no.such.action", "[1, 2]"}, "unknown_action: no.such.action\n"},
      // A repeated key is refused as the pointer's reader refuses it, not
      // read as its last value.
      {{"call", "canvas.pointer", R"({"phase":"move","x":40000,"x":1,"y":2})"},
       "duplicate field `x` at line 1 column 29\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const CliRun run = headless(c.arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    EXPECT_TRUE(fs::exists(plugins() / "core" / "manifest.json"));
  }
}

TEST_F(CliTest, PluginReportsComeBeforeTheCommand) {
  write_file(plugins() / "extra" / "manifest.json",
             R"({"api_version":1,"id":"extra","name":"Extra","min_host_version":"99.0.0"})");
  const CliRun run = headless({"frobnicate"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "plugin extra: Plugin requires TaVeLu 99.0.0 or newer\nUnknown command. Use --help\n");
}

// The one error line names the file and then says what is wrong with it.
TEST_F(CliTest, SettingsThatCannotBeReadEndTheProgram) {
  const std::string named = "Cannot use settings file " + (config() / "settings.json").string() + ": ";
  const std::pair<std::string, std::string> cases[] = {
      {"{", "EOF while parsing an object at line 1 column 1"},
      {"[]", "settings.json must contain a root object"},
      {R"({"version":2})", "Unsupported settings.json version"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    write_file(config() / "settings.json", text);
    const CliRun run = headless({"actions"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, named + message + "\n");
    // The plugins are never reached.
    EXPECT_FALSE(fs::exists(plugins()));
  }
}

// Options with their values may come before the command too; from the
// command on, arguments keep their places.
TEST_F(CliTest, OptionsMayComeBeforeTheCommand) {
  write_file(path("script.jsonl"), R"({"action":"layer.add"})" "\n" R"({"action":"canvas.state"})" "\n");
  const CliRun after = headless({"run", path("script.jsonl").string()});
  ASSERT_EQ(after.status, 0) << after.err;
  const CliRun before = headless_options_first({"run", path("script.jsonl").string()});
  EXPECT_EQ(before.status, 0) << before.err;
  EXPECT_EQ(before.out, after.out);
  EXPECT_EQ(before.err, "");

  const CliRun call = headless_options_first({"call", "layer.add"});
  EXPECT_EQ(call.status, 0) << call.err;
  EXPECT_EQ(call.out, headless({"call", "layer.add", "{}"}).out);
  const CliRun listed = headless_options_first({"actions"});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out, headless({"actions"}).out);

  struct Case {
    std::vector<std::string> arguments;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"run"}, "Missing JSONL script\n"},
      {{"call"}, "Missing action ID\n"},
      {{"frobnicate"}, "Unknown command. Use --help\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const CliRun run = headless_options_first(c.arguments);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, c.err.empty() ? 0 : 1);
  }
  write_file(config() / "settings.json", "[]");
  EXPECT_EQ(headless_options_first({"actions"}).err,
            "Cannot use settings file " + (config() / "settings.json").string() +
                ": settings.json must contain a root object\n");
}

// Options and their values are never the command or its arguments, wherever
// they stand; each form answers as the plain one with the options last.
TEST_F(CliTest, OptionsAreNeverPositional) {
  write_file(path("script.jsonl"), R"({"action":"layer.add"})" "\n");
  const std::string script = path("script.jsonl").string();
  const std::string p = plugins().string();
  const std::string c = config().string();
  const CliRun added = headless({"call", "layer.add", "{}"});
  ASSERT_EQ(added.status, 0) << added.err;
  const CliRun ran = headless({"run", script});
  ASSERT_EQ(ran.status, 0) << ran.err;
  struct Case {
    std::vector<std::string> arguments;
    std::string out;
    std::string err;
  };
  const std::vector<Case> cases = {
      // The form the usage text shows, its arguments left out.
      {{"call", "layer.add", "--config-dir", c, "--plugins", p}, added.out, ""},
      {{"call", "layer.add", "{}", "--config-dir", c, "--plugins", p}, added.out, ""},
      {{"--config-dir", c, "--plugins", p, "call", "layer.add"}, added.out, ""},
      {{"--config-dir", c, "call", "layer.add", "--plugins", p, "{}"}, added.out, ""},
      {{"call", "--plugins", p, "layer.add", "--config-dir", c, "{}"}, added.out, ""},
      {{"run", "--plugins", p, script, "--config-dir", c}, ran.out, ""},
      {{"run", "--plugins", p, "--config-dir", c}, "", "Missing JSONL script\n"},
      {{"call", "--plugins", p, "--config-dir", c}, "", "Missing action ID\n"},
      {{"call", "layer.add", "--plugins", p, "{\"a\":", "--config-dir", c}, "",
       "EOF while parsing a value at line 1 column 5\n"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::PrintToString(test.arguments));
    const CliRun run = cli(test.arguments);
    EXPECT_EQ(run.status, test.err.empty() ? 0 : 1);
    EXPECT_EQ(run.out, test.out);
    EXPECT_EQ(run.err, test.err);
  }
}

TEST_F(CliTest, ActionsListTheCatalogPretty) {
  const CliRun run = headless({"actions"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  auto listing = json::parse(run.out);
  ASSERT_TRUE(listing.ok());
  ASSERT_TRUE(listing->is_array());
  ASSERT_FALSE(listing->empty());

  // Indented two spaces a level, keys in byte order (the tree sorts them),
  // one line feed at the end.
  std::string pretty;
  ASSERT_TRUE(json::write_indented(listing.value(), pretty).ok());
  EXPECT_EQ(run.out, pretty + "\n");
  EXPECT_NE(run.out.find("\n  {\n    \"id\": "), std::string::npos);

  std::vector<std::string> ids;
  for (const json::Value& entry : listing.value()) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : entry.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "inputSchema", "outputSchema", "owner", "readOnly", "title"}));
    ids.push_back(entry["id"].get<std::string>());
  }
  EXPECT_TRUE(std::adjacent_find(ids.begin(), ids.end(), std::greater_equal<>()) == ids.end());

  // One entry against the built-in manifest that declares it.
  auto core = json::parse(read_file(fs::path(TAVELU_SOURCE_DIR) / "src/plugins/packages/builtin/core/manifest.json"));
  ASSERT_TRUE(core.ok());
  const auto declared = std::find_if(core.value()["actions"].begin(), core.value()["actions"].end(),
                                     [](const json::Value& action) { return action["id"] == "canvas.state"; });
  ASSERT_NE(declared, core.value()["actions"].end());
  const auto listed = std::find(ids.begin(), ids.end(), "canvas.state");
  ASSERT_NE(listed, ids.end());
  const json::Value& entry = listing.value()[static_cast<std::size_t>(listed - ids.begin())];
  EXPECT_EQ(entry["title"], (*declared)["title"]);
  EXPECT_EQ(entry["outputSchema"], (*declared)["output_schema"]);
  EXPECT_EQ(entry["owner"], "core");
  EXPECT_EQ(entry["readOnly"], true);
}

// The settings reach the session before the command runs: the painting
// section over the brush (size and colours kept), the selection and
// movement defaults. Floats are 32-bit values widened (Python's struct).
TEST_F(CliTest, SettingsShapeTheSession) {
  struct Case {
    std::string name;
    std::string settings;  // empty: no file
    double stabilizer;
    json::Value movement;
    std::uint64_t tolerance;
  };
  const json::Value default_movement{{"large_step", 10}, {"step", 1}, {"target", "auto"}};
  const std::vector<Case> cases = {
      {"no file", "", 0.3499999940395355, default_movement, 32},
      {"no painting section", R"({"version":1,"ui":{}})", 0.3499999940395355, default_movement, 32},
      {"painting", R"({"version":1,"painting":{"stabilizer":0.1}})", 0.10000000149011612, default_movement, 32},
      {"movement and selection",
       R"({"version":1,"movement":{"target":"layer","step":3,"large_step":30},"selection":{"tolerance":5}})",
       0.3499999940395355, json::Value{{"large_step", 30}, {"step", 3}, {"target", "layer"}}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(config());
    if (!c.settings.empty()) write_file(config() / "settings.json", c.settings);
    const CliRun run = headless({"call", "canvas.state", "{}"});
    ASSERT_EQ(run.status, 0) << run.err;
    auto state = json::parse(run.out);
    ASSERT_TRUE(state.ok());
    const json::Value& result = state.value()["result"];
    EXPECT_EQ(result["parameters"]["stabilizer"], c.stabilizer);
    EXPECT_EQ(result["parameters"]["radius"], 6.0);
    EXPECT_EQ(result["parameters"]["color"], "#333743");
    EXPECT_EQ(result["selected_tool"], "brush");
    EXPECT_EQ(result["width"], 1200);
    EXPECT_EQ(result["height"], 900);
    EXPECT_EQ(result["movement_defaults"], c.movement);
    EXPECT_EQ(result["selection_defaults"]["tolerance"], c.tolerance);
  }
}

// The session starts on the tool "brush", else on the tool whose id sorts
// first, else on the stand-in brush; a tool's parameters lie over the
// default brush.
TEST_F(CliTest, TheStartingTool) {
  struct Case {
    std::string name;
    std::string tools;  // empty: no plugin with tools
    std::string tool;
    std::string kind;
    double radius;
  };
  const std::vector<Case> cases = {
      {"brush among others",
       R"([{"id":"alpha","title":"A","kind":"eraser"},{"id":"brush","title":"B","kind":"brush","parameters":{"radius":9}}])",
       "brush", "brush", 9.0},
      {"no brush",
       R"([{"id":"zeta","title":"Z","kind":"brush"},{"id":"smudge","title":"S","kind":"eraser","parameters":{"radius":20}}])",
       "smudge", "eraser", 20.0},
      {"no tools at all", "", "brush", "brush", 6.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(plugins());
    write_file(plugins() / "core" / "manifest.json",
               read_file(fs::path(TAVELU_SOURCE_DIR) / "src/plugins/packages/builtin/core/manifest.json"));
    if (!c.tools.empty())
      write_file(plugins() / "tools" / "manifest.json",
                 R"({"api_version":1,"id":"tools","name":"Tools","tools":)" + c.tools + "}");
    const CliRun run = headless({"call", "canvas.state", "{}"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    auto state = json::parse(run.out);
    ASSERT_TRUE(state.ok());
    EXPECT_EQ(state.value()["result"]["selected_tool"], c.tool);
    EXPECT_EQ(state.value()["result"]["tool_kind"], c.kind);
    EXPECT_EQ(state.value()["result"]["parameters"]["radius"], c.radius);
  }
}

// Without options the plugins are the folder "plugins" beside the program,
// whose libraries load (no plugin reports), and the settings are the user's.
TEST_F(CliTest, DefaultsStartFromTheProgramsFolder) {
  const fs::path program = install();
  struct Case {
    std::vector<std::string> arguments;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"call"}, "Missing action ID\n"},
      {{"run"}, "Missing JSONL script\n"},
      // An option and its value are no script.
      {{"run", "--plugins", "elsewhere"}, "Missing JSONL script\n"},
      // Without a third argument the action's arguments are {}.
      {{"call", "no.such.action"}, "unknown_action: no.such.action\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const CliRun run = run_program(program, c.arguments, config_home(), program.parent_path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
  }
  EXPECT_TRUE(fs::exists(program.parent_path() / "elsewhere" / "core" / "manifest.json"));

  const CliRun listed = run_program(program, {"actions"}, config_home());
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.err, "");
  EXPECT_NE(listed.out.find("\"id\": \"canvas.stroke\""), std::string::npos);
  // Nothing is written back.
  EXPECT_FALSE(fs::exists(config_home() / "TaVeLu" / "settings.json"));
}

// Programs started together on one new plugin folder, each with its own
// settings, all start with every built-in plugin, and the folder ends whole:
// each package's manifest as the program carries it, the program's
// libraries, nothing half-written or left over beside it.
TEST_F(CliTest, ProgramsStartedTogetherOnANewPluginFolderAllGetEveryPlugin) {
  const fs::path folder = path("new") / "plugins";
  const fs::path builtin = fs::path(TAVELU_SOURCE_DIR) / "src/plugins/packages/builtin";
  std::vector<std::string> packages;
  for (const auto& entry : fs::directory_iterator(builtin))
    if (fs::exists(entry.path() / "manifest.json")) packages.push_back(entry.path().filename().string());
  std::sort(packages.begin(), packages.end());
  ASSERT_GE(packages.size(), 13u);

  constexpr int programs = 8;
  std::vector<Child> children;
  for (int i = 0; i < programs; ++i)
    children.push_back(start_child(cli_program,
                                   {"call", "plugins.list", "{}", "--plugins", folder.string(), "--config-dir",
                                    path("config" + std::to_string(i)).string()},
                                   config_home(), path("")));
  for (Child& child : children) {
    const CliRun run = finish_child(child);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    auto report = json::parse(run.out);
    ASSERT_TRUE(report.ok()) << run.out;
    const json::Value& result = report.value()["result"];
    std::vector<std::string> loaded = result["loaded"].get<std::vector<std::string>>();
    std::sort(loaded.begin(), loaded.end());
    EXPECT_EQ(loaded, packages);
    EXPECT_EQ(result["diagnostics"], json::Value::array());
  }

  const fs::path program_plugins = cli_program.parent_path() / "plugins";
  std::size_t libraries = 0;
  for (const std::string& package : packages) {
    SCOPED_TRACE(package);
    EXPECT_EQ(read_file(folder / package / "manifest.json"), read_file(builtin / package / "manifest.json"));
    if (!fs::is_directory(program_plugins / package)) continue;
    for (const auto& entry : fs::directory_iterator(program_plugins / package)) {
      EXPECT_EQ(read_file(folder / package / entry.path().filename()), read_file(entry.path()));
      ++libraries;
    }
  }
  std::vector<fs::path> beside;
  for (const auto& entry : fs::directory_iterator(folder.parent_path())) beside.push_back(entry.path().filename());
  EXPECT_EQ(beside, std::vector<fs::path>{"plugins"});
  // A folder and a manifest per package, and the libraries: no temporary file left.
  const auto entries = std::distance(fs::recursive_directory_iterator(folder), fs::recursive_directory_iterator());
  EXPECT_EQ(static_cast<std::size_t>(entries), 2 * packages.size() + libraries);
}

// The folder beside the program holds libraries but no package, so the
// built-in registry serves: the settings' disabled plugins still apply.
TEST_F(CliTest, DisabledPluginsApplyWithTheDefaultFolder) {
  const fs::path program = install();
  write_file(config_home() / "TaVeLu" / "settings.json", R"({"plugins":{"disabled":["painting"]}})");
  const CliRun listed = run_program(program, {"actions"}, config_home());
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.out.find("\"id\": \"canvas.stroke\""), std::string::npos);
  EXPECT_NE(listed.out.find("\"id\": \"layer.add\""), std::string::npos);
}

}  // namespace
}  // namespace tavelu::cli::testing
