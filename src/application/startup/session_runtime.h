#pragma once
// What both programs run their actions on: the plugin registry, the lookups
// and the native host over it, the live replay journal and the painting
// session. Fixed in memory once built: the lookups read the registry, and
// the session reaches the lookups, the host and the journal.

#include <memory>
#include <string_view>

#include "application/replay/live_journal.h"
#include "application/session/native_invocation.h"
#include "application/session/painting_session.h"
#include "application/session/plugin_registry_lookups.h"
#include "common/result.h"
#include "configuration/painting_preferences.h"
#include "configuration/settings.h"
#include "plugins/registry/registry.h"

namespace tavelu::application {

struct SessionRuntime {
  explicit SessionRuntime(plugins::PluginRegistry registry_) : registry(std::move(registry_)), lookups(registry) {}
  SessionRuntime(const SessionRuntime&) = delete;
  SessionRuntime& operator=(const SessionRuntime&) = delete;
  // A Liquify replay let go may still be inside the painting library: it is
  // joined before the registry unloads the libraries.
  ~SessionRuntime() {
    if (session.dropped_liquify_replays) session.dropped_liquify_replays->join_all();
  }

  plugins::PluginRegistry registry;
  PluginRegistryLookups lookups;
  LibraryNativeHost native_host;
  // Records every change of the session's document as it happens.
  LiveReplayJournal journal;
  PaintingSession session;
};

// Builds the runtime's session on the registry's starting tool (see
// build_painting_session) and binds it to the runtime's host and journal.
Status start_runtime_session(SessionRuntime& runtime, std::string_view client_name);

// Every field of the painting section replaces the brush's; size, opacity,
// hardness and the colours are not part of the section and stay.
void apply_painting_preferences(engine::Parameters& brush, const configuration::PaintingPreferences& painting);
// Whether the file the settings came from had a "painting" member.
bool settings_have_painting_section(const configuration::Settings& settings);

}  // namespace tavelu::application
