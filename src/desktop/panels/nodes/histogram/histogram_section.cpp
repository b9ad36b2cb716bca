/*
 * Draws the Histogram section, keeps its choices and runs its queries. show_histogram_panel
 * collects the document's facts and services into inputs, show_histogram_section draws from them,
 * and the refresh button sends a request through the runner it was given and stores the checked
 * answer in HistogramPanelState. Each entry first adopts the document's identity, so choices made
 * for another document are gone before they are used. The node list is a snapshot stamped with
 * identity, revision and graph view, and is rebuilt when one of them changes. An outdated result
 * keeps its figures on screen but loses its plot.
 */
#include "desktop/panels/nodes/histogram/histogram_section.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include <imgui.h>

#include "application/session/executor.h"
#include "common/text_key.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/panels/layers/panel_memory.h"
#include "desktop/panels/nodes/histogram/histogram_texts.h"
#include "desktop/panels/nodes/histogram_underlay.h"
#include "desktop/panels/nodes/plugin_text.h"
#include "engine/composition/derivation.h"
#include "engine/document/document.h"
#include "engine/native_backend.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop::nodes {
namespace {

// Both tables are indexed by the enum's number, so their order must follow HistogramSource and
// HistogramGraphView. They hold keys, which pass through compositing_text when drawn.
constexpr const char* source_labels[] = {tr_key("Visible Composite"), tr_key("Raw Active Layer"),
                                         tr_key("Published Graph Node")};
constexpr const char* view_labels[] = {tr_key("Source Graph"), tr_key("Actual Composition")};

// Clears the message with the result, so an error from the former choice does not stay beside the
// new one.
void forget_result(HistogramPanelState& state) {
  state.result.reset();
  state.message.clear();
}

// A new document: nothing chosen, nothing kept.
void adopt_document(HistogramPanelState& state, std::uint64_t identity) {
  // The early return lets this run on every frame. The source, graph view and sample limit carry
  // over to the new document, and node_id may keep its old number because node_tag 0 means that no
  // node is chosen.
  if (state.document_identity == identity) return;
  state.document_identity = identity;
  state.result.reset();
  state.target.node_list.reset();
  state.target.node_tag = 0;
  state.target.input_index = 0;
  state.target.port = HistogramPort::input;
  state.structure_changed = false;
  state.message.clear();
}

void weak_line(const std::string& text) {
  ImGui::PushStyleColor(ImGuiCol_Text, ui::weak_text_colour());
  // The text goes through "%s" so that a percent sign in it is not read as a format.
  ImGui::TextWrapped("%s", text.c_str());
  ImGui::PopStyleColor();
}

// A contact blocks every source. The node source needs, besides its service, a target that
// resolves at the present identity and revision, so the button stays disabled until a usable port
// is chosen.
bool refresh_allowed(const HistogramPanelState& state, const HistogramSectionInputs& inputs) {
  if (inputs.facts.contact) return false;
  if (state.source != HistogramSource::node) return inputs.plane_service;
  return inputs.node_service &&
         resolve_histogram_node_target(state.target, inputs.facts.identity, inputs.facts.revision).has_value();
}

// A connected input 1 fed by node 7 reads "Input 1", a left arrow and "#7"; an unconnected one has
// a middle dot and the word for unconnected instead.
std::string input_row_text(const HistogramNodeInput& input) {
  const std::string head = std::string(compositing_text(tr_key("Input"))) + " " + std::to_string(input.index) + " ";
  if (input.connected) return head + "\u2190 #" + std::to_string(input.source_node_id);
  return head + "\u00b7 " + std::string(compositing_text(tr_key("Unconnected")));
}

// Edits the target in place and compares it with a copy taken on entry, so one test at the end
// covers every control and also what the list refresh does to these fields.
void show_node_block(HistogramPanelState& state, const HistogramSectionInputs& inputs) {
  HistogramNodeTarget& target = state.target;
  const HistogramNodeTarget before = target;
  const float width = ImGui::GetContentRegionAvail().x;
  ImGui::BeginDisabled(inputs.facts.contact);

  ImGui::TextUnformatted(compositing_text(tr_key("Graph View")));
  ImGui::SetNextItemWidth(width);
  if (ImGui::BeginCombo("##histogram-graph-view", compositing_text(view_labels[static_cast<int>(target.graph_view)]))) {
    for (int view = 0; view < 2; ++view)
      if (ImGui::Selectable(compositing_text(view_labels[view]), static_cast<int>(target.graph_view) == view))
        target.graph_view = static_cast<HistogramGraphView>(view);
    ImGui::EndCombo();
  }
  // This must follow the graph view control, because the list depends on the view just picked, and
  // precede the pointer below, because it may replace the list that the pointer refers to.
  refresh_histogram_node_list(state, inputs);

  const HistogramNodeList* list = target.node_list.get();
  // Null also when the chosen node is no longer in the list; the closed control then asks for a
  // node.
  const HistogramNodeEntry* chosen = list != nullptr && target.node_tag == 1 ? list->find(target.node_id) : nullptr;
  ImGui::TextUnformatted(compositing_text(tr_key("Node")));
  ImGui::SetNextItemWidth(width);
  const std::string closed =
      chosen != nullptr ? histogram_node_label(*chosen) : std::string(compositing_text(tr_key("Select a Node")));
  if (ImGui::BeginCombo("##histogram-node", closed.c_str())) {
    if (list != nullptr) {
      for (const HistogramNodeEntry& entry : list->entries) {
        // Two nodes may have the same label, and the node id keeps their rows apart for ImGui.
        ImGui::PushID(static_cast<int>(entry.node_id));
        if (ImGui::Selectable(histogram_node_label(entry).c_str(), chosen == &entry)) {
          target.node_tag = 1;
          target.node_id = entry.node_id;
          state.structure_changed = false;
          // A new node starts at its first listed input, or at its output when it has no inputs,
          // so the port left from the former node does not carry over.
          target.port = entry.inputs.empty() ? HistogramPort::output : HistogramPort::input;
          target.input_index = entry.inputs.empty() ? 0 : entry.inputs.front().index;
        }
        ImGui::PopID();
      }
    }
    ImGui::EndCombo();
  }
  // Looked up again because the rows above may have changed node_id in this frame; the port
  // controls would otherwise offer the former node's inputs.
  chosen = list != nullptr && target.node_tag == 1 ? list->find(target.node_id) : nullptr;

  ImGui::TextUnformatted(compositing_text(tr_key("Image Port")));
  ImGui::SetNextItemWidth(width);
  const bool output = target.port == HistogramPort::output;
  if (ImGui::BeginCombo("##histogram-port", compositing_text(output ? tr_key("Output") : tr_key("Input")))) {
    // Input cannot be picked without a chosen node that has inputs; Output stays open.
    ImGui::BeginDisabled(chosen == nullptr || chosen->inputs.empty());
    if (ImGui::Selectable(compositing_text(tr_key("Input")), !output)) target.port = HistogramPort::input;
    ImGui::EndDisabled();
    if (ImGui::Selectable(compositing_text(tr_key("Output")), output)) target.port = HistogramPort::output;
    ImGui::EndCombo();
  }
  if (target.port == HistogramPort::input) {
    ImGui::TextUnformatted(compositing_text(tr_key("Input Index")));
    ImGui::SetNextItemWidth(width);
    const std::string index_text =
        std::string(compositing_text(tr_key("Input"))) + " " + std::to_string(target.input_index);
    if (ImGui::BeginCombo("##histogram-input", index_text.c_str())) {
      if (chosen != nullptr) {
        for (const HistogramNodeInput& input : chosen->inputs) {
          ImGui::PushID(static_cast<int>(input.index));
          // Unconnected inputs are listed, so the indices stay visible, but they cannot be picked.
          ImGui::BeginDisabled(!input.connected);
          if (ImGui::Selectable(input_row_text(input).c_str(), target.input_index == input.index))
            target.input_index = input.index;
          ImGui::EndDisabled();
          ImGui::PopID();
        }
      }
      ImGui::EndCombo();
    }
  }
  // At most one hint shows, and a changed structure comes first because it explains why a
  // selection has to be made again. The port hint is held back during a contact.
  if (state.structure_changed)
    weak_line(std::string(compositing_text(tr_key("Graph structure changed. Select the node again."))));
  else if (target.node_tag != 1)
    weak_line(std::string(compositing_text(tr_key("Select a published image node to inspect."))));
  else if (!inputs.facts.contact && !resolve_histogram_node_target(target, inputs.facts.identity, inputs.facts.revision))
    weak_line(std::string(compositing_text(tr_key("Choose a connected image port."))));
  ImGui::TextWrapped("%s", static_cast<const char*>(compositing_text(
                               target.graph_view == HistogramGraphView::actual
                                   ? tr_key("Actual Composition includes generated masks and group strength.")
                                   : tr_key("Source declarations include disabled effects; masks and ancestor gates "
                                            "are excluded."))));
  ImGui::EndDisabled();

  // node_id counts only while a node is chosen, since its number means nothing under another tag.
  const bool changed = before.graph_view != target.graph_view || before.node_tag != target.node_tag ||
                       (target.node_tag == 1 && before.node_id != target.node_id) || before.port != target.port ||
                       before.input_index != target.input_index;
  if (changed) forget_result(state);
}

}  // namespace

// Creates the state on first use. The reference lasts only as long as the app keeps this object.
HistogramPanelState& histogram_panel_state(App& app) {
  if (!app.histogram_panel) app.histogram_panel = std::make_unique<HistogramPanelState>();
  return *app.histogram_panel;
}

// Returns null when there is no panel state or the result is out of date. The shared pointer keeps
// a result alive for its caller even if a refresh replaces it meanwhile.
std::shared_ptr<const HistogramResult> current_histogram_result(const HistogramPanelState* state,
                                                                const HistogramDocumentFacts& document) {
  if (state == nullptr || !histogram_result_is_current(*state, document)) return nullptr;
  return state->result;
}

std::shared_ptr<const HistogramResult> current_histogram_result(const App& app) {
  // Passes the raw pointer, so asking for a result does not create the panel state.
  return current_histogram_result(app.histogram_panel.get(), histogram_document_facts(app));
}

HistogramDocumentFacts histogram_document_facts(const App& app) {
  const application::PaintingSession& session = app.session();
  const engine::Document& document = session.document;
  HistogramDocumentFacts facts;
  facts.identity = document.identity;
  facts.revision = session.revision;
  // The active index can lie outside the records, as index 0 does when there are none;
  // active_layer_id then stays at its default.
  if (document.layers.active < document.layers.records.size())
    facts.active_layer_id = document.layers.records[document.layers.active].id;
  // A pending contact counts as much as an active one.
  facts.contact = !session.contact.idle();
  return facts;
}

// The document and node types are borrowed by pointer, while the facts are copies. The inputs are
// therefore meant for one pass of drawing and not for keeping.
HistogramSectionInputs histogram_section_inputs(const App& app) {
  const application::PaintingSession& session = app.session();
  HistogramSectionInputs inputs;
  inputs.document = &session.document;
  inputs.node_types = &app.node_descriptors;
  inputs.facts = histogram_document_facts(app);
  const auto compositor = application::find_session_compositor(session).backend;
  // Composite and layer queries depend on the session's compositor, node queries on the document's
  // own compositing backend, where either a histogram plan or compute is enough. One kind can be
  // available without the other.
  inputs.plane_service = compositor != nullptr && compositor->has_histogram_compute();
  const auto& backend = session.document.compositing.backend;
  inputs.node_service = backend != nullptr && (backend->has_histogram_plan() || backend->has_histogram_compute());
  return inputs;
}

void refresh_histogram_node_list(HistogramPanelState& state, const HistogramSectionInputs& inputs) {
  // During a contact the old list stays, even if it is out of date.
  if (inputs.facts.contact || inputs.document == nullptr) return;
  const HistogramNodeList* held = state.target.node_list.get();
  // All three stamps must agree. Switching the graph view alone rebuilds the list, although the
  // document has not changed.
  if (held != nullptr && held->document_identity == inputs.facts.identity &&
      held->document_revision == inputs.facts.revision && held->graph_view == state.target.graph_view)
    return;
  const engine::Document& document = *inputs.document;
  const bool actual = state.target.graph_view == HistogramGraphView::actual;
  // The actual view lists a snapshot derived from the whole document, the source view the graph as
  // it is stored.
  const engine::Graph graph = actual ? engine::document_graph_snapshot(document) : document.compositing.graph;
  auto list = std::make_shared<HistogramNodeList>(
      build_histogram_node_list(graph, document, state.target.graph_view, inputs.node_types));
  // Without these stamps the comparison above would not recognise the list, and it would be built
  // again on the next call.
  list->document_identity = inputs.facts.identity;
  list->document_revision = inputs.facts.revision;
  replace_histogram_node_list(state.target, state.structure_changed, std::move(list));
}

// Runs one query to its end and stores either a result or a message. A failed query drops the
// former result, but a node target that does not resolve returns before anything is sent and
// leaves result and message as they were.
void refresh_histogram(HistogramPanelState& state, const HistogramSectionInputs& inputs, const HistogramRunner& run) {
  adopt_document(state, inputs.facts.identity);
  HistogramRequest request;
  request.source = state.source;
  request.max_samples = state.max_samples;
  request.document_identity = inputs.facts.identity;
  request.document_revision = inputs.facts.revision;
  if (state.source == HistogramSource::layer) request.layer_id = inputs.facts.active_layer_id;
  if (state.source == HistogramSource::node) {
    // The list is brought up to date before resolving, because the target is resolved against the
    // present identity and revision.
    refresh_histogram_node_list(state, inputs);
    const auto resolved = resolve_histogram_node_target(state.target, inputs.facts.identity, inputs.facts.revision);
    if (!resolved) return;
    HistogramNodeScope node;
    node.graph_view = resolved->graph_view;
    node.node_id = resolved->node_id;
    node.port = resolved->port;
    // An output keeps no index, as the check of the answer demands. The resolved node and graph
    // flag stay at their defaults, since they are neither sent nor compared.
    if (resolved->is_input) node.input_index = resolved->input_index;
    request.node = node;
  }
  const auto answer = run(Action{"histogram.query", histogram_request_arguments(request), std::nullopt});
  const auto refuse = [&](const ActionError& error) {
    state.result.reset();
    state.message = action_error_text(error);
  };
  if (!answer.ok()) return refuse(answer.error());
  // The query can succeed and still carry no result member; this is refused here, before the
  // member is read.
  if (!answer.value().is_object() || !answer.value().contains("result"))
    return refuse(new_action_error("histogram_result", "Missing histogram result"));
  auto result = read_histogram_result(answer.value()["result"]);
  if (!result.ok()) return refuse(result.error());
  if (!histogram_result_matches(*result, request)) {
    state.result.reset();
    // This message is a translation key, translated only when the tooltip shows it.
    state.message = histogram_scope_mismatch;
    return;
  }
  // A new object is made instead of writing into the old one, so holders of the former result from
  // current_histogram_result see it unchanged.
  state.result = std::make_shared<const HistogramResult>(std::move(result).value());
  state.message.clear();
}

void show_histogram_section(HistogramPanelState& state, const HistogramSectionInputs& inputs,
                            const HistogramRunner& run) {
  // Adoption comes before the currency test, so a result of another document cannot affect the
  // header.
  adopt_document(state, inputs.facts.identity);
  const bool current = histogram_result_is_current(state, inputs.facts);
  // A contact takes precedence over the other headers. Without a result the plain title is used,
  // as there is nothing out of date to refresh.
  const char* header = inputs.facts.contact                 ? tr_key("Histogram (Paused)")
                       : state.result == nullptr || current ? tr_key("Histogram")
                                                            : tr_key("Histogram (Refresh)");
  ImGui::PushID("histogram");
  // Folds the 64-bit identity into the int that PushID takes, so that both halves count:
  // 0x100000002 becomes 2 xor 1, which is 3. ImGui keeps the open state by id, so each document
  // has its own, unless two identities fold to the same number.
  ImGui::PushID(static_cast<int>(inputs.facts.identity ^ (inputs.facts.identity >> 32)));
  // After "###" only the fixed part makes the id, so the section does not close when its title
  // changes to paused or refresh.
  const std::string label = std::string(compositing_text(header)) + "###histogram-header";
  const bool open = ImGui::CollapsingHeader(label.c_str());
  // Both ids are popped before the early return, which keeps ImGui's id stack balanced for a
  // closed section too.
  ImGui::PopID();
  ImGui::PopID();
  if (!open) return;

  ImGui::PushID("histogram-body");
  const float width = ImGui::GetContentRegionAvail().x;
  ImGui::TextUnformatted(compositing_text(tr_key("Histogram Source")));
  ImGui::SetNextItemWidth(width);
  ImGui::PushID(static_cast<int>(inputs.facts.identity));
  if (ImGui::BeginCombo("##histogram-source", compositing_text(source_labels[static_cast<int>(state.source)]))) {
    for (int source = 0; source < 3; ++source) {
      // Selectable also reports a click on the row already chosen; the second test keeps the
      // result in that case.
      if (ImGui::Selectable(compositing_text(source_labels[source]), static_cast<int>(state.source) == source) &&
          static_cast<int>(state.source) != source) {
        state.source = static_cast<HistogramSource>(source);
        forget_result(state);
      }
    }
    ImGui::EndCombo();
  }
  ImGui::PopID();
  if (state.source == HistogramSource::node) show_node_block(state, inputs);

  ImGui::TextUnformatted(compositing_text(tr_key("Maximum Samples")));
  ImGui::SetNextItemWidth(width);
  // DragInt works on an int, so the limit is edited in a copy and clamped to 1 to 65536, the range
  // read_histogram_result accepts. Unlike a new source, a new limit does not call forget_result.
  int samples = static_cast<int>(state.max_samples);
  if (ImGui::DragInt("##histogram-samples", &samples, 0.25f, 1, 65536, "%d", ImGuiSliderFlags_AlwaysClamp))
    state.max_samples = static_cast<std::uint32_t>(std::clamp(samples, 1, 65536));

  const bool service = state.source == HistogramSource::node ? inputs.node_service : inputs.plane_service;
  // Evaluated after the controls above, so a choice made in this frame already decides whether the
  // button works.
  ImGui::BeginDisabled(!refresh_allowed(state, inputs));
  if (ImGui::Button(compositing_text(tr_key("Refresh Histogram")))) refresh_histogram(state, inputs, run);
  ImGui::EndDisabled();

  // Asked again because a control or the refresh may have changed the state since the header was
  // drawn.
  const bool now_current = histogram_result_is_current(state, inputs.facts);
  // One line at most: a contact outranks a missing service, and that outranks an outdated result.
  if (inputs.facts.contact)
    weak_line(std::string(compositing_text(tr_key("Histogram refresh pauses while drawing."))));
  else if (!service)
    weak_line(std::string(compositing_text(tr_key("Histogram Unavailable"))));
  else if (state.result != nullptr && !now_current)
    weak_line(std::string(compositing_text(tr_key("Histogram changed. Refresh to update."))));
  if (!state.message.empty()) {
    ImGui::PushStyleColor(ImGuiCol_Text, ui::widget_style().warning_text);
    ImGui::TextUnformatted(compositing_text(tr_key("Histogram Unavailable")));
    ImGui::PopStyleColor();
    // The heading stays general, and the stored reason appears only on hovering over it.
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", translate_string(state.message).c_str());
  }
  // The figures stay visible with their revision even when they are out of date; only the plot
  // below requires a current result.
  if (const HistogramResult* result = state.result.get()) {
    ImGui::TextWrapped("%s", histogram_scope_title(*result).c_str());
    ImGui::TextWrapped("%s", histogram_sample_line(*result).c_str());
    ImGui::TextWrapped("%s", histogram_pixel_line(*result).c_str());
    weak_line(std::string(compositing_text(tr_key("Revision"))) + " " + std::to_string(result->revision));
    if (now_current) {
      // The width is kept at 1 or more, so a very narrow panel does not give an empty or negative
      // size.
      const ImVec2 size(std::max(ImGui::GetContentRegionAvail().x, 1.0f), 3 * ImGui::GetFrameHeight());
      // The position is taken before Dummy, which reserves the space and moves the cursor past it.
      const ImVec2 at = ImGui::GetCursorScreenPos();
      ImGui::Dummy(size);
      // The plot is skipped when scrolled out of view, while its space stays reserved. Index 3 is
      // the rgb channel.
      if (ImGui::IsItemVisible())
        draw_histogram_underlay(*ImGui::GetWindowDrawList(), at, ImVec2(at.x + size.x, at.y + size.y),
                                result->bins[3]);
    }
  }
  ImGui::TextWrapped("%s", static_cast<const char*>(
                               compositing_text(tr_key("Snapshots use published data; local drafts are not sampled."))));
  ImGui::PopID();
}

void show_histogram_panel(App& app) {
  // The section works on a copy, because the runner below acts on the whole app while the section
  // is still drawing. The copy is written back at the end and replaces whatever the app's panel
  // state holds by then.
  HistogramPanelState state = histogram_panel_state(app);
  const HistogramSectionInputs inputs = histogram_section_inputs(app);
  show_histogram_section(state, inputs, [&app](const Action& action) {
    auto answer = application::execute_action(app.session(), action, true);
    // The interface is refreshed whether or not the action succeeded, before the section reads the
    // answer.
    refresh_ui_after_action(app);
    return answer;
  });
  // The state is fetched afresh instead of through a reference held across the action, so it is
  // also created again if it is gone.
  histogram_panel_state(app) = std::move(state);
}

}  // namespace tavelu::desktop::nodes
