/*
 * Answers read-only queries about the session: canvas state, plugin report, plugin plan and event
 * log. The handlers share one signature, so they can stand in a route table, and they report what
 * the session and its registry hold without changing either. Optional arguments fall back to a
 * default, while a malformed plugin plan request is refused.
 */
#include "application/system/session_queries.h"

#include <string>
#include <type_traits>
#include <vector>

#include "application/session/canvas_state.h"
#include "application/session/painting_session.h"
#include "common/json/tree_reader.h"

namespace tavelu::application {

namespace {

// A missing, negative or non-integer "after" counts as 0 and is not an error: 7 gives 7, while -1
// and "7" both give 0.
std::uint64_t event_cursor(const json::Value& args) {
  if (!args.is_object()) return 0;
  const auto after = args.find("after");
  if (after == args.end()) return 0;
  if (after->is_number_unsigned()) return after->get<std::uint64_t>();
  // A non-negative integer built in memory is held as signed.
  if (after->is_number_integer() && after->get<std::int64_t>() >= 0)
    return static_cast<std::uint64_t>(after->get<std::int64_t>());
  return 0;
}

json::Value event_to_json(const SessionEvent& event) {
  json::Value out = json::Value::object();
  out["sequence"] = event.sequence;
  out["revision"] = event.revision;
  // The payload is a variant; whatever is not an ActionEvent takes the else branch and is written
  // as a pointer sample, so a new alternative needs a branch of its own.
  std::visit(
      [&](const auto& payload) {
        if constexpr (std::is_same_v<std::decay_t<decltype(payload)>, ActionEvent>) {
          out["kind"] = "action";
          out["action"] = payload.action;
          out["args"] = payload.args;
          out["success"] = payload.success;
          out["error"] = payload.error ? json::Value(*payload.error) : json::Value(nullptr);
        } else {
          out["kind"] = "pointer";
          out["sample"] = write_pointer_json(payload);
        }
      },
      event.payload);
  return out;
}

Result<std::vector<std::string>> read_disabled_list(const json::Value& value) {
  std::vector<std::string> disabled;
  json::Error error;
  // For each element an empty string is appended first and then filled in place, so after a failed
  // read the list may hold a partial entry; it is dropped with the error return.
  const bool read = json::tree::read_list(value, error, [&](const json::Value& element) {
    return json::tree::read_string(element, disabled.emplace_back(), error);
  });
  if (!read) return fail(invalid_arguments_error(error.message()));
  return disabled;
}

}  // namespace

Result<json::Value> handle_state_query(PaintingSession& session, Operation, const json::Value&) {
  return build_canvas_state_json(session);
}

Result<json::Value> handle_plugins_report(PaintingSession& session, Operation, const json::Value&) {
  if (session.registry == nullptr) return json::Value::object();
  return session.registry->plugins_report();
}

Result<json::Value> handle_plugin_plan(PaintingSession& session, Operation, const json::Value& args) {
  if (session.registry == nullptr) return fail(new_action_error("plugin_plan", "No plugin registry is loaded"));
  std::vector<std::string> disabled;
  // A given list replaces the registry's own, so an empty "disabled" array plans from nothing
  // disabled, while leaving the key out plans from the current state.
  if (args.is_object() && args.contains("disabled")) {
    auto read = read_disabled_list(args["disabled"]);
    if (!read.ok()) return fail(std::move(read).error());
    disabled = std::move(read).value();
  } else {
    disabled = session.registry->disabled_plugins();
  }
  // The input schema requires both.
  const auto id = args.find("id");
  const auto enabled = args.find("enabled");
  if (id == args.end() || !id->is_string() || enabled == args.end() || !enabled->is_boolean())
    return fail(invalid_arguments_error("plugin_plan requires a string id and a boolean enabled"));
  auto plan = session.registry->plan_plugin_state(disabled, id->get_ref<const std::string&>(), enabled->get<bool>());
  if (!plan.ok()) return fail(std::move(plan).error());
  return plugins::plugin_plan_to_value(*plan);
}

Result<json::Value> handle_events_query(PaintingSession& session, Operation, const json::Value& args) {
  const std::uint64_t cursor = event_cursor(args);
  json::Value events = json::Value::array();
  // The comparison is strict, so a client passes the last sequence it has seen: with entries 3, 4
  // and 5, "after" 4 returns just 5.
  for (const SessionEvent& event : session.events.entries())
    if (event.sequence > cursor) events.push_back(event_to_json(event));
  // The oldest sequence is taken from the whole log and not from the filtered events, and is null
  // when the log is empty.
  const auto& entries = session.events.entries();
  return json::Value{{"events", std::move(events)},
                     {"latest", session.events.latest()},
                     {"oldest", entries.empty() ? json::Value(nullptr) : json::Value(entries.front().sequence)}};
}

}  // namespace tavelu::application
