/*
 * Builds the report from the bottom up. Small helpers turn optionals, lists and maps into JSON,
 * further functions turn one status, library or definition into an object, and plugins_report_json
 * puts these together. Data flows one way, from the registry into a new tree. Lists keep the
 * registry's own order, which for its maps is the byte order of the ids.
 */
#include "plugins/registry/plugin_report.h"

#include <array>
#include <string_view>

#include "common/utf8.h"
#include "plugins/registry/lookups.h"
#include "plugins/registry/registry_forms.h"

namespace tavelu::plugins {

namespace {

using json::Value;

// A path that is not valid UTF-8 shows U+FFFD for its bad bytes.
Value path_value(const std::filesystem::path& path) { return Value(lossy_utf8(path.native())); }

// An empty optional becomes null instead of dropping the key, so a reader finds the key whether or
// not the value was set.
template <typename T>
Value optional_value(const std::optional<T>& value) {
  return value ? Value(*value) : Value(nullptr);
}

// Starting from an explicit array makes an empty list come out as an empty array.
Value strings(const std::vector<std::string>& list) {
  Value array = Value::array();
  for (const std::string& each : list) array.push_back(each);
  return array;
}

// Likewise an empty map gives an empty object. The values must be of a type that json::Value can
// be assigned from.
template <typename Map>
Value object_of(const Map& map) {
  Value object = Value::object();
  for (const auto& [key, value] : map) object[key] = value;
  return object;
}

Value package_value(const PluginPackageStatus& status) {
  Value entry = Value::object();
  entry["id"] = optional_value(status.id);
  entry["name"] = status.name;
  entry["version"] = optional_value(status.version);
  entry["description"] = status.description;
  entry["author"] = optional_value(status.author);
  entry["min_host_version"] = optional_value(status.min_host_version);
  entry["locales"] = object_of(status.locales);
  entry["manifest"] = path_value(status.manifest);
  entry["manifest_enabled"] = status.manifest_enabled;
  // The names are indexed by the enum's value, so both must keep the same order: blocked is 2 and
  // picks the third name.
  entry["status"] = std::string(plugin_status_names[static_cast<std::size_t>(status.status)]);
  entry["disabled_reason"] = optional_value(status.disabled_reason);
  entry["requires"] = strings(status.requires_);
  entry["blocked_by"] = strings(status.blocked_by);
  entry["capabilities"] = strings(status.capabilities);
  entry["contributions"] = object_of(status.contributions);
  entry["error"] = optional_value(status.error);
  return entry;
}

// An id whose owner is not found is left out instead of shown as null. For tools, states and
// panels each lookup walks the manifests again, so the cost grows with the ids times the
// declarations searched.
template <typename Map>
Value owners_of(const PluginRegistry& registry, std::string_view kind, const Map& map) {
  Value owners = Value::object();
  for (const auto& [id, definition] : map)
    if (auto owner = find_contribution_owner(registry, kind, id)) owners[id] = *owner;
  return owners;
}

// Describes what a library offers by which of its tables and functions are present; no plugin
// function is called.
Value native_value(const std::string& id, const PluginLibrary& library) {
  const PluginTables& tables = library.tables();
  const auto& levels = tables.levels;
  const auto& curves = tables.curves;
  const auto& histogram = tables.histogram;
  // Without the tool options table the mask is 0 and option() gives false for any bit, so the
  // block further down needs no check of its own.
  const std::uint64_t options = tables.tool_options ? tables.tool_options->supported_flags : 0;
  const auto option = [&](std::uint64_t bit) { return tables.tool_options.has_value() && (options & bit) != 0; };

  Value entry = Value::object();
  entry["id"] = id;
  entry["library"] = path_value(library.path());
  entry["abi_version"] = std::uint64_t{1};
  // Some entries ask whether a table is there, others whether a function pointer inside it is set.
  // A levels table with a null levels_render gives levels_prepare true and levels_render false.
  // The channels entry needs both of its functions.
  entry["filters"] = {
      {"levels_prepare", levels.has_value()},
      {"levels_render", levels && levels->levels_render != nullptr},
      {"levels_channels", levels && levels->levels_channels_prepare != nullptr && levels->levels_channels_render != nullptr},
      {"curves_prepare", curves.has_value()},
      {"curves_render", curves && curves->curves_render != nullptr},
      {"hsl_plan", tables.hsl.has_value()},
      {"quantization_plan", tables.quantization.has_value()},
  };
  // The histogram plan is offered by the histogram table's own function or by the HSL table. A
  // library with only HSL thus shows histogram false and histogram_plan true.
  entry["analysis"] = {
      {"histogram", histogram.has_value()},
      {"histogram_plan", (histogram && histogram->histogram_plan != nullptr) || tables.hsl.has_value()},
      {"histogram_hsl", tables.hsl.has_value()},
      {"histogram_quantization", tables.quantization.has_value()},
  };
  entry["samplers"] = {
      {"liquify", tables.liquify.has_value()},
      {"raw_a8_affine", tables.a8_affine.has_value()},
      {"raw_a8_bounds", tables.a8_affine && tables.a8_affine->a8_content_bounds != nullptr},
  };
  // Flow and stroke opacity share bit 8 and so appear together: a mask of 24 (8 + 16) turns on
  // these two and tip_geometry. Tip sources need bit 64 and their own table, while the stroke
  // preview depends on that table's function alone.
  entry["tool_options"] = {
      {"flow", option(8)},
      {"stroke_opacity", option(8)},
      {"tip_geometry", option(16)},
      {"symmetry", option(32)},
      {"pattern", option(64)},
      {"tip_sources", option(64) && tables.tip_sources.has_value()},
      {"dynamics", option(128)},
      {"pressure_curve", option(256)},
      {"stroke_preview", tables.tip_sources && tables.tip_sources->stroke_preview != nullptr},
  };
  return entry;
}

Value tool_value(const ToolDefinition& tool) {
  Value entry = Value::object();
  entry["id"] = tool.id;
  entry["title"] = tool.title;
  entry["kind"] = std::string(tool_kind_name(tool.kind));
  entry["preset"] = tool.preset;
  entry["icon"] = optional_value(tool.icon);
  entry["native"] = optional_value(tool.native);
  entry["parameters"] = tool.parameters;
  return entry;
}

Value action_value(const ActionDefinition& action) {
  Value entry = Value::object();
  entry["id"] = action.id;
  entry["title"] = action.title;
  // An action with neither an operation nor a native handler is a macro: both keys are null and
  // its work is in the steps.
  entry["operation"] = action.operation ? Value(std::string(operation_name(*action.operation))) : Value(nullptr);
  entry["native"] = optional_value(action.native);
  Value steps = Value::array();
  for (const Action& step : action.steps) steps.push_back(action_to_value(step));
  entry["steps"] = std::move(steps);
  entry["input_schema"] = optional_value(action.input_schema);
  entry["read_only"] = action.read_only;
  entry["document_atomic"] = action.document_atomic;
  entry["requires_idle"] = action.requires_idle;
  // Registration settled a native action's access; others show what they declared.
  if (action.pixel_access) entry["pixel_access"] = pixel_access_json(*action.pixel_access);
  entry["output_schema"] = optional_value(action.output_schema);
  return entry;
}

Value state_value(const StateDefinition& state) {
  Value entry = Value::object();
  entry["id"] = state.id;
  entry["title"] = state.title;
  entry["action"] = state.action;
  entry["args"] = state.args;
  entry["output_schema"] = state.output_schema;
  return entry;
}

Value node_value(const NodeTypeDefinition& node) {
  Value entry = Value::object();
  entry["id"] = node.id;
  entry["title"] = node.title;
  entry["category"] = node.category;
  binding_to_value(entry, node.binding);
  entry["defaults"] = node.defaults;
  entry["parameters_schema"] = optional_value(node.parameters_schema);
  return entry;
}

// The map's key is dropped because each definition carries its own id.
template <typename Map, typename ToValue>
Value entries(const Map& map, ToValue&& to_value) {
  Value list = Value::array();
  for (const auto& [id, definition] : map) list.push_back(to_value(definition));
  return list;
}

}  // namespace

Value plugins_report_json(const PluginRegistry& registry) {
  Value report = Value::object();
  report["directory"] = path_value(registry.directory);
  report["loaded"] = strings(registry.loaded);
  report["disabled"] = strings(registry.disabled);
  Value packages = Value::array();
  for (const PluginPackageStatus& status : registry.packages) packages.push_back(package_value(status));
  report["packages"] = std::move(packages);
  // Each map is paired with the kind string that find_contribution_owner expects; a kind it does
  // not know would give an empty object.
  report["contribution_owners"] = {
      {"actions", owners_of(registry, "actions", registry.actions)},
      {"tools", owners_of(registry, "tools", registry.tools)},
      {"states", owners_of(registry, "states", registry.states)},
      {"nodes", owners_of(registry, "nodes", registry.node_types)},
      {"panels", owners_of(registry, "panels", registry.panels)},
  };
  // These are constants, the same for any registry: changed contributions and libraries need a
  // restart, while translations are reloaded in place.
  report["lifecycle"] = {
      {"contributions", "restart_required"}, {"native_library", "restart_required"}, {"locales", "hot_reload"}};
  Value native = Value::array();
  // An empty pointer is passed over, because native_value takes a reference to the library.
  for (const auto& [id, library] : registry.libraries)
    if (library) native.push_back(native_value(id, *library));
  report["native"] = std::move(native);
  Value diagnostics = Value::array();
  for (const PluginDiagnostic& diagnostic : registry.diagnostics)
    diagnostics.push_back({{"path", path_value(diagnostic.path)}, {"error", diagnostic.message}});
  report["diagnostics"] = std::move(diagnostics);
  report["tools"] = entries(registry.tools, tool_value);
  report["actions"] = entries(registry.actions, action_value);
  report["states"] = entries(registry.states, state_value);
  // Node types are stored together with their owner, so the definition is unwrapped here; the
  // owner appears under contribution_owners.
  report["nodes"] = entries(registry.node_types, [](const RegisteredNodeType& node) { return node_value(node.definition); });
  report["panels"] = write_panel_definitions_json(collect_registered_panels(registry.panels));
  return report;
}

}  // namespace tavelu::plugins
