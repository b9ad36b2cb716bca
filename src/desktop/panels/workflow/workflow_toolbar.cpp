#include "desktop/panels/workflow/workflow_toolbar.h"

#include <imgui.h>

#include <algorithm>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "desktop/panels/layers/menu_drawing.h"
#include "desktop/panels/workflow/workflow_editor_model.h"
#include "desktop/panels/workflow/workflow_picker.h"
#include "i18n/tr.h"
#include "ui/widgets/fitted_controls.h"
#include "ui/widgets/string_input.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

constexpr float picker_search_width = 260;
constexpr float picker_list_height = 360;

// The row's controls in their order; a row too wide for the tab goes on in
// further lines, each control whole (one wider than the tab takes the
// tab's width and ends its text in "…").
class ToolbarFlow {
 public:
  ToolbarFlow(std::initializer_list<float> widths)
      : flow_(flow_row(std::span<const float>(widths.begin(), widths.size()), ImGui::GetContentRegionAvail().x,
                       ImGui::GetStyle().ItemSpacing.x)) {}
  // Goes to the next control's place; its width.
  float next() {
    if (!flow_.starts_line[item_]) ImGui::SameLine();
    return flow_.widths[item_++];
  }

 private:
  RowFlow flow_;
  std::size_t item_ = 0;
};

// A button that reacts to a primary click, drawn disabled when it cannot act.
bool row_button(ToolbarFlow& row, const char* label, bool enabled = true) {
  const float width = row.next();
  if (!enabled) ImGui::BeginDisabled();
  const bool clicked = ui::fitted_button(label, ImVec2(width, 0));
  if (!enabled) ImGui::EndDisabled();
  return clicked && enabled;
}

// As wide as the search field or the widest entry with room for the scroll
// bar, as high as the entries up to the list's limit and the room left
// below (at least one entry; never 0, which would fill the menu).
ImVec2 picker_list_size(const std::vector<std::string>& labels, float room) {
  const ImGuiStyle& style = ImGui::GetStyle();
  float widest = 0;
  for (const std::string& label : labels) widest = std::max(widest, ImGui::CalcTextSize(label.c_str()).x);
  const float width = std::max(picker_search_width, widest + 2 * style.FramePadding.x + style.ScrollbarSize);
  const auto rows = static_cast<float>(std::max<std::size_t>(labels.size(), 1));
  const float height = rows * ImGui::GetFrameHeight() + (rows - 1) * style.ItemSpacing.y;
  return ImVec2(width, std::max(std::min({height, picker_list_height, room}), ImGui::GetFrameHeight()));
}

}  // namespace

void show_workflow_toolbar(WorkflowToolbarRequests& toolbar) {
  WorkflowEditorState& state = toolbar.state;
  const i18n::TranslatedText add_label = tr("Add Plugin Node");
  const i18n::TranslatedText fit_label = tr("Fit Graph");
  const i18n::TranslatedText load_label = tr("Load Current");
  const i18n::TranslatedText validate_label = tr("Validate");
  const i18n::TranslatedText save_label = tr("Save Workflow");
  const i18n::TranslatedText atomic_label = tr("Atomic Document Changes");
  const i18n::TranslatedText run_label = tr("Run All Nodes");
  ToolbarFlow row{ui::button_width(add_label),      ui::button_width(fit_label),  ui::button_width(load_label),
                  ui::button_width(validate_label), ui::button_width(save_label), ui::check_box_width(atomic_label),
                  ui::button_width(run_label)};
  if (row_button(row, add_label)) ImGui::OpenPopup("workflow-node-picker");
  // The menu drops from its button in every frame it is open: the toolkit
  // would otherwise push a menu that reaches past the screen's bottom up
  // over the button and the row. Its list gets shorter instead, and near
  // the right edge the menu moves left, still below the row.
  ImGuiStorage* memory = ImGui::GetStateStorage();
  const ImGuiID width_key = ImGui::GetID("workflow-node-picker-width");
  if (ImGui::IsPopupOpen("workflow-node-picker")) {
    const ImGuiViewport* screen = ImGui::GetMainViewport();
    const float left = ImGui::GetItemRectMin().x;
    const float fitting = std::max(screen->WorkPos.x, screen->WorkPos.x + screen->WorkSize.x - memory->GetFloat(width_key));
    ImGui::SetNextWindowPos(ImVec2(std::min(left, fitting), ImGui::GetItemRectMax().y + ImGui::GetStyle().ItemSpacing.y),
                            ImGuiCond_Always);
  }
  if (ImGui::BeginPopup("workflow-node-picker")) {
    show_workflow_node_picker(state, toolbar.catalogue);
    memory->SetFloat(width_key, ImGui::GetWindowWidth());
    ImGui::EndPopup();
  }
  if (row_button(row, fit_label)) state.fit_requested = true;
  if (row_button(row, load_label))
    load_workflow_editor(state, toolbar.document_graph, toolbar.document_identity, toolbar.catalogue);
  if (row_button(row, validate_label)) toolbar.requests.validate = true;
  const bool may_store = !toolbar.requests.changed_externally;
  if (row_button(row, save_label, may_store)) toolbar.requests.save = true;
  row.next();
  bool atomic = !state.atomic_off;
  if (ui::fitted_check_box(atomic_label, &atomic)) state.atomic_off = !atomic;
  if (ImGui::IsItemHovered())
    ImGui::SetTooltip("%s",
                      static_cast<const char*>(tr("Roll back document changes if a node fails. File and UI effects are rejected.")));
  if (row_button(row, run_label, may_store)) {
    toolbar.requests.save = true;
    toolbar.requests.run = true;
  }
}

void show_workflow_node_picker(WorkflowEditorState& state, const application::NodeDescriptorMap& catalogue) {
  // The search takes the keyboard as the menu opens: what is typed then
  // searches, and reaches no shortcut of the canvas.
  if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
  ImGui::SetNextItemWidth(picker_search_width);
  ui::input_text_with_hint("##workflow-picker-search", tr("Search Actions, State and Plugins\u2026"),
                           state.picker_filter);
  const std::vector<const plugins::NodeTypeDescriptor*> entries = picker_entries(catalogue, state.picker_filter);
  std::vector<std::string> labels;
  labels.reserve(entries.size());
  for (const plugins::NodeTypeDescriptor* descriptor : entries)
    labels.push_back(workflow_node_title(*descriptor) + " \u00B7 " + descriptor->owner);
  const ImGuiViewport* screen = ImGui::GetMainViewport();
  const float room = screen->WorkPos.y + screen->WorkSize.y - ImGui::GetCursorScreenPos().y -
                     ImGui::GetStyle().WindowPadding.y;
  if (!ImGui::BeginChild("workflow-picker-list", picker_list_size(labels, room), false)) {
    ImGui::EndChild();
    return;
  }
  const plugins::NodeTypeDescriptor* picked = nullptr;
  for (std::size_t index = 0; index < entries.size(); ++index) {
    ImGui::PushID(entries[index]->id.c_str());
    if (ImGui::Button(labels[index].c_str())) picked = entries[index];
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", entries[index]->id.c_str());
    ImGui::PopID();
  }
  ImGui::EndChild();
  if (picked != nullptr) {
    add_picked_node(state, catalogue, *picked);
    ImGui::CloseCurrentPopup();
  }
}

}  // namespace tavelu::desktop
