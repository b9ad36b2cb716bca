/*
 * Answers reads of named state resources by mapping each id to a builder or to an action. Values
 * the session holds itself are written directly; the node graph, the workflow and plugin states
 * come from running an action and taking its "result". Each read ends in an entry with "ok" and
 * either a value or an error, and the list reader gathers these entries under their ids. Reading
 * can therefore execute code, which is why the session is passed as mutable on that path.
 */
#include "application/describe/context_resources.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "application/groups/group_tree_state.h"
#include "application/session/canvas_state.h"
#include "application/session/executor.h"
#include "application/session/painting_session.h"
#include "common/action_error_json.h"
#include "common/json/form.h"
#include "common/schema_validation.h"
#include "common/utf8.h"
#include "engine/forms/view.h"
#include "plugins/catalog/state_output_schemas.h"
#include "tavelu/painting.h"

namespace tavelu::application {

namespace {

using json::Value;

// The two entry shapes: "ok" tells the reader which of "value" and "error" is present.
Value ok_entry(Value value) { return Value{{"ok", true}, {"value", std::move(value)}}; }
Value error_entry(const ActionError& error) { return Value{{"ok", false}, {"error", action_error_to_json(error)}}; }

// Stored paths are bytes; what is not UTF-8 in them is shown as U+FFFD.
Value path_text(const std::optional<std::filesystem::path>& path) {
  return path ? Value(lossy_utf8(path->string())) : Value(nullptr);
}

// A field that cannot be written becomes null, so it does not take the rest of its resource down
// with it.
Value written_or_null(Result<Value, json::Error> written) {
  return written.ok() ? std::move(written).value() : Value(nullptr);
}

// The "result" of running the action with empty arguments, or its error.
Value action_result_entry(PaintingSession& session, std::string_view action) {
  // The action gets an empty object as arguments. A response that has no "result" still counts as
  // a success, with a null value.
  auto response = execute_action(session, Action{std::string(action), Value::object(), std::nullopt}, false);
  if (!response.ok()) return error_entry(response.error());
  return ok_entry(response->value("result", Value(nullptr)));
}

// What the library that runs the selected brush or eraser supports.
Value tool_capabilities(const PaintingSession& session) {
  // Everything starts as unsupported and stays so for other tool kinds, without a registry, or
  // when the registration, the plugin or its library is not found. The caller gets the same nine
  // keys in each case.
  std::uint64_t features = 0;
  bool tip_sources = false;
  bool stroke_preview = false;
  const bool paints = session.tool_kind == engine::ToolKind::brush || session.tool_kind == engine::ToolKind::eraser;
  if (paints && session.registry != nullptr) {
    const std::optional<ToolRegistration> registration = session.registry->find_tool_registration(session.selected_tool);
    const std::shared_ptr<NativePlugin> plugin =
        registration ? session.registry->find_loaded_plugin(registration->plugin_id) : nullptr;
    // The shared pointer is held for the whole block, which keeps the library alive while the
    // reference to its tables is in use.
    const std::shared_ptr<const plugins::PluginLibrary> library = plugin ? plugin->bound_library() : nullptr;
    if (library) {
      const plugins::PluginTables& tables = library->tables();
      // A plugin may come without the tool options table; the feature bits then remain 0 and each
      // flag tested against them is false.
      if (tables.tool_options) features = tables.tool_options->supported_flags;
      tip_sources = tables.tip_sources.has_value();
      // The first operand guards the access to an optional table that may be empty.
      stroke_preview = tip_sources && tables.tip_sources->stroke_preview != nullptr;
    }
  }
  const auto has = [&](std::uint64_t bit) { return (features & bit) != 0; };
  // "flow" and "stroke_opacity" report the same bit. "tip_sources" needs both the texture bit and
  // the table, while "stroke_preview" depends on the table alone.
  return Value{{"flow", has(TAVELU_OPTION_STROKE_OPACITY)},
               {"stroke_opacity", has(TAVELU_OPTION_STROKE_OPACITY)},
               {"tip_geometry", has(TAVELU_OPTION_TIP_GEOMETRY)},
               {"symmetry", has(TAVELU_OPTION_SYMMETRY)},
               {"pattern", has(TAVELU_OPTION_TIP_TEXTURE)},
               {"tip_sources", has(TAVELU_OPTION_TIP_TEXTURE) && tip_sources},
               {"dynamics", has(TAVELU_OPTION_VARIATION)},
               {"pressure_curve", has(TAVELU_OPTION_PRESSURE_CURVE)},
               {"stroke_preview", stroke_preview}};
}

Value painting_tool_value(const PaintingSession& session) {
  return Value{{"selected", session.selected_tool},
               {"kind", written_or_null(engine::write_value(session.tool_kind))},
               {"parameters", write_brush_parameters_json(session)},
               {"capabilities", tool_capabilities(session)},
               {"view", written_or_null(engine::write_value(session.view))},
               {"drawing", session.contact.drawing()}};
}

// "last" is null until a pointer sample has been stored in the contact. The support and
// enumeration flags are constants, not the outcome of a probe.
Value input_pointer_value(const PaintingSession& session) {
  const std::optional<Pointer>& last = session.contact.last_pointer;
  return Value{{"last", last ? write_pointer_json(*last) : Value(nullptr)},
               {"pen_observed", session.contact.pen_seen},
               {"windows_ink_supported", true},
               {"device_enumeration", false},
               {"note", "last is the most recently received sample, not a device list or current hardware pressure"}};
}

// Copies the session's state entries into an object keyed by their ids.
Value workspace_ui_value(const PaintingSession& session) {
  Value state = Value::object();
  for (const auto& [id, value] : session.state_entries) state[id] = value;
  return Value{{"runtime", session.client_name}, {"state", std::move(state)}};
}

// A plugin's state: its action's result, read with every mutation refused,
// checked against the state's output schema.
Value plugin_state_entry(PaintingSession& session, const plugins::StateDefinition& state) {
  // A depth rather than a flag: when this read happens inside another read-only stretch, lowering
  // it by one leaves the outer one in force. It must be lowered before the early return below, or
  // the session would go on refusing mutations.
  ++session.read_only_depth;
  auto response = execute_action(session, Action{state.action, state.args, std::nullopt}, false);
  --session.read_only_depth;
  if (!response.ok()) return error_entry(response.error());
  Value result = response->value("result", Value(nullptr));
  // A null schema means that the state declares no shape, so the result passes unchecked. A result
  // that breaks its schema is dropped and reported as "invalid_state_output".
  if (!state.output_schema.is_null()) {
    auto valid = validate_json_value(state.output_schema, result, "args");
    if (!valid.ok())
      return error_entry(make_action_error("invalid_state_output", "invalid_arguments: " + std::move(valid).error()));
  }
  return ok_entry(std::move(result));
}

// Returns a copy of the definition, so the caller does not depend on the registry's own object
// while the state's action runs.
std::optional<plugins::StateDefinition> find_plugin_state(const PaintingSession& session, std::string_view id) {
  std::optional<plugins::StateDefinition> found;
  if (session.registry != nullptr)
    session.registry->visit_states([&](const plugins::StateDefinition& state) {
      // The visit goes on after a match; testing for an earlier find keeps the first of several
      // states with the same id.
      if (!found && state.id == id) found = state;
    });
  return found;
}

}  // namespace

json::Value document_active_value(const PaintingSession& session) {
  const engine::Document& document = session.document;
  // The save path gives the name when there is one, otherwise the path the document came from;
  // with neither, "name" is null.
  const std::optional<std::filesystem::path>& named = session.file_path ? session.file_path : session.source_file_path;
  Value layers = Value::array();
  for (std::uint64_t index = 0; index < document.layers.records.size(); ++index)
    layers.push_back(write_layer_state_json(session, index));
  // The index is compared with the number of layers before use, so an index past the end gives a
  // null "active_layer".
  const std::uint64_t active = document.layers.active;
  return Value{{"id", "active"},
               {"name", named ? Value(lossy_utf8(named->filename().string())) : Value(nullptr)},
               {"source_path", path_text(session.source_file_path)},
               {"save_path", path_text(session.file_path)},
               {"dirty", document.modified},
               {"width", document.width},
               {"height", document.height},
               {"active_layer", active < document.layers.records.size() ? Value(document.layers.records[active].id)
                                                                        : Value(nullptr)},
               {"selected_layer_ids", selected_layer_ids_json(document)},
               {"layers", std::move(layers)},
               {"groups", build_group_tree_json(document)},
               {"snapshot_action", "canvas.snapshot"}};
}

// Built-in ids are compared before plugin states are searched, so a plugin state that reuses a
// built-in id is not reached here. An id that nobody knows gives an error entry, not a failed
// call.
json::Value read_context_resource(PaintingSession& session, std::string_view resource) {
  if (resource == "workspace.ui") return ok_entry(workspace_ui_value(session));
  if (resource == "painting.tool") return ok_entry(painting_tool_value(session));
  if (resource == "input.pointer") return ok_entry(input_pointer_value(session));
  if (resource == "document.nodes") return action_result_entry(session, "graph.read");
  if (resource == "document.workflow") return action_result_entry(session, "workflow.read");
  if (resource == "document.active") return ok_entry(document_active_value(session));
  // The session has one document, so the list is that document's value wrapped in an array of one,
  // under the same fixed id "active".
  if (resource == "workspace.documents")
    return ok_entry(Value{{"active", "active"},
                          {"documents", Value::array({document_active_value(session)})},
                          {"multiple_documents", false}});
  if (resource == "plugins.registry") {
    // A session without a registry has no plugins to report, which is an empty success and not an
    // error.
    if (session.registry == nullptr) return ok_entry(Value::object());
    auto report = session.registry->plugins_report();
    return report.ok() ? ok_entry(std::move(report).value()) : error_entry(report.error());
  }
  if (std::optional<plugins::StateDefinition> state = find_plugin_state(session, resource))
    return plugin_state_entry(session, *state);
  return error_entry(new_action_error("unknown_resource", resource));
}

Result<json::Value> read_context_resources(PaintingSession& session, const json::Value& args) {
  std::vector<std::string> ids;
  // Arguments that are not an object count as having no list. An absent list means all the
  // built-in resources, while an empty array asks for none and gets an empty object.
  const auto listed = args.is_object() ? args.find("resources") : args.end();
  if (listed != args.end()) {
    json::Error error;
    if (!json::codec::list(json::codec::string).read(*listed, ids, error))
      return fail(action_error_from_json_error(std::move(error)));
  } else {
    for (std::string_view id : plugins::builtin_state_resources()) ids.emplace_back(id);
  }
  Value resources = Value::object();
  // A repeated id is read once. This matters because a read may run an action: the same id given
  // twice gives one entry and one run.
  for (const std::string& id : ids)
    if (!resources.contains(id)) resources[id] = read_context_resource(session, id);
  // The revision is taken after the reads, so it is the one in force once the actions they ran
  // have finished.
  return Value{{"revision", session.revision}, {"resources", std::move(resources)}};
}

Result<json::Value> handle_context_read(PaintingSession& session, Operation, const json::Value& args) {
  return read_context_resources(session, args);
}

}  // namespace tavelu::application
