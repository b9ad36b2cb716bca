/*
 * Turns a parsed JSON object into one of six patch variants. read_workflow_patch picks the variant
 * by the object's tag, removes the tag from a copy and hands the rest to read_variant, which fills
 * the matching patch struct through its Form. The forms refuse unknown keys, so the tag has to be
 * gone before they run. Failures come back as a json::Error in the result.
 */
#include "engine/forms/workflow_patch.h"

#include <utility>

#include "common/json/form.h"
#include "engine/forms/detail/position.h"
#include "engine/forms/workflow_graph.h"

namespace tavelu::json {
using engine::AddNodePatch;
using engine::ConnectPatch;
using engine::DisconnectPatch;
using engine::MoveNodePatch;
using engine::RemoveNodePatch;
using engine::SetParametersPatch;
using engine::WorkflowParameters;

// set_parameters takes any value; the graph check refuses a non-object.
struct AnyParametersCodec {
  // Covers parsed nodes alone, with no text reader or writer, as patches are read here from a
  // json::Value.
  template <typename Node>
  bool read(const Node& node, WorkflowParameters& out, Error& error) const {
    return codec::raw.read(node, out.value(), error);
  }
};

template <>
struct Form<AddNodePatch> {
  static constexpr std::string_view name = "AddNode";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  // Reuses the graph's node form, so a node in a patch obeys the same rules as one in a graph,
  // including the default for absent parameters.
  static constexpr auto fields = std::tuple{field("node", &AddNodePatch::node, engine::form_of<engine::WorkflowNode>)};
};

template <>
struct Form<RemoveNodePatch> {
  static constexpr std::string_view name = "RemoveNode";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{field("id", &RemoveNodePatch::id, codec::u32)};
};

template <>
struct Form<SetParametersPatch> {
  static constexpr std::string_view name = "SetParameters";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  // Unlike in a node's form, parameters is not marked as defaulted here.
  static constexpr auto fields = std::tuple{field("id", &SetParametersPatch::id, codec::u32),
                                            field("parameters", &SetParametersPatch::parameters, AnyParametersCodec{})};
};

template <>
struct Form<MoveNodePatch> {
  static constexpr std::string_view name = "MoveNode";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields =
      std::tuple{field("id", &MoveNodePatch::id, codec::u32),
                 field("position", &MoveNodePatch::position, engine::forms_detail::position_codec)};
};

template <>
struct Form<ConnectPatch> {
  static constexpr std::string_view name = "Connect";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{field("edge", &ConnectPatch::edge, engine::form_of<engine::WorkflowEdge>)};
};

template <>
struct Form<DisconnectPatch> {
  static constexpr std::string_view name = "Disconnect";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields =
      std::tuple{field("edge", &DisconnectPatch::edge, engine::form_of<engine::WorkflowEdge>)};
};

}  // namespace tavelu::json

namespace tavelu::engine {

namespace {

constexpr std::string_view op_key = "op";
constexpr std::string_view patch_expectation = "internally tagged enum Patch";

// Fills a default-made P from the members left once the tag is removed; on failure the partly
// filled patch is dropped and the error returned.
template <typename P>
Result<WorkflowPatch, json::Error> read_variant(const json::Value& fields) {
  P patch{};
  json::Error error;
  if (!json::read_form(fields, patch, error)) return fail(std::move(error));
  return WorkflowPatch(std::move(patch));
}

json::Error fault(std::string description) { return json::Error{std::move(description), 0, 0}; }

}  // namespace

// The tests build on each other: the lookup needs an object, and get_ref needs the tag to be a
// string.
Result<WorkflowPatch, json::Error> read_workflow_patch(const json::Value& value) {
  if (!value.is_object()) return fail(fault(json::invalid_type_fault(json::found_name(value), patch_expectation)));
  const auto op = value.find(op_key);
  if (op == value.end()) return fail(fault(json::missing_field_fault(op_key)));
  if (!op->is_string()) return fail(fault(json::invalid_type_fault(json::found_name(*op), json::expect_string)));
  // Refers into the caller's value, not into the copy made next, so it stays valid when the tag is
  // erased there.
  const std::string& name = op->get_ref<const std::string&>();
  // The argument is const, hence the copy. An object with "op" and "id":3 is passed on as
  // {"id":3}.
  json::Value fields = value;
  fields.erase(std::string(op_key));
  // The indices tie each name to its patch type, so reordering kWorkflowPatchOps without these
  // lines would read a patch as the wrong variant.
  if (name == kWorkflowPatchOps[0]) return read_variant<AddNodePatch>(fields);
  if (name == kWorkflowPatchOps[1]) return read_variant<RemoveNodePatch>(fields);
  if (name == kWorkflowPatchOps[2]) return read_variant<SetParametersPatch>(fields);
  if (name == kWorkflowPatchOps[3]) return read_variant<MoveNodePatch>(fields);
  if (name == kWorkflowPatchOps[4]) return read_variant<ConnectPatch>(fields);
  if (name == kWorkflowPatchOps[5]) return read_variant<DisconnectPatch>(fields);
  return fail(fault(json::unknown_variant_fault(name, kWorkflowPatchOps)));
}

}  // namespace tavelu::engine
