/*
 * Decides when the composed graph must be read again, and rebuilds the view from the answer.
 * composition_needs_refresh compares a fresh snapshot of the document with the one stored in the
 * state; refresh_composition_view replaces that snapshot, runs the query, reads the entries and
 * the graph, assigns columns, resolves overlaps and fills the widget's graph. Node ids tie these
 * steps together: entries, earlier positions and measured sizes are all looked up by id. Positions
 * must be collected from the old view graph before it is replaced.
 */
#include "desktop/panels/nodes/composition/composition_refresh.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <map>

#include "common/arguments.h"
#include "engine/document/document.h"
#include "engine/forms/compositing_graph.h"

namespace tavelu::desktop::nodes {
namespace {

// Returns null both for a missing key and for a value that is not an object, so lookups can be
// chained without a type check in between. The pointer refers into the object and is valid while
// that object lives unchanged.
const json::Value* member(const json::Value& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

// The members a group object and an adjustment row share; nothing when one
// is missing or of another form.
std::optional<CompositionEntry> read_common(const json::Value& value, std::uint32_t& node_id) {
  const json::Value* id = member(value, "node_id");
  const json::Value* name = member(value, "name");
  const json::Value* visible = member(value, "visible");
  const json::Value* opacity = member(value, "opacity");
  const std::optional<std::uint32_t> node = id != nullptr ? json_value_as_u32(*id) : std::nullopt;
  if (!node) return std::nullopt;
  if (name == nullptr || !name->is_string() || visible == nullptr || !visible->is_boolean() || opacity == nullptr ||
      !opacity->is_number())
    return std::nullopt;
  const double level = opacity->get<double>();
  // Written as a negated range test so that NaN is rejected too: its comparisons are false, which
  // makes the whole condition true.
  if (!(level >= 0.0 && level <= 1.0)) return std::nullopt;
  // Written after the last check, so a rejected value leaves the caller's id as it was.
  node_id = *node;
  CompositionEntry entry;
  entry.name = name->get<std::string>();
  entry.visible = visible->get<bool>();
  entry.opacity = static_cast<float>(level);
  return entry;
}

}  // namespace

// Copies the facts whose change calls for a refresh. A new document input that affects the shown
// composition has to be added here and to CompositionInputs, or the page keeps showing the old
// result until something else changes.
CompositionInputs composition_inputs(const engine::Document& document) {
  CompositionInputs inputs;
  inputs.identity = document.identity;
  inputs.generation = document.compositing.generation;
  if (document.layers.groups) {
    for (const engine::Adjustment& adjustment : document.layers.groups->adjustments) {
      const engine::AdjustmentBody& body = adjustment.body;
      // The amount is compared by its bits. A NaN then equals itself and does not force a refresh
      // on each check, while 0.0 and -0.0 count as different.
      inputs.adjustments.push_back({adjustment.id, body.name, body.node_type, body.visible, body.opacity, body.filter,
                                    std::bit_cast<std::uint32_t>(body.amount)});
    }
  }
  const auto& records = document.layers.records;
  const auto& rasters = document.layers.rasters;
  // Records and rasters are paired by index, and the loop stops at the shorter list.
  for (std::size_t i = 0; i < records.size() && i < rasters.size(); ++i)
    inputs.layers.push_back({records[i].id, rasters[i].visible != 0, rasters[i].opacity,
                             static_cast<std::uint8_t>(rasters[i].blend_mode)});
  return inputs;
}

// The graph comparison runs last, once the snapshot is known to match, so a changed input is
// answered without it.
bool composition_needs_refresh(const CompositionViewState& state, const engine::Document& document) {
  if (!state.inputs || !state.source_graph) return true;
  if (!(*state.inputs == composition_inputs(document))) return true;
  return !engine::compositing_graph_eq(document.compositing.graph, *state.source_graph);
}

// A compositing member that is missing, not a string or an unknown word does not reject the group;
// the entry keeps its default, isolated.
std::optional<CompositionEntry> read_group_entry(const json::Value& value, std::uint32_t& node_id) {
  auto entry = read_common(value, node_id);
  if (!entry) return std::nullopt;
  entry->kind = EntryKind::group;
  if (const json::Value* compositing = member(value, "compositing");
      compositing != nullptr && compositing->is_string() && compositing->get<std::string>() == "pass_through")
    entry->compositing = EntryCompositing::pass_through;
  return entry;
}

// Rows of another kind are skipped before their members are read, so they yield no entry even when
// they carry a node id, name and opacity.
std::optional<CompositionEntry> read_adjustment_row_entry(const json::Value& value, std::uint32_t& node_id) {
  const json::Value* kind = member(value, "kind");
  if (kind == nullptr || !kind->is_string() || kind->get<std::string>() != "adjustment") return std::nullopt;
  auto entry = read_common(value, node_id);
  if (entry) entry->kind = EntryKind::adjustment;
  return entry;
}

// One malformed item is dropped and the rest are still read. The shared id is used only when the
// reader returned an entry, so a value left from an earlier item is not paired with a failed one.
// Duplicate ids are kept here and settled by the caller.
std::vector<std::pair<std::uint32_t, CompositionEntry>> read_composition_entries(const json::Value& groups,
                                                                                 const json::Value& rows) {
  std::vector<std::pair<std::uint32_t, CompositionEntry>> entries;
  std::uint32_t id = 0;
  if (groups.is_array())
    for (const json::Value& group : groups)
      if (auto entry = read_group_entry(group, id)) entries.emplace_back(id, std::move(*entry));
  if (rows.is_array())
    for (const json::Value& row : rows)
      if (auto entry = read_adjustment_row_entry(row, id)) entries.emplace_back(id, std::move(*entry));
  return entries;
}

// Starts every node in column 0 and pushes edge targets to the right until a pass changes nothing.
// With edges A to B, B to C and A to C, the columns become 0, 1 and 2: the direct edge asks for
// column 1, but the longer path sets C to 2.
std::vector<std::uint32_t> layout_composition_graph(const engine::Graph& graph) {
  std::map<std::uint32_t, std::uint32_t> column;
  for (const engine::Node& node : graph.nodes) column[node.id] = 0;
  // Without cycles, as many passes as nodes are enough in any edge order. The bound also ends the
  // loop on a cyclic graph, whose columns would otherwise grow without end.
  for (std::size_t pass = 0; pass < graph.nodes.size(); ++pass) {
    bool changed = false;
    for (const engine::Edge& edge : graph.edges) {
      const auto from = column.find(edge.from);
      const auto to = column.find(edge.to);
      // The engine's graph names only its own nodes; a stray edge is skipped.
      if (from == column.end() || to == column.end()) continue;
      if (to->second < from->second + 1) {
        to->second = from->second + 1;
        changed = true;
      }
    }
    if (!changed) break;
  }
  std::vector<std::uint32_t> columns;
  columns.reserve(graph.nodes.size());
  for (const engine::Node& node : graph.nodes) columns.push_back(column[node.id]);
  return columns;
}

namespace {

// The comparisons are strict, so boxes exactly `gap` apart do not overlap. With a box at y 0,
// height 50 and gap 10, one at y 60 is free and one at y 59 is not.
bool boxes_overlap(ImVec2 a, ImVec2 a_size, ImVec2 b, ImVec2 b_size, float gap) {
  return a.x < b.x + b_size.x + gap && b.x < a.x + a_size.x + gap && a.y < b.y + b_size.y + gap &&
         b.y < a.y + a_size.y + gap;
}

}  // namespace

std::vector<ImVec2> place_composition_nodes(const std::vector<NodePlacing>& nodes, float gap) {
  std::vector<ImVec2> at(nodes.size());
  std::vector<bool> placed(nodes.size(), false);
  // Tests against placed boxes alone and returns the first one hit in node order, or nothing when
  // the place is free.
  const auto covers = [&](std::size_t i, ImVec2 where) -> std::optional<std::size_t> {
    for (std::size_t j = 0; j < nodes.size(); ++j)
      if (placed[j] && j != i && boxes_overlap(where, nodes[i].size, at[j], nodes[j].size, gap)) return j;
    return std::nullopt;
  };
  // Kept places are settled in a pass of their own, before any computed one, so a new node cannot
  // take the spot of a node the user placed later in the order. When two kept boxes collide, the
  // earlier stays and the later falls through to the second pass.
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (!nodes[i].kept || covers(i, *nodes[i].kept)) continue;
    at[i] = *nodes[i].kept;
    placed[i] = true;
  }
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (placed[i]) continue;
    // A node whose kept place was refused starts from its computed place, not from the kept one.
    // On a hit it moves to just below that box: one at y 0 with height 50 and gap 10 sends it to y
    // 60, with x unchanged.
    ImVec2 where = nodes[i].computed;
    // Each step passes one box for good: at most one step per node.
    for (std::size_t step = 0; step <= nodes.size(); ++step) {
      const std::optional<std::size_t> hit = covers(i, where);
      if (!hit) break;
      where.y = at[*hit].y + nodes[*hit].size.y + gap;
    }
    at[i] = where;
    placed[i] = true;
  }
  return at;
}

void refresh_composition_view(CompositionViewState& state, const engine::Document& document,
                              const CompositionQuery& query, float control_height) {
  state.inputs = composition_inputs(document);
  state.source_graph = engine::clone_graph(document.compositing.graph);

  // Where the user left each shown node, by id; a later slot wins.
  std::map<std::uint32_t, std::pair<engine::NodeKindTag, ImVec2>> previous;
  for (const auto slot : state.view_graph.indexes())
    previous[state.view_graph[slot].id] = {state.view_graph[slot].kind.tag(),
                                           state.view_graph.placement(slot).position};
  // Also true after a failed refresh, because failing empties the view graph. The next success
  // then lays the nodes out anew and asks for a fit.
  const bool first = previous.empty();

  // Reports the message and clears the graph. Both calls come before the entries and renderer
  // flags are touched, so those keep their earlier values.
  const auto fail_with = [&](std::string message) {
    state.error = std::move(message);
    state.view_graph = CompositionGraph{};
  };
  const auto answer = query(Action{"graph.read", json::Value::object(), std::nullopt});
  if (!answer.ok()) return fail_with(answer.error().message);
  // Stands in for missing members: the graph reader gets null and its result decides, and a null
  // list is no array and so yields no entries.
  static const json::Value null_value;
  const json::Value* result = member(answer.value(), "result");
  const json::Value* effective = result != nullptr ? member(*result, "effective_graph") : nullptr;
  auto graph = engine::read_value<engine::Graph>(effective != nullptr ? *effective : null_value);
  if (!graph.ok()) return fail_with(graph.error().message());

  const json::Value* groups = result != nullptr ? member(*result, "groups") : nullptr;
  const json::Value* group_list = groups != nullptr ? member(*groups, "groups") : nullptr;
  const json::Value* row_list = groups != nullptr ? member(*groups, "rows") : nullptr;
  auto pairs = read_composition_entries(group_list != nullptr ? *group_list : null_value,
                                        row_list != nullptr ? *row_list : null_value);
  // The sort is stable, so pairs with the same id stay in reading order, groups before rows. The
  // assignment below lets the last one win: an adjustment row replaces a group with the same node
  // id.
  std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  state.entries.clear();
  for (auto& [id, entry] : pairs) state.entries[id] = std::move(entry);
  // A missing flag or one that is not a boolean counts as false, which makes the view show its
  // compositor warnings when they apply.
  const auto flag = [&](const char* key) {
    const json::Value* value = result != nullptr ? member(*result, key) : nullptr;
    return value != nullptr && value->is_boolean() && value->get<bool>();
  };
  state.renderer_transparent = flag("renderer_transparent");
  state.renderer_mix = flag("renderer_mix");

  state.view_graph = CompositionGraph{};
  const std::vector<std::uint32_t> columns = layout_composition_graph(*graph);
  std::map<std::uint32_t, std::uint32_t> rows_taken;
  // A node not drawn yet counts as large as the largest drawn one (before
  // any, a box of the cell's size); the frame after the refresh measures it.
  ImVec2 estimate(8 * control_height, 5 * control_height);
  // Width and height grow separately. With control height 20 the start is 160 by 100; known sizes
  // 200 by 50 and 100 by 90 then give 200 by 100.
  for (const auto& [id, size] : state.node_sizes) estimate = ImVec2(std::max(estimate.x, size.x), std::max(estimate.y, size.y));
  std::vector<NodePlacing> placing;
  placing.reserve(graph->nodes.size());
  for (std::size_t i = 0; i < graph->nodes.size(); ++i) {
    const engine::Node& node = graph->nodes[i];
    const std::uint32_t column = columns[i];
    // Rows are handed out per column in node order; a column's counter starts at 0 when first
    // used.
    const std::uint32_t row = rows_taken[column]++;
    NodePlacing place;
    // Cells are 10 by 6 control heights. At control height 20, column 2 and row 1 give the point
    // (400, 120).
    place.computed = ImVec2(static_cast<float>(column) * 10 * control_height, static_cast<float>(row) * 6 * control_height);
    // The kind must match as well as the id, so an id that now names another kind of node does not
    // inherit the old position.
    if (const auto kept = previous.find(node.id); kept != previous.end() && kept->second.first == node.kind.tag())
      place.kept = kept->second.second;
    const auto known = state.node_sizes.find(node.id);
    place.size = known != state.node_sizes.end() ? known->second : estimate;
    placing.push_back(place);
  }
  const std::vector<ImVec2> places = place_composition_nodes(placing, control_height / 2);
  std::map<std::uint32_t, ui::node_graph::NodeIndex> placed;
  for (std::size_t i = 0; i < graph->nodes.size(); ++i) {
    engine::Node node = graph->nodes[i];
    node.position = {places[i].x, places[i].y};
    // Read before the node is moved into the view graph. The map from id to slot is needed below,
    // as edges name ids and wires name slots.
    const std::uint32_t id = node.id;
    placed[id] = state.view_graph.insert(places[i], std::move(node), true);
  }
  // The sizes used so far may be estimates; this asks the view to check for overlaps again once
  // the nodes have been drawn.
  state.settle_pending = true;
  // Wires come after the node loop because both ends need a slot. They leave from output pin 0 and
  // enter the pin given by the edge's input number; an edge with an unknown end is skipped.
  for (const engine::Edge& edge : graph->edges) {
    const auto from = placed.find(edge.from);
    const auto to = placed.find(edge.to);
    if (from == placed.end() || to == placed.end()) continue;
    state.view_graph.wires().insert(ui::node_graph::Wire{ui::node_graph::OutPin{from->second, 0},
                                                         ui::node_graph::InPin{to->second, edge.input}});
  }
  // Later refreshes leave the flag alone, so the user's pan and zoom survive them and a fit
  // already requested is not lost.
  if (first) state.fit_requested = true;
  state.error.clear();
}

}  // namespace tavelu::desktop::nodes
