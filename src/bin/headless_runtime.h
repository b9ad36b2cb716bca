#pragma once
// What the console program owns when it runs without a desktop program: the
// settings, the plugin registry, and one painting session on a blank
// 1200 x 900 document that every action of the command runs on, recorded
// into a live replay journal.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "application/replay/live_journal.h"
#include "application/session/native_invocation.h"
#include "application/session/painting_session.h"
#include "application/session/plugin_registry_lookups.h"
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

// Fixed in memory once built: the lookups read the registry, the session
// reaches them and the native host.
struct HeadlessRuntime {
  HeadlessRuntime(configuration::Settings settings_, plugins::PluginRegistry registry_)
      : settings(std::move(settings_)), registry(std::move(registry_)), lookups(registry) {}
  HeadlessRuntime(const HeadlessRuntime&) = delete;
  HeadlessRuntime& operator=(const HeadlessRuntime&) = delete;

  configuration::Settings settings;
  plugins::PluginRegistry registry;
  application::PluginRegistryLookups lookups;
  application::LibraryNativeHost native_host;
  // Records every change of the session's document as it happens.
  application::LiveReplayJournal journal;
  application::PaintingSession session;
};

// Reads the settings, loads the plugins (one line on `reports` for each
// plugin that did not load), builds the session and applies the settings to
// it. The failure is the console's final error text.
Result<std::unique_ptr<HeadlessRuntime>, std::string> start_headless_runtime(const HeadlessPaths& paths,
                                                                             std::FILE* reports);

}  // namespace tavelu::cli
