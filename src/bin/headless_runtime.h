#pragma once
// What the console program owns when it runs without a desktop program: the
// settings, the plugin registry, and one painting session on a blank
// 1200 x 900 document that every action of the command runs on, recorded
// into a live replay journal.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "application/startup/session_runtime.h"
#include "bin/command_line.h"
#include "common/result.h"
#include "configuration/settings.h"
#include "plugins/registry/registry.h"

namespace tavelu::cli {

struct HeadlessPaths {
  std::filesystem::path plugins;
  std::filesystem::path settings_file;
};

// --plugins, else "plugins" beside the executable; --config-dir, else the
// user's configuration folder, else the executable's folder, else the
// current one; "settings.json" in it.
HeadlessPaths headless_paths(const CommandLine& command_line);

// The settings beside the shared runtime (registry, lookups, native host,
// journal and session); fixed in memory once built.
struct HeadlessRuntime : application::SessionRuntime {
  HeadlessRuntime(configuration::Settings settings_, plugins::PluginRegistry registry_)
      : application::SessionRuntime(std::move(registry_)), settings(std::move(settings_)) {}

  configuration::Settings settings;
};

// Reads the settings, loads the plugins (one line on `reports` for each
// plugin that did not load), builds the session and applies the settings to
// it. The failure is the console's final error text.
Result<std::unique_ptr<HeadlessRuntime>, std::string> start_headless_runtime(const HeadlessPaths& paths,
                                                                             std::FILE* reports);

}  // namespace tavelu::cli
