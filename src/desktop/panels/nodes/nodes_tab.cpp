/*
 * Runs one frame of the Nodes tab: it brings the working graph up to date, draws the toolbar and
 * the graph editor, then applies what was asked for. The tab's state is moved out of the app into
 * a local for the frame and moved back before each return. Menus and node controls change the
 * draft at once, but changes to the document are only collected, as a toolbar flag and a list of
 * pending actions, and run after the editor has been drawn. While the document has changed behind
 * the tab, neither is run.
 */
#include "desktop/panels/nodes/nodes_tab.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include <imgui.h>
#include <imgui_internal.h>

#include "application/session/executor.h"
#include "common/text_key.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/panels/nodes/composition/composition_view.h"
#include "desktop/panels/nodes/graph_editor.h"
#include "desktop/panels/nodes/histogram/histogram_section.h"
#include "desktop/panels/nodes/nodes_apply.h"
#include "desktop/panels/nodes/panel_text.h"
#include "desktop/panels/nodes/plugin_text.h"
#include "desktop/panels/nodes/stack_rules.h"
#include "desktop/panels/panel_blend_modes.h"
#include "desktop/panels/nodes/working_graph.h"
#include "engine/groups/group_tree.h"
#include "engine/native_backend.h"
#include "ui/node_graph/editor.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop::nodes {
namespace {

// Reads the session anew on each call and keeps no copies. The apply functions depend on that:
// after run() they ask for the graph and generation again and must get the new ones.
class SessionDocument final : public NodesDocument {
 public:
  explicit SessionDocument(App& app) : app_(app) {}
  std::uint64_t identity() const override { return app_.session().document.identity; }
  std::uint64_t revision() const override { return app_.session().revision; }
  std::uint64_t composition_generation() const override { return app_.session().document.compositing.generation; }
  const engine::Graph& graph() const override { return app_.session().document.compositing.graph; }
  Result<json::Value> run(const Action& action) override {
    auto answer = application::execute_action(app_.session(), action, true);
    // Done after a failed action too, and before the answer is returned, so the inherited empty
    // refresh() is enough here.
    refresh_ui_after_action(app_);
    return answer;
  }

 private:
  App& app_;
};

std::vector<std::uint32_t> layer_blend_modes(const engine::Document& document) {
  std::vector<std::uint32_t> modes;
  modes.reserve(document.layers.rasters.size());
  for (const engine::Raster& raster : document.layers.rasters) modes.push_back(raster.blend_mode);
  return modes;
}

// With rebuild set the draft is made anew from the layers; without it the document's current graph
// is loaded. Both replace the draft in the state.
void reload(NodesTabState& state, const engine::Document& document, bool rebuild,
            const application::NodeDescriptorMap& types) {
  const std::vector<std::uint32_t> modes = layer_blend_modes(document);
  load_working_graph(state,
                     WorkingGraphSource{document.compositing.graph, modes, document.identity,
                                        document.compositing.generation},
                     rebuild, &types);
}

bool has_structure(const App& app) {
  const engine::Document& document = app.session().document;
  // The rule graph.set and the state checks hold to (a tree of layers alone
  // allows a free graph); raster masks need the linked graph as well.
  return engine::tree_composites_items(document.layers.groups) || application::document_has_raster_masks(document);
}

void weak_wrapped(const char* english) {
  ImGui::PushStyleColor(ImGuiCol_Text, ui::weak_text_colour());
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(compositing_text(english));
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
}

void separator() {
  ImGui::Dummy(ImVec2(0, 3));
  ImGui::Separator();
  ImGui::Dummy(ImVec2(0, 3));
}

// The size each node of the working graph was last drawn at, by graph id.
std::map<std::uint32_t, ImVec2> drawn_node_sizes(const NodesTabState& state) {
  // Sizes come from the frames last drawn under the stored editor id. Nodes deleted since are
  // skipped, and a node not drawn yet has no entry, so callers must cope with missing ids.
  std::map<std::uint32_t, ImVec2> sizes;
  for (const ui::node_graph::DrawnFrame& frame : ui::node_graph::node_graph_frames(state.editor_id))
    if (state.widget.contains(frame.node)) sizes[state.widget[frame.node].id] = frame.size;
  return sizes;
}

// The first two members tell the toolbar what the document allows; the last is its answer, acted
// on after the graph is drawn.
struct Toolbar {
  bool structure = false;
  bool changed_externally = false;
  bool apply_requested = false;
};

void show_graph_options_menu(NodesTabState& state, const engine::Document& document,
                             const application::NodeDescriptorMap& types, Toolbar& toolbar) {
  if (state.linked) {
    // Groups and raster masks need the linked graph, so the way to a free graph is closed while
    // the document has them.
    ImGui::BeginDisabled(toolbar.structure);
    if (ImGui::MenuItem(compositing_text(tr_key("Switch to Free Compositing")))) state.linked = false;
    ImGui::EndDisabled();
    if (toolbar.structure && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
      ImGui::SetTooltip("%s", static_cast<const char*>(compositing_text(tr_key("Groups require linked layer filters."))));
    if (ImGui::MenuItem(compositing_text(tr_key("Arrange Stack")))) {
      // The view is fitted only when the stack was really rearranged.
      if (arrange_working_stack(state, document.layers.rasters.size(), drawn_node_sizes(state)))
        state.fit_requested = true;
    }
  }
  // Takes effect at once and drops unsent edits, unlike the Apply button, which only leaves a
  // flag.
  if (ImGui::MenuItem(compositing_text(tr_key("Rebuild from Layers")))) reload(state, document, true, types);
  if (ImGui::IsItemHovered())
    ImGui::SetTooltip("%s", static_cast<const char*>(compositing_text(
                                tr_key("Free Compositing uses explicit connections. Rebuild from Layers replaces this "
                                       "draft and its effects."))));
  if (ImGui::MenuItem(compositing_text(tr_key("Load Current")))) reload(state, document, false, types);
  separator();
  // Only the label depends on the structure; both name the same flag.
  ui::check_box(toolbar.structure ? compositing_text(tr_key("Layer Filters Enabled"))
                                    : compositing_text(tr_key("Node Compositing")),
                  &state.graph_enabled);
}

void show_nodes_toolbar(NodesTabState& state, const engine::Document& document,
                        const application::NodeDescriptorMap& types, NodesViewerContext& context, Toolbar& toolbar) {
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(state.linked ? compositing_text(tr_key("Linked Layer Stack"))
                                      : compositing_text(tr_key("Free Compositing")));
  ImGui::SameLine();
  // OpenPopup and BeginPopup have to run at the same level of the ID stack for the name to match.
  if (ImGui::Button(compositing_text(tr_key("Graph Options")))) ImGui::OpenPopup("graph-options");
  if (ImGui::BeginPopup("graph-options")) {
    show_graph_options_menu(state, document, types, toolbar);
    ImGui::EndPopup();
  }
  if (!state.linked) {
    ImGui::SameLine();
    if (ImGui::Button(compositing_text(tr_key("Add Node")))) ImGui::OpenPopup("add-node");
    if (ImGui::BeginPopup("add-node")) {
      show_add_node_menu(state.widget, ImVec2(80, 80), context);
      ImGui::EndPopup();
    }
  }
  ImGui::SameLine();
  if (ImGui::Button(compositing_text(tr_key("Fit Graph")))) state.fit_requested = true;
  if (ImGui::IsItemHovered())
    ImGui::SetTooltip("%s", static_cast<const char*>(compositing_text(tr_key(
                                "Drag nodes \u00b7 Ctrl+scroll to zoom \u00b7 Double-click to center \u00b7 Right-click "
                                "for filters"))));
  ImGui::SameLine();
  ImGui::BeginDisabled(toolbar.changed_externally);
  // Only noted here, so edits made in the graph later in this same frame are part of what is
  // applied.
  if (ImGui::Button(compositing_text(tr_key("Apply to Canvas")))) toolbar.apply_requested = true;
  ImGui::EndDisabled();
  ImGui::SameLine();
  ui::check_box(compositing_text(tr_key("Live Preview")), &state.live_preview);
}

// The curves body's rows at their widest, at the node width, for a fit
// before it is drawn.
float estimate_curves_height(float node_width, const configuration::Appearance& look) {
  const float spacing = ImGui::GetStyle().ItemSpacing.y;
  const float button_margins = 2 * ImGui::GetStyle().FramePadding.y;
  // Measures at the width the text will wrap to and adds the gap that follows the row.
  const auto text = [&](const char* english) { return measure_panel_text(english, node_width) + spacing; };
  const auto wrapped = [&](const std::string& shown) {
    return ImGui::CalcTextSize(shown.c_str(), nullptr, false, std::max(node_width, 1.0f)).y + spacing;
  };
  const float control = std::max(look.control_height, ImGui::GetFrameHeight()) + spacing;
  float sum = 0;
  // The channel and interpolation pickers, the point's two fields.
  sum += text(tr_key("Channel")) + text(tr_key("Interpolation")) + text(tr_key("Input")) + text(tr_key("Output"));
  // One control for each of the two pickers and two fields named above; the gap is already part of
  // the control's height.
  sum += 4 * control + wrapped("255");
  // The plot is as high as the node is wide, up to eight controls: at a width of 168 and a control
  // of 30 the limit is 240, so 168 counts.
  sum += spacing + std::min(8 * control, node_width);
  sum += wrapped(tr_format("Control Points {}/32", {32}));
  // All messages are added, although they need not show together, so that the estimate is an upper
  // bound.
  for (const char* message : {tr_key("Invalid Control Points"), tr_key("Curve preview pauses while drawing."),
                              tr_key("Curve Preview Unavailable")})
    sum += text(message);
  for (const char* button : {tr_key("Remove Point"), tr_key("Reset Curve"), tr_key("Reset All Curves")})
    sum += text(button) + button_margins;
  // One title is counted, the tallest of the four once wrapped, with the largest 32-bit number as
  // its widest ending.
  float title = 0;
  for (const char* scope :
       {tr_key("Source Input"), tr_key("Source Output"), tr_key("Actual Input"), tr_key("Actual Output")})
    title = std::max(title, wrapped(std::string(compositing_text(tr_key("Sampled"))) + " \u00b7 " +
                                    std::string(compositing_text(scope)) + " #4294967295"));
  sum += title + text(tr_key("Click to add a point. Drag to move. Right-click to remove."));
  return std::ceil(sum);
}

}  // namespace

void show_nodes_tab(App& app, ui::RepaintRequests* repaints) {
  if (!app.nodes_tab) app.nodes_tab = std::make_unique<NodesTabState>();
  // The app is left with a default state for the length of the frame. Every way out of this
  // function has to move the local back, or the draft and its settings are lost.
  NodesTabState state = std::exchange(*app.nodes_tab, NodesTabState{});
  SessionDocument session_document(app);
  const engine::Document& document = app.session().document;
  const application::NodeDescriptorMap& types = app.node_descriptors;

  // Another document drops the whole state, draft included; only the Live Preview choice is
  // carried over.
  if (state.document_identity != document.identity) {
    const bool live_preview = state.live_preview;
    state = NodesTabState{};
    state.live_preview = live_preview;
    reload(state, document, false, types);
  }
  const bool structure = has_structure(app);
  // The view switches by itself only in the frame in which structure first appears, and after that
  // the user's choice stands. When the structure goes away the flag is cleared, so its return
  // switches again.
  if (structure && !state.groups_seen) {
    state.view = NodesView::actual_composition;
    state.groups_seen = true;
  } else {
    state.groups_seen = structure;
  }
  if (structure) {
    show_composition_view_switch(state.view);
    if (state.view == NodesView::actual_composition) {
      show_composition_view(state.composition_view, app);
      *app.nodes_tab = std::move(state);
      // Nothing below runs in this view, so Live Preview neither watches for edits nor applies
      // while it is open.
      return;
    }
    weak_wrapped(application::document_has_adjustment_items(document)
                     ? tr_key("Layer Filters edits raster effects. Adjustment layers are shown in Actual Composition.")
                     : tr_key("Layer Filters edits individual source effects. Group composition is shown in Actual "
                              "Composition."));
  }

  // When the draft still equals what was last applied there is nothing to lose, and the new graph
  // is loaded silently. Otherwise the draft is kept, and the warning leaves the choice to the
  // user.
  if (graph_changed_externally(state, session_document)) {
    const engine::Graph working = working_graph_from_widget(state);
    if (state.applied_graph && engine::compositing_graph_eq(*state.applied_graph, working)) {
      reload(state, document, false, types);
      // Following a change from outside should not move the user's view.
      state.fit_requested = false;
    }
  }
  // Asked again because the reload above may have settled the difference.
  const bool changed_externally = graph_changed_externally(state, session_document);

  const configuration::Appearance& look = app.settings.ui;
  NodesViewerContext context;
  context.node_types = &types;
  context.layer_count = document.layers.rasters.size();
  // Without a document the linked layer nodes show a notice instead of controls, so no request can
  // be queued from a stale index.
  context.document = changed_externally ? nullptr : &document;
  context.node_width = 12.0f * look.font_size;
  context.blend_modes = supported_blend_mode_mask(document);
  const float font = look.font_size;
  const float control = look.control_height;
  const float spacing = look.item_spacing;
  const float section = look.section_spacing;
  // A row is never lower than one and a half lines of text: font 14 needs 21, so a control height
  // of 24 decides.
  const float row = std::max(control, 1.5f * font);
  // With font 14, control 24, spacing 6 and section 10 this is 329 + 312 + 114 + 40 = 795. These
  // heights follow the rows of the editors, so adding a row there means changing them here.
  context.levels_height = 23.5f * font + 13 * control + 19 * spacing + 4 * section;
  context.hsl_height = 8 * font + 6 * spacing + 4 * row + section;
  context.quantization_height = 2 * font + 4 * spacing + 3 * row + section;
  context.linked = state.linked;
  context.backdrop_mixing = document.compositing.backend && document.compositing.backend->supports_backdrop_mixing();
  context.contact_active = !app.session().contact.idle();
  context.histogram_result = current_histogram_result(app);

  Toolbar toolbar{structure, changed_externally, false};
  show_nodes_toolbar(state, document, types, context, toolbar);
  weak_wrapped(state.linked
                   ? tr_key("Layer edits keep this chain synchronized. Right-click a layer or filter to insert an effect.")
                   : tr_key("Free Compositing uses explicit connections. Rebuild from Layers replaces this draft and "
                            "its effects."));
  if (changed_externally) {
    ImGui::PushStyleColor(ImGuiCol_Text, ui::widget_style().warning_text);
    // A changed generation may come from the groups, so that message names them; with the same
    // generation only the graph can differ.
    ImGui::TextUnformatted(state.composition_generation != document.compositing.generation
                               ? compositing_text(tr_key("Graph or Groups Changed Externally; Use Load Current"))
                               : compositing_text(tr_key("Graph Changed Externally; Use Load Current")));
    ImGui::PopStyleColor();
  }
  if (!state.status.empty()) ImGui::TextWrapped("%s", static_cast<const char*>(i18n::tr(state.status)));
  if (document.display.render_error) {
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(235, 87, 87, 255));
    ImGui::TextWrapped("%s", translate_string(*document.display.render_error).c_str());
    ImGui::PopStyleColor();
  }
  separator();

  // Settings may change between a load and the toolbar's fit.
  context.fit_requested = state.fit_requested;
  context.linked = state.linked;
  // Measuring all these texts is needed for a fit alone, so other frames skip it.
  if (state.fit_requested) context.curves_height = estimate_curves_height(context.node_width, look);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const ImVec2 available = ImGui::GetContentRegionAvail();
  context.area_x = at.x;
  context.area_y = at.y;
  context.area_width = available.x;
  context.area_height = available.y;
  ImGui::PushID("document-nodes");
  // The document's identity is mixed in so that each document has its own editor id and the view
  // of one is not reused for another.
  const ImGuiID editor_id = ImGui::GetID(static_cast<const void*>(nullptr)) ^
                            static_cast<ImGuiID>(document.identity * 0x9E3779B1u);
  ImGui::PopID();
  // Kept for the next frame's Arrange Stack, which looks up the drawn node sizes by this id.
  state.editor_id = editor_id;
  show_compositing_graph_editor(editor_id, state.widget, context);

  // A request lasts for one drawing of the graph; left set, it would fit the view again every
  // frame.
  state.fit_requested = false;
  if (!context.message.empty()) state.status = context.message;
  const ui::Instant now = app.clock().now();
  // Read after the editor has run, so this frame's edits restart the delay at once.
  const engine::Graph working = working_graph_from_widget(state);
  note_structure_edit(state, working, now);
  const bool suppressed = live_preview_suppressed(context.contact_active, document.compositing.graph, working);
  // Live Preview raises the same flag as the button, so both take one path and at most one apply
  // runs in a frame.
  if (live_preview_due(state, changed_externally, suppressed, now)) toolbar.apply_requested = true;
  // A graph changed behind the tab waits for a reload, not for time.
  if (!changed_externally && live_preview_waiting(state, suppressed) && repaints != nullptr)
    repaints->request_repaint_after(live_preview_poll);
  // The graph goes first: after a successful apply the draft equals applied_graph, and the layer
  // edits' pipeline then holds the layer steps alone. Both functions check the document again
  // themselves, since the flag dates from before the drawing.
  if (toolbar.apply_requested && !changed_externally) apply_working_graph(state, session_document);
  if (!context.pending_actions.empty() && !changed_externally)
    run_layer_edits(state, session_document, context.pending_actions);
  *app.nodes_tab = std::move(state);
}

}  // namespace tavelu::desktop::nodes
