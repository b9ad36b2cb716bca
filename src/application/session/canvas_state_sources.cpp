/*
 * Resolves the movement options by handing the session's stored entry, if there is one, and its
 * defaults to the configuration resolver.
 */
#include "application/session/canvas_state_sources.h"

#include "application/session/painting_session.h"

namespace tavelu::application {

namespace {

constexpr std::string_view movement_options_entry = "movement.options";

}  // namespace

configuration::MovementPreferences current_movement_options(const PaintingSession& session) {
  json::Value overrides = json::Value::object();
  // Without a stored entry the object stays empty, leaving the resolver only the defaults.
  if (const auto entry = session.state_entries.find(movement_options_entry); entry != session.state_entries.end())
    overrides[std::string(movement_options_entry)] = entry->second;
  return configuration::resolve_movement_options(overrides, session.movement_defaults);
}

}  // namespace tavelu::application
