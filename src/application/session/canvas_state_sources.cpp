#include "application/session/canvas_state_sources.h"

#include "application/session/painting_session.h"
#include "engine/forms/stored_transform.h"

namespace tavelu::application {

namespace {

constexpr std::string_view selection_options_entry = "selection.options";

}  // namespace

json::Value build_group_tree_json(const engine::Document&) { return json::Value::object(); }

json::Value describe_transform_availability(const engine::Document& document) {
  if (!document.last_transform) return json::Value{{"available", false}};
  auto written = engine::write_value(*document.last_transform);
  json::Value out = written.ok() ? std::move(written).value() : json::Value::object();
  const auto& row = document.last_transform->denominator;
  out["denominator"] = json::Value::array({row[0], row[1], row[2]});
  out["available"] = true;
  return out;
}

configuration::SelectionSampling current_selection_options(const PaintingSession& session) {
  const auto entry = session.state_entries.find(selection_options_entry);
  if (entry != session.state_entries.end()) {
    auto read = configuration::selection_sampling_from_value(entry->second);
    if (read.ok()) return *read;
  }
  return session.selection_defaults;
}

}  // namespace tavelu::application
