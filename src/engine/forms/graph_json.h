#pragma once
// JSON forms of the compositing graph and its parameter records, in both
// carriers: value trees (keys sorted, 32-bit floats widened exactly) and
// compact text (keys in declaration order, 32-bit floats in their shortest
// digits). Readers accept objects by key and records also by position, and
// give the first fault met; text faults carry their line and column.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/json/content.h"
#include "common/json/json.h"
#include "common/json/text_reader.h"
#include "common/result.h"
#include "engine/document/composition.h"
#include "engine/graph/graph.h"

namespace tavelu::engine {

// ---- Value trees ------------------------------------------------------------

json::Value compositing_graph_to_value(const Graph& graph);
// The kind alone: {"kind": name, ...the variant's fields}.
json::Value node_kind_to_json_value(const NodeKind& kind);
json::Value blend_mode_to_json_value(BlendMode mode);
json::Value filter_kind_to_json_value(FilterKind kind);
json::Value levels_to_json(const Levels& levels);
json::Value levels_channels_to_json(const LevelsChannels& channels);
json::Value curves_to_json(const Curves& curves);
json::Value curve_to_json(const Curve& curve);
json::Value hsl_to_json(const Hsl& hsl);
json::Value quantization_to_json(const Quantization& quantization);
// Puts "position": [x, y] into an object under construction.
void insert_position_field(json::Value& object, NodePosition position);

Result<Graph, json::Error> read_compositing_graph_from_value(const json::Value& value);
Result<std::vector<Node>, json::Error> read_compositing_nodes_from_value(const json::Value& value);
Result<std::vector<Edge>, json::Error> read_compositing_edges_from_value(const json::Value& value);
// A kind on its own, as an object tagged by "kind" or as an array whose first
// element is the tag.
Result<NodeKind, json::Error> deserialize_node_kind(const json::Value& value);
Result<Levels, json::Error> read_levels_from_value(const json::Value& value);
Result<Curves, json::Error> read_curves_from_value(const json::Value& value);
Result<Hsl, json::Error> read_hsl_from_value(const json::Value& value);
Result<Quantization, json::Error> read_quantization_from_value(const json::Value& value);
// A byte of a levels range or curve point: any finite whole number 0..255.
Result<std::uint8_t, json::Error> read_levels_endpoint(const json::Value& value);

// The entries of a node object other than its own keys, as an object whose
// members keep their input order (repeated keys included).
using NodeKindContent = json::Content;
Result<NodeKind, json::Error> read_node_kind_from_content(const NodeKindContent& content);

// The Composition's per-layer entries, each written as [visible, opacity, blend
// mode name]; blend mode ids must be 0..25.
json::Value composition_layers_to_value(std::span<const LayerComposition> layers);
Result<std::vector<LayerComposition>, json::Error> read_composition_layers_from_value(const json::Value& value);

// ---- Compact text -----------------------------------------------------------

void write_compositing_graph_text(const Graph& graph, std::string& out);
void write_levels_text(const Levels& levels, std::string& out);
void write_curves_text(const Curves& curves, std::string& out);
void write_hsl_text(const Hsl& hsl, std::string& out);
void write_quantization_text(const Quantization& quantization, std::string& out);
void write_blend_mode_name_text(BlendMode mode, std::string& out);
void write_composition_layers_text(std::span<const LayerComposition> layers, std::string& out);

// Readers positioned before the value; on failure the fault is in reader.error().
bool deserialize_compositing_graph(json::TextReader& reader, Graph& out);
bool deserialize_compositing_nodes(json::TextReader& reader, std::vector<Node>& out);
bool deserialize_compositing_edges(json::TextReader& reader, std::vector<Edge>& out);
bool deserialize_composition_layers(json::TextReader& reader, std::vector<LayerComposition>& out);

// A whole text holding one graph and nothing after it.
Result<Graph, json::Error> read_compositing_graph_text(std::string_view text);

}  // namespace tavelu::engine
