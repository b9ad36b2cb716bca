/*
 * Turns a histogram answer in JSON into a checked HistogramResult, and builds the arguments of the
 * query it answers. Reading takes two stages: the Form fills a WireHistogram by member type, then
 * read_histogram_result tests the figures against each other and hands a node answer's scope to
 * validate_histogram_node_scope. histogram_result_matches is a separate last step, because a
 * well-formed answer can still belong to another revision, layer or port. The name tables serve
 * both directions, so requests and answers spell the enums alike.
 */
#include "desktop/panels/nodes/histogram/histogram_record.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "common/action_error_json.h"
#include "common/json/form.h"
#include "common/text_key.h"

namespace tavelu::desktop::nodes {
namespace {

// Requests index these tables by the enum's number and the codec reads with the same tables, so
// their order must follow the enum declarations: "layer" stands at 1 because
// HistogramSource::layer is 1.
constexpr std::array<std::string_view, 3> source_names = {"composite", "layer", "node"};
constexpr std::array<std::string_view, 2> view_names = {"source", "actual"};
constexpr std::array<std::string_view, 2> port_names = {"input", "output"};

// The answer as it stands on the wire, before its own checks.
struct WireHistogram {
  std::uint64_t document_identity = 0;
  std::uint64_t revision = 0;
  HistogramSource source = HistogramSource::composite;
  std::uint32_t max_samples = 0;
  std::uint64_t sampled_pixels = 0;
  std::uint64_t total_pixels = 0;
  std::uint64_t nontransparent_pixels = 0;
  bool exact = false;
  // The lengths are open here; read_histogram_result requires 256 entries in each before it copies
  // them.
  std::vector<std::uint64_t> red, green, blue, rgb;
  std::optional<std::uint64_t> layer_id;
  // On the wire these members lie flat beside the others. They are gathered here so that they can
  // be validated, or found unexpected with any(), in one call.
  HistogramScopeMembers scope;
};

ActionError result_error(std::string_view message) { return new_action_error("histogram_result", message); }

}  // namespace
}  // namespace tavelu::desktop::nodes

namespace tavelu::json {

template <>
struct Form<desktop::nodes::WireHistogram> {
  using W = desktop::nodes::WireHistogram;
  using S = desktop::nodes::HistogramScopeMembers;
  static constexpr std::string_view name = "HistogramResult";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // The members marked defaulted are those that only some answers carry: layer_id for a layer, the
  // rest for a node. Whether each had to be present is decided after reading, once the source is
  // known.
  static constexpr auto fields = std::tuple{
      field("document_identity", &W::document_identity, codec::u64),
      field("revision", &W::revision, codec::u64),
      field("source", &W::source, codec::enumeration<desktop::nodes::HistogramSource>(desktop::nodes::source_names)),
      field("max_samples", &W::max_samples, codec::u32),
      field("sampled_pixels", &W::sampled_pixels, codec::u64),
      field("total_pixels", &W::total_pixels, codec::u64),
      field("nontransparent_pixels", &W::nontransparent_pixels, codec::u64),
      field("exact", &W::exact, codec::boolean),
      field("red", &W::red, codec::list(codec::u64)),
      field("green", &W::green, codec::list(codec::u64)),
      field("blue", &W::blue, codec::list(codec::u64)),
      field("rgb", &W::rgb, codec::list(codec::u64)),
      field("layer_id", &W::layer_id, codec::optional(codec::u64), FieldRule::defaulted),
      field("graph_view", member_of<&W::scope, &S::graph_view>,
            codec::optional(codec::enumeration<desktop::nodes::HistogramGraphView>(desktop::nodes::view_names)),
            FieldRule::defaulted),
      field("node_id", member_of<&W::scope, &S::node_id>, codec::optional(codec::u32), FieldRule::defaulted),
      field("port", member_of<&W::scope, &S::port>,
            codec::optional(codec::enumeration<desktop::nodes::HistogramPort>(desktop::nodes::port_names)),
            FieldRule::defaulted),
      field("input_index", member_of<&W::scope, &S::input_index>, codec::optional(codec::u32), FieldRule::defaulted),
      field("resolved_node_id", member_of<&W::scope, &S::resolved_node_id>, codec::optional(codec::u32),
            FieldRule::defaulted),
      field("graph_enabled", member_of<&W::scope, &S::graph_enabled>, codec::optional(codec::boolean),
            FieldRule::defaulted),
      field("evaluation", member_of<&W::scope, &S::evaluation>, codec::optional(codec::string),
            FieldRule::defaulted)};
};

}  // namespace tavelu::json

namespace tavelu::desktop::nodes {

// Turns the optional members into a scope whose values are all set, except input_index. That one
// is left out of the first test because an output port must not have it.
Result<HistogramNodeScope, ActionError> validate_histogram_node_scope(const HistogramScopeMembers& members) {
  const ActionError invalid = result_error("Invalid histogram node scope metadata");
  if (!members.graph_view || !members.port || !members.node_id || !members.resolved_node_id ||
      !members.graph_enabled || !members.evaluation)
    return fail(invalid);
  const bool actual = *members.graph_view == HistogramGraphView::actual;
  // The evaluation text repeats the graph view in other words and must agree with it. It is not
  // copied into the scope, since graph_view already tells the same.
  if (*members.evaluation != (actual ? "actual_plan" : "source_declaration")) return fail(invalid);
  // Only a source view may report a disabled graph.
  if (actual && !*members.graph_enabled) return fail(invalid);
  if (*members.port == HistogramPort::input) {
    // Input indices run from 0 to 2, so 3 is refused. The resolved node of an input may differ
    // from the node asked for and is not compared here.
    if (!members.input_index || *members.input_index >= 3) return fail(invalid);
  } else if (members.input_index || *members.resolved_node_id != *members.node_id) {
    // An output resolves to its own node: node_id 7 needs resolved_node_id 7 and no input index.
    return fail(invalid);
  }
  return HistogramNodeScope{*members.graph_view,     *members.node_id,          *members.port,
                            members.input_index,     *members.resolved_node_id, *members.graph_enabled};
}

// The checks run from member types to metadata, scope and bins, and the first failure is returned,
// so a caller gets either a complete result or an error.
Result<HistogramResult, ActionError> read_histogram_result(json::Value value) {
  WireHistogram wire;
  json::Error error;
  if (!json::codec::nested<WireHistogram>.read(value, wire, error)) return fail(action_error_from_json_error(error));

  const bool layer_source = wire.source == HistogramSource::layer;
  // A layer answer needs an id from 1 to the largest 32-bit value; for the other sources an id is
  // itself an error.
  const bool layer_ok = layer_source ? wire.layer_id && *wire.layer_id >= 1 &&
                                           *wire.layer_id <= std::numeric_limits<std::uint32_t>::max()
                                     : !wire.layer_id;
  // With max_samples 1000, sampling 1000 of 4000 pixels passes only with exact false, and sampling
  // 500 of 500 only with exact true. Zero sampled pixels are refused, so a total of zero cannot
  // pass either.
  if (wire.document_identity == 0 || wire.max_samples < 1 || wire.max_samples > 65536 || wire.sampled_pixels < 1 ||
      wire.sampled_pixels > wire.max_samples || wire.total_pixels < wire.sampled_pixels ||
      wire.nontransparent_pixels > wire.sampled_pixels || wire.exact != (wire.sampled_pixels == wire.total_pixels) ||
      !layer_ok)
    return fail(result_error("Invalid histogram snapshot metadata"));

  std::optional<HistogramNodeScope> scope;
  if (wire.source != HistogramSource::node) {
    // A single stray scope member is enough to refuse a composite or layer answer.
    if (wire.scope.any()) return fail(result_error("Unexpected node scope metadata"));
  } else {
    auto validated = validate_histogram_node_scope(wire.scope);
    if (!validated.ok()) return fail(std::move(validated).error());
    scope = *validated;
  }

  HistogramResult result;
  // This order fixes the meaning of the first index of bins: 0 red, 1 green, 2 blue, 3 rgb. The
  // section draws index 3, so a change here must be made there too.
  const std::vector<std::uint64_t>* channels[] = {&wire.red, &wire.green, &wire.blue, &wire.rgb};
  for (std::size_t c = 0; c < 4; ++c) {
    // std::copy has no bound of its own, so the length must be tested before it runs.
    if (channels[c]->size() != 256) return fail(result_error("Histogram requires 256 bins per channel"));
    std::copy(channels[c]->begin(), channels[c]->end(), result.bins[c].begin());
  }
  result.document_identity = wire.document_identity;
  result.revision = wire.revision;
  result.source = wire.source;
  result.layer_id = wire.layer_id;
  result.max_samples = wire.max_samples;
  result.sampled_pixels = wire.sampled_pixels;
  result.total_pixels = wire.total_pixels;
  result.nontransparent_pixels = wire.nontransparent_pixels;
  result.exact = wire.exact;
  result.node_scope = scope;
  return result;
}

// Scope arguments go out only with the source they belong to. Identity and revision are sent for a
// node alone, yet histogram_result_matches compares them for every source.
json::Value histogram_request_arguments(const HistogramRequest& request) {
  json::Value args{{"max_samples", request.max_samples},
                   {"source", std::string(source_names[static_cast<std::size_t>(request.source)])}};
  if (request.source == HistogramSource::layer && request.layer_id) args["layer_id"] = *request.layer_id;
  if (request.source == HistogramSource::node && request.node) {
    const HistogramNodeScope& node = *request.node;
    args["graph_view"] = std::string(view_names[static_cast<std::size_t>(node.graph_view)]);
    args["node_id"] = node.node_id;
    args["port"] = std::string(port_names[static_cast<std::size_t>(node.port)]);
    // A missing index is sent as 0, and histogram_result_matches applies the same default; the two
    // must change together.
    if (node.port == HistogramPort::input) args["input_index"] = node.input_index.value_or(0);
    args["document_identity"] = request.document_identity;
    args["document_revision"] = request.document_revision;
  }
  return args;
}

bool histogram_result_matches(const HistogramResult& result, const HistogramRequest& request) {
  if (result.document_identity != request.document_identity || result.revision != request.document_revision ||
      result.source != request.source || result.max_samples != request.max_samples)
    return false;
  // The layer id, and below it the node scope, must be present exactly when the requested source
  // calls for them.
  if (result.layer_id.has_value() != (request.source == HistogramSource::layer)) return false;
  // A request without a layer id equals no answered id, so such an answer is refused.
  if (result.layer_id && result.layer_id != request.layer_id) return false;
  if (result.node_scope.has_value() != (request.source == HistogramSource::node)) return false;
  if (!result.node_scope) return true;
  if (!request.node) return false;
  const HistogramNodeScope& got = *result.node_scope;
  const HistogramNodeScope& asked = *request.node;
  if (got.node_id != asked.node_id || got.graph_view != asked.graph_view || got.port != asked.port) return false;
  // An output answer must have no index. An input answer must have one, and when the request named
  // none it must be 0.
  if (asked.port == HistogramPort::output) return !got.input_index.has_value();
  return got.input_index.has_value() && *got.input_index == asked.input_index.value_or(0);
}

}  // namespace tavelu::desktop::nodes
