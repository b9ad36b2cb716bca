/*
 * Answers the three compositing graph operations: a read that shows the graph in several views, a
 * replacement that runs all its checks before it commits, and a catalog of what a graph may hold.
 * Read and catalog both start from the renderer status and add their own keys to it. The
 * replacement gives its refusals separate codes, so a caller can tell a malformed graph from one
 * the bound compositor cannot draw. The error constructors at the end pair a fixed code with a
 * message passed in, mostly one from the engine.
 */
#include "application/compositing/compositing_actions.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "application/groups/group_tree_state.h"
#include "application/session/canvas_state.h"
#include "application/session/canvas_state_sources.h"
#include "application/session/painting_contact.h"
#include "application/session/painting_session.h"
#include "application/workflows/node_descriptors.h"
#include "common/action_error_json.h"
#include "engine/adjustments/graph_installation.h"
#include "engine/composition/adjustment_plans.h"
#include "engine/composition/capabilities.h"
#include "engine/composition/derivation.h"
#include "engine/edits/merge_steps.h"
#include "engine/forms/compositing_graph.h"
#include "engine/graph/blend_mode.h"
#include "engine/graph/default_graph.h"
#include "engine/graph/node_type.h"
#include "engine/graph/validation.h"
#include "engine/native_backend.h"
#include "plugins/adjustments/parameter_schemas.h"
#include "plugins/compositing/graph_schemas.h"

namespace tavelu::application {
namespace {

using json::Value;
using Op = Operation;
using engine::NodeKindTag;

// The kinds a graph may hold, as the catalog names them; the mask kinds are
// refused by graph.set.
constexpr std::array<std::string_view, 10> catalog_node_kinds = {
    "transparent", "layer", "filter", "levels", "curves", "hsl", "quantization", "blend", "mix", "output"};

// A graph that cannot be written becomes null, so the other keys of the answer still reach the
// caller.
Value graph_value(const engine::Graph& graph) {
  auto written = engine::write_value(graph);
  // Only a string that is not UTF-8 stops the writer; the readers refuse those.
  return written.ok() ? std::move(written).value() : Value(nullptr);
}

Value blend_mode_ids_to_json(const std::vector<std::uint32_t>& ids) {
  Value names = Value::array();
  for (const std::uint32_t id : ids) names.push_back(std::string(engine::blend_mode_name(id)));
  return names;
}

// A contact can be held in two places, the session and the document's admitted contact. Either one
// blocks the edits that ask here.
bool pen_contact_active(const PaintingSession& session) {
  return session.contact.active() || session.document.contact.admitted.admitted;
}

bool holds_kind(std::span<const engine::Node> nodes, NodeKindTag tag) {
  return std::any_of(nodes.begin(), nodes.end(), [&](const engine::Node& node) { return node.kind.tag() == tag; });
}

// The index of the held alternative picks the tag, so this array must keep the order of the
// alternatives in AdjustmentParameters: index 2 gives hsl. If an alternative is added or moved
// there without the same change here, errors carry another kind's code.
NodeKindTag kind_of(const engine::AdjustmentParameters& parameters) {
  constexpr std::array<NodeKindTag, 4> tags = {NodeKindTag::levels, NodeKindTag::curves, NodeKindTag::hsl,
                                               NodeKindTag::quantization};
  return tags[parameters.index()];
}

// The engine's capability check (every adjustment node's parameters, then
// each kind the nodes use), with the code of the kind whose check failed.
Status check_adjustment_capabilities(const engine::NativeBackend* backend, std::span<const engine::Node> nodes) {
  // Parameters come before support, so a bad value in any adjustment node is reported ahead of a
  // capability the compositor lacks.
  for (const engine::AdjustmentParameters& parameters : engine::collect_adjustment_parameters(nodes))
    if (auto valid = engine::validate_adjustment_parameters(parameters); !valid.ok())
      return fail(adjustment_capability_error(kind_of(parameters), std::move(valid).error()));
  // The order decides which code wins when several kinds fail: if the checks for both hsl and
  // levels nodes fail, the caller gets hsl_unavailable.
  for (const NodeKindTag kind :
       {NodeKindTag::quantization, NodeKindTag::hsl, NodeKindTag::curves, NodeKindTag::levels}) {
    // Checking one kind's nodes at a time ties a failure to that kind. The check also runs when
    // the graph has no node of the kind, with an empty list.
    std::vector<engine::Node> family;
    std::copy_if(nodes.begin(), nodes.end(), std::back_inserter(family),
                 [&](const engine::Node& node) { return node.kind.tag() == kind; });
    if (auto supported = engine::check_graph_adjustment_support(backend, family, true); !supported.ok())
      return fail(adjustment_capability_error(kind, std::move(supported).error()));
  }
  return {};
}

Value blend_modes_json() { return plugins::blend_mode_names_json(); }

Result<Value> read_graph(const PaintingSession& session) {
  const engine::Document& document = session.document;
  Value answer = renderer_status_json(session);
  answer["document_identity"] = document.identity;
  answer["revision"] = session.revision;
  answer["graph"] = graph_value(document.compositing.graph);
  // These two keys use the same words that a histogram query takes as its graph_view.
  answer["histogram_views"] =
      Value{{"source", graph_value(document.compositing.graph)},
            {"actual", graph_value(engine::document_graph_snapshot(document))}};
  answer["effective_graph"] = graph_value(engine::clone_effective_graph(document));
  answer["groups"] = build_group_tree_json(document);
  answer["mode"] = std::string(engine::compositing_mode_name(engine::compositing_mode(document)));
  const Value state = build_canvas_state_json(session);
  // The layer list is lifted out of the full canvas state, so both answers describe layers in the
  // same way. It is null when the state has no such key.
  answer["layers"] = state.is_object() && state.contains("layers") ? state["layers"] : Value(nullptr);
  // Built fresh from the rasters' current blend modes and marked linked. The document's own graph
  // is not touched.
  engine::Graph stack = engine::build_default_layer_graph(engine::raster_blend_modes(document));
  stack.linked = true;
  answer["default_graph"] = graph_value(stack);
  answer["available_blend_modes"] = blend_mode_ids_to_json(engine::supported_blend_modes(document));
  answer["render_error"] =
      document.display.render_error ? Value(*document.display.render_error) : Value(nullptr);
  return answer;
}

// Works in three stages: read and validate the request, check that the session and its compositor
// can take the graph, then prepare and commit. Every refusal returns before the active contact is
// finished and before the commit, so new checks belong above those two steps.
Result<Value> set_graph(PaintingSession& session, const Value& args) {
  engine::Document& document = session.document;
  const bool grouped = engine::compositing_mode(document) == engine::CompositingMode::grouped;
  // While layers are grouped, any contact refuses the edit, whatever the new graph holds, so this
  // is settled before the arguments are read.
  if (grouped && pen_contact_active(session))
    return fail(new_action_error("stroke_active", "Finish the current contact before changing grouped layer filters"));
  // Arguments that are not an object, or that lack the graph key, are read as null and so take the
  // same reader and error conversion as a malformed graph.
  auto read = engine::read_value<engine::Graph>(args.is_object() ? args.value("graph", Value()) : Value());
  if (!read.ok()) return fail(action_error_from_json_error(std::move(read).error()));
  engine::Graph graph = std::move(read).value();
  // Both the new graph and the installed one are tested, so color effects can be neither added nor
  // removed during a contact. When neither graph has them, the edit goes on and an active session
  // contact is finished further down.
  if ((engine::graph_holds_color_effects(graph.nodes) ||
       engine::graph_holds_color_effects(document.compositing.graph.nodes)) &&
      pen_contact_active(session))
    return fail(new_action_error("stroke_active", "Finish the current contact before editing prepared color effects"));
  if (auto valid = engine::validate_compositing_graph(graph, document.layers.rasters.size(), {}); !valid.ok())
    return fail(make_action_error("invalid_graph", std::move(valid).error()));
  // A node sent without a type gets the one that belongs to its kind. This must happen before the
  // registry check, which is given these nodes.
  for (engine::Node& node : graph.nodes)
    if (!node.node_type) node.node_type = engine::node_type_for_kind(node.kind);
  if (session.registry != nullptr) TAVELU_TRY(check_image_node_type(*session.registry, graph.nodes));
  // A grouped document accepts only a linked graph.
  if (grouped && !graph.linked)
    return fail(new_action_error("group_graph", "Ungroup layers before enabling free compositing"));
  const engine::NativeBackend* backend = document.compositing.backend.get();
  // Only a graph with transparent nodes needs this capability, so other graphs pass this check
  // even when no compositor is bound.
  if (holds_kind(graph.nodes, NodeKindTag::transparent) && (backend == nullptr || !backend->supports_transparent_sources()))
    return fail(renderer_missing_error("Compositor does not support transparent image nodes"));
  if (auto modes = engine::check_graph_blend_modes(document, graph); !modes.ok())
    return fail(blend_mode_unavailable_error(std::move(modes).error()));
  if (auto mixing = engine::check_backdrop_mixing_supported(backend, graph.nodes, document.layers.groups); !mixing.ok())
    return fail(mix_unavailable_error(std::move(mixing).error()));
  TAVELU_TRY(check_adjustment_capabilities(backend, graph.nodes));
  // Everything installing can refuse is known before the contact ends.
  auto prepared = engine::prepare_compositing_graph(document, std::move(graph));
  if (!prepared.ok()) return fail(graph_error(std::move(prepared).error()));
  // The contact ends while the old graph is still installed, and only once the new one is certain
  // to be committed, so a refused request does not cut a stroke short.
  if (session.contact.active()) finish_active_contact_quietly(session);
  engine::commit_compositing_graph(document, std::move(prepared).value());
  // Written from the document and not from the request, so the caller sees what was installed,
  // including node types filled in above.
  return Value{{"graph", graph_value(document.compositing.graph)}};
}

Result<Value> catalog(const PaintingSession& session) {
  Value definitions = Value::array();
  // Without a registry the definitions stay an empty array and the rest of the catalog is still
  // answered.
  if (session.registry != nullptr) {
    const NodeDescriptorMap descriptors = collect_node_descriptors(*session.registry);
    // These pointers refer to entries of the local map, so they must be turned into values before
    // this block ends.
    std::vector<const plugins::NodeTypeDescriptor*> listed;
    for (const auto& [id, descriptor] : descriptors) listed.push_back(&descriptor);
    definitions = action_descriptors_to_value(listed);
  }
  Value answer = renderer_status_json(session);
  // The catalog keeps the other capability flags but leaves these two out; a graph read reports
  // them.
  answer.erase("renderer_available");
  answer.erase("renderer_transparent");
  Value kinds = Value::array();
  for (const std::string_view kind : catalog_node_kinds) kinds.push_back(std::string(kind));
  answer["version"] = 1;
  answer["max_nodes"] = engine::max_graph_nodes;
  answer["definitions"] = std::move(definitions);
  answer["workflow_schema"] = plugins::workflow_schema();
  answer["filters"] = plugins::filter_kind_names_json();
  answer["blend_modes"] = blend_modes_json();
  // Depends on the open document, while blend_modes above takes no account of it.
  answer["available_blend_modes"] = blend_mode_ids_to_json(engine::supported_blend_modes(session.document));
  answer["node_kinds"] = std::move(kinds);
  answer["graph_schema"] = plugins::graph_schema();
  answer["image_type"] = "straight_alpha_argb";
  answer["destructive"] = false;
  return answer;
}

}  // namespace

Result<Value> handle_compositing_action(PaintingSession& session, Operation operation, const Value& args) {
  switch (operation) {
    case Op::graph_read: return read_graph(session);
    case Op::graph_set: return set_graph(session, args);
    // Any operation other than read and set lands here, so a new operation routed to this handler
    // needs its own case or it will answer with the catalog.
    default: return catalog(session);
  }
}

Value renderer_status_json(const PaintingSession& session) {
  const engine::NativeBackend* backend = session.document.compositing.backend.get();
  // The null test short-circuits the call through the member pointer, so one lambda serves every
  // flag with or without a compositor.
  const auto has = [&](bool (engine::NativeBackend::*query)() const) { return backend != nullptr && (backend->*query)(); };
  return Value{{"renderer_available", backend != nullptr},
               {"renderer_transparent", has(&engine::NativeBackend::supports_transparent_sources)},
               {"renderer_mix", has(&engine::NativeBackend::supports_backdrop_mixing)},
               {"renderer_histogram_plan", has(&engine::NativeBackend::has_histogram_plan)},
               {"renderer_levels", has(&engine::NativeBackend::has_levels)},
               {"renderer_channel_levels", has(&engine::NativeBackend::has_channel_levels)},
               {"renderer_curves", has(&engine::NativeBackend::has_curves)},
               {"renderer_hsl", has(&engine::NativeBackend::has_hsl)},
               {"renderer_quantization", has(&engine::NativeBackend::has_quantization)}};
}

ActionError blend_mode_unavailable_error(std::string message) {
  return make_action_error("blend_mode_unavailable", std::move(message));
}
ActionError mix_unavailable_error(std::string message) { return make_action_error("mix_unavailable", std::move(message)); }
ActionError graph_error(std::string message) { return make_action_error("graph_error", std::move(message)); }
ActionError renderer_plan_error(std::string message) { return make_action_error("renderer_plan", std::move(message)); }
ActionError renderer_missing_error(std::string message) {
  return make_action_error("renderer_missing", std::move(message));
}
ActionError adjustment_renderer_error(std::string message) {
  return make_action_error("adjustment_renderer", std::move(message));
}

ActionError adjustment_capability_error(NodeKindTag failing_kind, std::string message) {
  switch (failing_kind) {
    case NodeKindTag::quantization: return make_action_error("quantization_unavailable", std::move(message));
    case NodeKindTag::hsl: return make_action_error("hsl_unavailable", std::move(message));
    case NodeKindTag::curves: return make_action_error("curves_unavailable", std::move(message));
    // Levels shares the default, so a kind that is not an adjustment would also be reported as
    // levels_unavailable. check_adjustment_capabilities passes only the four adjustment kinds.
    default: return make_action_error("levels_unavailable", std::move(message));
  }
}

}  // namespace tavelu::application
