/*
 * Takes a snapshot of a graph's nodes for one view, carries the chosen node from one snapshot to
 * the next, and decides whether a kept result still matches the document and the settings.
 * build_histogram_node_list makes the snapshot, replace_histogram_node_list installs it in the
 * target and may drop the choice, and resolve_histogram_node_target turns the choice into a node
 * and port. histogram_result_is_current relies on that resolution for node results, so these also
 * need a held list that matches the document's identity and revision.
 */
#include "desktop/panels/nodes/histogram/histogram_state.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <tuple>

#include "common/text_key.h"
#include "desktop/panels/nodes/node_titles.h"
#include "desktop/panels/nodes/plugin_text.h"
#include "engine/document/document.h"
#include "engine/document/name_rules.h"
#include "engine/graph/display_title.h"

namespace tavelu::desktop::nodes {
namespace {

// A node whose type id is listed here is titled by builtin_title; another id is looked up in the
// node descriptors, so these spellings must match the stored ids exactly.
constexpr std::array<std::string_view, 12> builtin_type_ids = {
    "compositing.transparent", "compositing.layer",     "compositing.filter",     "compositing.levels",
    "compositing.curves",      "compositing.hsl",       "compositing.blend",      "compositing.mix",
    "compositing.mask_source", "compositing.apply_mask", "compositing.masked_mix", "compositing.output"};

// The default of one input covers single-input kinds such as levels and curves, and a new kind
// lands there too unless it gets its own case.
std::uint32_t input_count(engine::NodeKindTag tag) {
  using T = engine::NodeKindTag;
  switch (tag) {
    case T::transparent:
    case T::layer:
    case T::mask_source: return 0;
    case T::blend:
    case T::mix:
    case T::apply_mask: return 2;
    case T::masked_mix: return 3;
    default: return 1;
  }
}

const char* builtin_title(const engine::NodeKind& kind) {
  using K = engine::NodeKind;
  if (const auto* filter = kind.get_if<K::Filter>()) {
    constexpr const char* names[] = {tr_key("Invert"), tr_key("Grayscale"), tr_key("Brightness"), tr_key("Contrast"),
                                     tr_key("Saturation")};
    // The enum value indexes names, so the order of names must follow the enum; a value of 5 or
    // more shows as Invert.
    const auto index = static_cast<std::size_t>(filter->filter);
    return index < 5 ? names[index] : names[0];
  }
  if (const auto* quantization = kind.get_if<K::Quantization>())
    return quantization->quantization.effect == engine::QuantizationEffect::threshold ? tr_key("Threshold")
                                                                                       : tr_key("Posterize");
  switch (kind.tag()) {
    case engine::NodeKindTag::transparent: return tr_key("Transparent");
    case engine::NodeKindTag::layer: return tr_key("Layer");
    case engine::NodeKindTag::levels: return tr_key("Levels");
    case engine::NodeKindTag::curves: return tr_key("Curves");
    case engine::NodeKindTag::hsl: return tr_key("Hue/Saturation");
    case engine::NodeKindTag::blend: return tr_key("Blend");
    case engine::NodeKindTag::mix: return tr_key("Backdrop Mix");
    case engine::NodeKindTag::apply_mask: return tr_key("Apply Mask");
    case engine::NodeKindTag::masked_mix: return tr_key("Masked Backdrop Mix");
    case engine::NodeKindTag::output: return tr_key("Canvas Output");
    default: return tr_key("Mask");
  }
}

// Searches the map backwards, from node id to key, by walking it; if two keys share a node, the
// first in iteration order wins.
template <class Map>
std::optional<std::uint64_t> key_of_node(const Map& map, std::uint32_t node_id) {
  for (const auto& [id, node] : map)
    if (node == node_id) return id;
  return std::nullopt;
}

}  // namespace

const HistogramNodeEntry* HistogramNodeList::find(std::uint32_t node_id) const {
  for (const HistogramNodeEntry& entry : entries)
    if (entry.node_id == node_id) return &entry;
  return nullptr;
}

// The held list must describe this very document, revision and view, else nothing resolves: a list
// at revision 7 yields no target once the document is at 8.
std::optional<ResolvedNodeTarget> resolve_histogram_node_target(const HistogramNodeTarget& target,
                                                                std::uint64_t document_identity,
                                                                std::uint64_t document_revision) {
  const HistogramNodeList* list = target.node_list.get();
  if (list == nullptr || list->document_identity != document_identity ||
      list->document_revision != document_revision || list->graph_view != target.graph_view ||
      list->entries.empty() || target.node_tag != 1)
    return std::nullopt;
  const HistogramNodeEntry* entry = list->find(target.node_id);
  if (entry == nullptr) return std::nullopt;
  // An input resolves only if the list shows an edge into it; for the output port input_index is
  // copied but not checked.
  if (target.port == HistogramPort::input) {
    const bool connected = std::any_of(entry->inputs.begin(), entry->inputs.end(), [&](const HistogramNodeInput& in) {
      return in.index == target.input_index && in.connected;
    });
    if (!connected) return std::nullopt;
  }
  return ResolvedNodeTarget{target.port == HistogramPort::input, target.input_index, target.node_id,
                            target.graph_view, target.port};
}

bool histogram_result_is_current(const HistogramPanelState& state, const HistogramDocumentFacts& document) {
  // A contact in progress makes the result count as outdated, even if everything else matches.
  if (document.contact || state.document_identity != document.identity) return false;
  const HistogramResult* result = state.result.get();
  if (result == nullptr || result->document_identity != state.document_identity ||
      result->revision != document.revision)
    return false;
  // Changing the source or the sample limit in the panel outdates the result even when the
  // document is the same.
  if (result->source != state.source || result->max_samples != state.max_samples) return false;
  switch (result->source) {
    case HistogramSource::composite: return true;
    // A layer result follows the active layer: one taken of layer 7 stops being current once layer
    // 9 is active, and one without a layer id never is.
    case HistogramSource::layer: return result->layer_id && *result->layer_id == document.active_layer_id;
    case HistogramSource::node: break;
  }
  if (!result->node_scope) return false;
  const auto resolved = resolve_histogram_node_target(state.target, document.identity, document.revision);
  if (!resolved) return false;
  const HistogramNodeScope& scope = *result->node_scope;
  if (scope.node_id != resolved->node_id || scope.graph_view != resolved->graph_view || scope.port != resolved->port)
    return false;
  // A scope with an input index matches only a chosen input of that index; one without matches
  // only the output.
  if (scope.input_index) return resolved->is_input && resolved->input_index == *scope.input_index;
  return !resolved->is_input;
}

HistogramNodeList build_histogram_node_list(const engine::Graph& graph, const engine::Document& document,
                                            HistogramGraphView view, const application::NodeDescriptorMap* types) {
  HistogramNodeList list;
  list.document_identity = document.identity;
  list.graph_view = view;
  const engine::CompositionState& installed = document.compositing.installed;
  const bool actual = view == HistogramGraphView::actual;
  for (const engine::Node& node : graph.nodes) {
    HistogramNodeSignature signature;
    signature.node_id = node.id;
    signature.kind = node.kind.tag();
    signature.node_type = node.node_type;
    const auto* layer = node.kind.get_if<engine::NodeKind::Layer>();
    // The index may lie past the records, so it is checked before use; such a node gets no layer
    // id and no layer name.
    const bool layer_inside = layer != nullptr && layer->index < document.layers.records.size();
    if (layer_inside) signature.layer_id = document.layers.records[layer->index].id;
    if (const auto* mask = node.kind.get_if<engine::NodeKind::MaskSource>()) signature.mask_id = mask->mask_id;
    std::optional<std::uint64_t> group, adjustment;
    if (actual) {
      group = key_of_node(installed.group_nodes, node.id);
      if (!group) adjustment = key_of_node(installed.adjustment_nodes, node.id);
      if (group) signature.stands_for = 1, signature.stands_for_id = *group;
      if (adjustment) signature.stands_for = 2, signature.stands_for_id = *adjustment;
    }
    // Mask sources leave a signature, so adding or removing one counts as a change of structure,
    // but they get no entry and so cannot be resolved as a choice.
    list.signatures.push_back(signature);
    if (node.kind.is<engine::NodeKind::MaskSource>()) continue;

    HistogramNodeEntry entry;
    entry.node_id = node.id;
    const bool builtin =
        !node.node_type || std::find(builtin_type_ids.begin(), builtin_type_ids.end(), *node.node_type) !=
                               builtin_type_ids.end();
    // With no descriptor map, found is a default iterator that must not be compared, hence the
    // null test that comes first in the condition.
    if (builtin) {
      entry.title = builtin_title(node.kind);
    } else if (const auto found = types != nullptr ? types->find(*node.node_type) : decltype(types->end()){};
               types != nullptr && found != types->end()) {
      entry.title = found->second.title;
      entry.title_scope = found->second.owner;
    } else {
      entry.title = engine::node_kind_display_title(node.kind);
    }
    if (group || adjustment) {
      const engine::GroupTree* tree = document.layers.groups ? &*document.layers.groups : nullptr;
      if (tree != nullptr && group) {
        for (const auto& each : tree->groups)
          if (each.id == *group) entry.label = each.name;
      } else if (tree != nullptr) {
        for (const auto& each : tree->adjustments)
          if (each.id == *adjustment) entry.label = each.body.name;
      }
    }
    // A group or adjustment name takes precedence over the layer's own.
    if (!entry.label && layer_inside) {
      const std::string& name = document.layers.records[layer->index].name;
      // An unnamed layer's text is translated when shown, as its row's is.
      if (name.empty()) {
        entry.title = engine::layer_display_name(name, layer->index);
        entry.title_scope.clear();
      } else {
        entry.label = name;
      }
    }
    // Each slot gets a record, wired or not: a blend fed only on input 1 by node 5 gives {0,
    // false, 0} and {1, true, 5}.
    for (std::uint32_t input = 0; input < input_count(node.kind.tag()); ++input) {
      HistogramNodeInput in{input, false, 0};
      for (const engine::Edge& edge : graph.edges)
        if (edge.to == node.id && edge.input == input) in = {input, true, edge.from};
      entry.inputs.push_back(in);
    }
    list.entries.push_back(std::move(entry));
  }
  // Sorting signatures and edges makes the comparison in replace_histogram_node_list blind to the
  // graph's storage order; entries keep that order.
  std::stable_sort(list.signatures.begin(), list.signatures.end(),
                   [](const auto& a, const auto& b) { return a.node_id < b.node_id; });
  list.edges = graph.edges;
  std::sort(list.edges.begin(), list.edges.end(), [](const engine::Edge& a, const engine::Edge& b) {
    return std::tie(a.from, a.to, a.input) < std::tie(b.from, b.to, b.input);
  });
  return list;
}

// Labels and titles are not compared, so renaming a layer keeps the choice. With no list held yet,
// the choice is left as it is.
void replace_histogram_node_list(HistogramNodeTarget& target, bool& structure_changed,
                                 std::shared_ptr<const HistogramNodeList> list) {
  if (const HistogramNodeList* held = target.node_list.get()) {
    if (held->document_identity != list->document_identity || held->graph_view != list->graph_view) {
      target.node_tag = 0;
      structure_changed = false;
    } else if (held->signatures != list->signatures || held->edges != list->edges) {
      // Must be tested before node_tag is cleared, as only the loss of a chosen node raises the
      // flag.
      if (target.node_tag == 1) structure_changed = true;
      target.node_tag = 0;
    }
  }
  // Comes last because held points to the old list, which this assignment may free.
  target.node_list = std::move(list);
}

// A label is shown untranslated: "Sky" on node 4 reads "Sky · #4".
std::string histogram_node_label(const HistogramNodeEntry& entry) {
  std::string text =
      entry.label ? *entry.label
                  : std::string(i18n::translate_plugin_text(entry.title_scope, i18n::current_language(),
                                                            entry.title.c_str()));
  return text + " \u00b7 #" + std::to_string(entry.node_id);
}

}  // namespace tavelu::desktop::nodes
