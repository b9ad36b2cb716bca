/*
 * Turns the JSON arguments of a histogram query into one HistogramSource and refuses selectors
 * that do not belong to the chosen source. The source name is settled first, then foreign
 * selectors are refused, then the source's own selectors are read, and the sample budget comes
 * last for every source. Fields that the chosen source does not use keep their defaults.
 */
#include "application/compositing/histogram_arguments.h"

#include <array>
#include <string>

#include "common/arguments.h"

namespace tavelu::application {
namespace {

using json::Value;

ActionError source_error(std::string_view message) { return new_action_error("histogram_source", message); }

// The pointer leads into args and is valid only as long as args is. It is null for a missing key
// and for args that is not an object, but a key holding JSON null still counts as present.
const Value* member(const Value& args, std::string_view key) {
  if (!args.is_object()) return nullptr;
  const auto found = args.find(key);
  return found == args.end() ? nullptr : &*found;
}

// The type is tested before get_ref, which may only be asked for a string when the value holds
// one.
bool is_string(const Value* value, std::string_view text) {
  return value != nullptr && value->is_string() && value->get_ref<const std::string&>() == text;
}

constexpr std::array<std::string_view, 6> node_selectors = {"graph_view",        "node_id",          "port",
                                                            "input_index",       "document_identity", "document_revision"};

}  // namespace

Result<std::uint32_t> read_histogram_selector(const Value& args, std::string_view key) {
  const Value* value = member(args, key);
  const std::optional<std::uint32_t> number = value != nullptr ? json_value_as_u32(*value) : std::nullopt;
  if (!number) return fail(source_error("Histogram source requires an explicit integer selector"));
  return *number;
}

Result<HistogramSource> read_histogram_source_arguments(const Value& args) {
  const Value* source = member(args, "source");
  // Without a source key the composite is meant, so empty arguments form a valid query.
  std::string name = "composite";
  if (source != nullptr) {
    if (!source->is_string()) return fail(source_error("Unknown histogram source"));
    name = source->get<std::string>();
  }
  // Unknown names pass through here too, so "nodes" with a node_id is refused for its selector
  // before the name itself is looked at.
  if (name != "node")
    for (const std::string_view selector : node_selectors)
      if (member(args, selector) != nullptr)
        return fail(source_error("Node selectors are forbidden for composite and layer scopes"));
  if (name != "layer" && member(args, "layer_id") != nullptr)
    return fail(source_error("Only raw layer scope accepts a layer_id"));

  HistogramSource read;
  if (name == "composite") {
    read.kind = HistogramSourceKind::composite;
  } else if (name == "layer") {
    read.kind = HistogramSourceKind::layer;
    auto id = read_histogram_selector(args, "layer_id");
    if (!id.ok()) return fail(std::move(id).error());
    // Zero is what the field holds when no layer is named, so it cannot stand for a raster.
    if (*id == 0) return fail(source_error("Raw histogram source requires a stable raster ID"));
    read.layer_id = *id;
  } else if (name == "node") {
    const Value* view = member(args, "graph_view");
    if (is_string(view, "source")) {
      read.graph_view = engine::HistogramGraphView::source;
    } else if (is_string(view, "actual")) {
      read.graph_view = engine::HistogramGraphView::actual;
    } else {
      return fail(source_error("Node histogram requires an explicit graph view"));
    }
    auto node = read_histogram_selector(args, "node_id");
    if (!node.ok()) return fail(std::move(node).error());
    read.node_id = *node;
    const Value* port = member(args, "port");
    if (is_string(port, "input")) {
      read.kind = HistogramSourceKind::node_input;
      auto index = read_histogram_selector(args, "input_index");
      if (!index.ok()) return fail(std::move(index).error());
      // Indexes 0, 1 and 2 pass; whether the node has that input is not decided here.
      if (*index > 2) return fail(source_error("Invalid histogram input index"));
      read.input_index = *index;
    } else if (is_string(port, "output")) {
      read.kind = HistogramSourceKind::node_output;
      if (member(args, "input_index") != nullptr)
        return fail(source_error("Output histogram does not accept an input index"));
    } else {
      return fail(source_error("Node histogram requires an explicit image port"));
    }
    auto identity = read_histogram_selector(args, "document_identity");
    if (!identity.ok()) return fail(std::move(identity).error());
    // Zero is refused for the identity only; a node ID or a revision of 0 is accepted.
    if (*identity == 0) return fail(source_error("Invalid histogram document identity"));
    read.document_identity = *identity;
    auto revision = read_histogram_selector(args, "document_revision");
    if (!revision.ok()) return fail(std::move(revision).error());
    read.document_revision = *revision;
  } else {
    return fail(source_error("Unknown histogram source"));
  }

  if (const Value* budget = member(args, "max_samples")) {
    const std::optional<std::uint32_t> samples = json_value_as_u32(*budget);
    // The budget is optional and stays at 65536 when the key is absent. Both 1 and the maximum
    // itself are accepted.
    if (!samples || *samples < 1 || *samples > TAVELU_HISTOGRAM_MAX_SAMPLES)
      return fail(source_error("Invalid histogram sample budget"));
    read.max_samples = *samples;
  }
  return read;
}

}  // namespace tavelu::application
