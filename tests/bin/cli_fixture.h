#pragma once
// A folder per test with a plugin folder, a configuration folder and a
// user configuration base, and the console program run over them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_process.h"

namespace tavelu::cli::testing {

inline const fs::path cli_program = TAVELU_CLI;

// The usage text, written out here on its own: every command with every
// option it takes.
inline const std::string expected_usage =
    "TaVeLu CLI\n"
    "  actions [--plugins DIR] [--config-dir DIR] [--attach SESSION.json]\n"
    "  run FILE.jsonl [--plugins DIR] [--config-dir DIR]\n"
    "  mcp [--plugins DIR] [--config-dir DIR] [--attach SESSION.json]\n"
    "  call ACTION [ARGS_JSON] [--plugins DIR] [--config-dir DIR] [--attach SESSION.json]\n"
    "Options also go before the command. --config-dir is the folder of settings.json;\n"
    "--plugins and --config-dir apply without --attach. --help prints this text.\n"
    "Without --attach the runtime is completely headless.\n";

class CliTest : public ::testing::Test {
 protected:
  fs::path plugins() const { return folder_.root() / "plugins"; }
  fs::path config() const { return folder_.root() / "config"; }
  fs::path config_home() const { return folder_.root() / "xdg"; }
  fs::path path(const std::string& name) const { return folder_.root() / name; }

  // The program with exactly these arguments, in the test's folder.
  CliRun cli(std::vector<std::string> arguments) const {
    return run_program(cli_program, std::move(arguments), config_home(), folder_.root());
  }
  // The arguments, then the test's plugin and configuration folders.
  CliRun headless(std::vector<std::string> arguments) const {
    arguments.insert(arguments.end(), {"--plugins", plugins().string(), "--config-dir", config().string()});
    return cli(std::move(arguments));
  }
  // The test's plugin and configuration folders, then the arguments.
  CliRun headless_options_first(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), {"--config-dir", config().string(), "--plugins", plugins().string()});
    return cli(std::move(arguments));
  }

  // A script file of these lines and the run of it.
  CliRun run_script(const std::string& text) const {
    write_file(path("script.jsonl"), text);
    return headless({"run", path("script.jsonl").string()});
  }

  // A copy of the program with the plugin libraries beside it, as an
  // installation lays them out, for the defaults that start from the
  // program's own folder.
  fs::path install() const {
    const fs::path folder = folder_.root() / "install";
    const fs::path built_plugins = cli_program.parent_path() / "plugins";
    fs::create_directories(folder);
    fs::copy_file(cli_program, folder / cli_program.filename());
    for (const char* package : {"painting", "compositing", "native_paint", "ai_assistant"})
      for (const auto& entry : fs::directory_iterator(built_plugins / package))
        if (entry.path().extension() == ".so") {
          fs::create_directories(folder / "plugins" / package);
          fs::copy_file(entry.path(), folder / "plugins" / package / entry.path().filename());
        }
    return folder / cli_program.filename();
  }

 private:
  TempFolder folder_;
};

}  // namespace tavelu::cli::testing
