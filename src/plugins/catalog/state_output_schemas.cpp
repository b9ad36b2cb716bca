/*
 * Describes the built-in state resources: their ids, their titles and the shape of what they
 * return. Ids and titles sit in two parallel arrays joined by index, while the output schemas are
 * chosen by comparing the id in a chain of tests. A new resource therefore needs an entry in both
 * arrays, and a branch in the chain if its result is to be described in detail. The result objects
 * are left open, so a resource can report members beyond those listed.
 */
#include "plugins/catalog/state_output_schemas.h"

#include <algorithm>
#include <array>

#include "common/json_schema.h"
#include "common/operation.h"
#include "plugins/catalog/builtin_input_schema.h"

namespace tavelu::plugins {

namespace schema = tavelu::schema;
using json::Value;

namespace {

// The size is written out here and in the titles, and both must grow together. Surplus entries do
// not compile, but a missing one does: it becomes an empty string at the end of the array.
constexpr std::array<std::string_view, 8> resources = {
    "document.workflow", "document.nodes",  "document.active",  "workspace.documents",
    "painting.tool",     "input.pointer",   "plugins.registry", "workspace.ui",
};

// In the order of `resources`.
constexpr std::array<std::string_view, 8> titles = {
    "Document plugin workflow graph",
    "Non-destructive image graph, default layer graph and compositor state",
    "Active canvas, layers, source file and save location",
    "Open documents; this version supports one document per session",
    "Selected tool, pressure, stabilizer parameters and view",
    "Latest input and pen support information",
    "Plugins, tools, actions and loading diagnostics",
    "UI state and runtime mode",
};

// An object schema that is open: these describe results, not arguments.
Value open_object(Value properties, std::initializer_list<std::string_view> required) {
  // Starts from the generic object schema and adds the two keywords to it. The required array is
  // written even when no names are given.
  Value result = schema::any_object();
  result["properties"] = std::move(properties);
  Value names = Value::array();
  for (std::string_view name : required) names.push_back(std::string(name));
  result["required"] = std::move(names);
  return result;
}

// Sets no type on purpose of the values it describes: these may be null as well as a string or an
// object, and a type keyword would rule one of them out.
Value described_value(std::string_view description) {
  Value result = Value::object();
  result["description"] = std::string(description);
  return result;
}

// Used both for the active document and for each entry of the open-documents list, so an edit here
// changes two published schemas. Members outside the required list, such as name and active_layer,
// may be missing from a result.
Value active_document_schema() {
  return open_object(
      schema::properties({
          {"id", schema::string()},
          {"name", described_value("File name or null for untitled canvas")},
          {"source_path", described_value("Imported/opened source path or null")},
          {"save_path", described_value("Project save target or null")},
          {"width", schema::integer()},
          {"height", schema::integer()},
          {"dirty", schema::boolean()},
          {"active_layer", schema::integer()},
          {"selected_layer_ids", schema::array(schema::integer())},
          {"layers", schema::array(schema::any_object())},
          {"groups", schema::described(schema::any_object(),
                                       "Versioned hierarchy; group.query and core.groups expose its complete typed "
                                       "state, including isolated and Pass Through policies.")},
      }),
      {"id", "source_path", "save_path", "width", "height", "dirty", "layers"});
}

Value painting_tool_schema() {
  // Reuses the argument schema of the parameters operation, so a parameter added there appears
  // here without an edit. The schema is built anew per call, which makes it fine to alter this
  // copy.
  Value parameters = builtin_input_schema(Operation::parameters);
  // A caller may set a few parameters, but a state report carries the full set, so the required
  // list is replaced by the names of all properties. Properties a and b give required ["a", "b"].
  Value required = Value::array();
  for (const auto& [name, property] : parameters["properties"].items()) required.push_back(name);
  parameters["required"] = std::move(required);
  Value capabilities = Value::object();
  for (const char* name : {"flow", "stroke_opacity", "tip_geometry", "symmetry", "pattern", "tip_sources",
                           "dynamics", "pressure_curve", "stroke_preview"})
    capabilities[name] = schema::boolean();
  // The nine capability names appear in the loop above and again as required below. A name added
  // to the loop alone would be optional; one added below alone would be required without a
  // described type.
  return open_object(schema::properties({
                         {"selected", schema::string()},
                         {"kind", schema::string()},
                         {"parameters", std::move(parameters)},
                         {"capabilities", schema::object(std::move(capabilities),
                                                         {"flow", "stroke_opacity", "tip_geometry", "symmetry",
                                                          "pattern", "tip_sources", "dynamics", "pressure_curve",
                                                          "stroke_preview"})},
                         {"view", schema::any_object()},
                         {"drawing", schema::boolean()},
                     }),
                     {"selected", "kind", "parameters", "capabilities", "view", "drawing"});
}

}  // namespace

// The span points at a constant array with static lifetime, so callers may keep it.
std::span<const std::string_view> builtin_state_resources() { return resources; }

bool is_builtin_state_resource(std::string_view resource) {
  return std::find(resources.begin(), resources.end(), resource) != resources.end();
}

std::string_view builtin_state_resource_title(std::string_view resource) {
  const auto found = std::find(resources.begin(), resources.end(), resource);
  // The position in one array is the index into the other: "input.pointer" is at 5 and gets
  // "Latest input and pen support information". The end test has to come first, because an unknown
  // id would give index 8, one past the last title.
  return found != resources.end() ? titles[static_cast<std::size_t>(found - resources.begin())] : std::string_view();
}

// Four ids have a schema of their own. The other built-in ids and unknown ones both get the
// generic object, so the result cannot tell whether an id exists; is_builtin_state_resource does
// that.
Value build_state_output_schemas(std::string_view resource) {
  if (resource == "document.active") return active_document_schema();
  if (resource == "workspace.documents")
    return open_object(schema::properties({
                           {"active", schema::string()},
                           {"documents", schema::array(active_document_schema())},
                           {"multiple_documents", schema::boolean()},
                       }),
                       {"active", "documents", "multiple_documents"});
  if (resource == "input.pointer")
    return open_object(schema::properties({
                           {"last", described_value("Last accepted Pointer or null")},
                           {"pen_observed", schema::boolean()},
                           {"windows_ink_supported", schema::boolean()},
                           {"device_enumeration", schema::boolean()},
                       }),
                       {"last", "pen_observed", "windows_ink_supported", "device_enumeration"});
  if (resource == "painting.tool") return painting_tool_schema();
  return schema::any_object();
}

}  // namespace tavelu::plugins
