// The review window's drawing; what its buttons do lives in merge_review.cpp.

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "desktop/app/app.h"
#include "desktop/canvas/canvas_widgets.h"
#include "desktop/frame/look.h"
#include "desktop/windows/canvas_dialogs/dialog_fields.h"
#include "desktop/windows/canvas_dialogs/dialog_window.h"
#include "desktop/windows/merge_review/merge_review.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

constexpr ImU32 warning_colour = IM_COL32(0xE8, 0xB0, 0x5A, 0xFF);

// Rounds to the nearest 1/32 of a pixel: 8.02 becomes 257 / 32 = 8.03125.
float snapped(float value) { return std::round(value * 32.0f) / 32.0f; }

void coloured_line(ImU32 colour, const std::string& text) {
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  // The text goes in as an argument, so a percent sign in it is not read as a format.
  ImGui::TextWrapped("%s", text.c_str());
  ImGui::PopStyleColor();
}

// One single line cut with an ellipsis, the whole text on hover.
void layer_line(const std::string& text, const std::string& hover) {
  const std::string shown = ellipsized(text, ImGui::GetContentRegionAvail().x);
  ImGui::TextUnformatted(shown.c_str());
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", hover.c_str());
}

// Takes the label as a key and translates it here; the value is printed as given.
void labelled(const char* label, const std::string& value) {
  ImGui::Text("%s: %s", static_cast<const char*>(tr(label)), value.c_str());
}

// The review's headings in the strong face.
void heading(const App& app, const char* text) {
  ImGui::PushFont(strong_font_id(app, app.applied_appearance.font_size));
  strong_line(text);
  ImGui::PopFont();
}

// Draws from the state without changing it. Staleness and contact are passed in by the caller,
// which reads them once before the window begins.
void show_body(const App& app, const MergeLayersDialogState& state, bool stale, bool busy) {
  const configuration::Appearance& look = app.applied_appearance;
  const MergePlan& plan = state.plan;
  heading(app, tr("Merge only the captured layers over transparency."));
  weak_line(tr("Unselected layers stay editable. The visible result may change where other layers intervene or "
               "blends depend on their backdrop."));
  ImGui::Dummy(ImVec2(0, snapped(look.section_spacing)));
  heading(app, (std::string(tr("Layers to Merge")) + " (" + std::to_string(plan.layer_ids.size()) + ")").c_str());
  for (std::uint64_t id : plan.layer_ids) {
    const std::string name = merge_review_layer_text(state, id);
    ImGui::PushID(static_cast<int>(id));
    // The hover text adds the id, which tells apart two layers of the same name.
    layer_line(name, name + " · #" + std::to_string(id));
    ImGui::PopID();
  }
  ImGui::Dummy(ImVec2(0, snapped(look.section_spacing)));
  labelled(tr_key("Destination"), merge_review_destination_text(state));
  weak_line(tr("Placed above the highest captured branch."));
  // The name comes from the copied layer names; if the plan's result id is not among them, the
  // line shows "#" and the id.
  labelled(tr_key("Result Layer"), merge_review_layer_text(state, plan.layer_id));
  weak_line((std::string(tr("Output Pixel Buffer")) + ": " + merge_review_buffer_text(plan.output_buffer_bytes)).c_str());
  if (plan.changes_stacking) coloured_line(warning_colour, std::string(tr("This selection changes stack placement when merged.")));
  if (!plan.consumed_hidden_ids.empty())
    coloured_line(warning_colour, std::string(tr("Hidden Captured Layers Will Be Removed")) + ": " +
                                      std::to_string(plan.consumed_hidden_ids.size()));
  if (ImGui::CollapsingHeader(tr("Plan Details"))) {
    labelled(tr_key("Insertion Slot"), std::to_string(plan.parent_index));
    labelled(tr_key("Intervening Unselected Layers"), std::to_string(plan.interleaved_unselected_ids.size()));
    int line = 0;
    for (const auto* ids : {&plan.interleaved_unselected_ids, &plan.consumed_hidden_ids})
      for (std::uint64_t id : *ids) {
        const std::string name = merge_review_layer_text(state, id);
        // A running number serves as the ImGui id across both lists, so a layer that stands in
        // both still gets two different ids.
        ImGui::PushID(++line);
        layer_line(name, name);
        ImGui::PopID();
      }
  }
  if (stale) coloured_line(warning_colour, std::string(tr(stale_merge_plan_text)));
  if (busy) weak_line(tr("Finish the current contact before merging selected layers."));
  // Errors set by the review itself are untranslated keys, hence the tr at this point.
  if (!state.error.empty()) error_line(tr(state.error));
}

// Measures all three labels before placing any, since the choice between one row and a stack
// depends on their total width. Clicks are only recorded here; settle_merge_review acts on them
// after the window has ended.
MergeReviewClicks show_buttons(const configuration::Appearance& look, bool merge_enabled) {
  MergeReviewClicks clicks;
  // The vertical spacing of 6 is the one merge_review_size reserves for the separator; change both
  // together.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 6));
  ImGui::Separator();
  ImGui::PopStyleVar();
  const float h = look.control_height;
  // Labels, minimum widths, sizes and flags share one index: 0 refresh, 1 cancel, 2 merge. The
  // disabled test below relies on Merge being 2.
  const char* labels[3] = {tr_key("Refresh Plan"), tr_key("Cancel"), tr_key("Merge Selected Layers")};
  const float minimum[3] = {4 * h, 3 * h, 6 * h};
  ImVec2 sizes[3];
  float sum = 0;
  const ImVec2 padding = ImGui::GetStyle().FramePadding;
  for (int i = 0; i < 3; ++i) {
    const ImVec2 text = ImGui::CalcTextSize(tr(labels[i]));
    // A long translation widens its button. With h = 30 and padding 6, Refresh Plan is at least
    // 120 wide, but a label of 130 makes it 142.
    sizes[i] = ImVec2(std::ceil(std::max(minimum[i], text.x + 2 * padding.x)), std::ceil(std::max(h, text.y + 2 * padding.y)));
    sum += sizes[i].x;
  }
  const float available = ImGui::GetContentRegionAvail().x;
  // Three buttons have two gaps. Widths of 120, 90 and 180 with a spacing of 8 need 406; at 405
  // the buttons are stacked, each as wide as the window's content.
  const bool one_row = available >= sum + 2 * ImGui::GetStyle().ItemSpacing.x;
  bool* flags[3] = {&clicks.refresh, &clicks.cancel, &clicks.merge};
  for (int i = 0; i < 3; ++i) {
    if (one_row && i > 0) ImGui::SameLine();
    const ImVec2 size = one_row ? sizes[i] : ImVec2(available, sizes[i].y);
    // Called for each button, with false where nothing is disabled, because every EndDisabled
    // needs its BeginDisabled.
    ImGui::BeginDisabled(i == 2 && !merge_enabled);
    if (ImGui::Button(tr(labels[i]), size)) *flags[i] = true;
    ImGui::EndDisabled();
  }
  return clicks;
}

}  // namespace

void run_merge_review_window(App& app) {
  if (!app.actions.dialogs.merge_layers) return;
  // The state is held locally for the frame and the app's slot emptied, so the review ends unless
  // the last line puts the state back.
  MergeLayersDialogState state = std::move(*app.actions.dialogs.merge_layers);
  app.actions.dialogs.merge_layers.reset();
  const bool stale = merge_review_stale(app, state);
  const bool busy = merge_review_busy(app);
  const configuration::Appearance& look = app.applied_appearance;
  DialogFrame frame;
  MergeReviewClicks clicks;
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const ImGuiStyle& style = ImGui::GetStyle();
  const DialogSize size = merge_review_size(look, viewport->WorkSize.x, viewport->WorkSize.y, style.WindowBorderSize,
                                            ImGui::GetFontSize() + 2 * style.FramePadding.y, style.ItemSpacing.y);
  if (begin_canvas_dialog(tr_key("Merge Selected Layers"), "###merge-selected-review", size,
                          DialogPlacement::top_centred, look, frame)) {
    show_body(app, state, stale, busy);
    // The body is closed before the buttons are drawn, so they stand in the row below it that the
    // size calculation left free.
    end_canvas_dialog_body(look);
    clicks = show_buttons(look, merge_review_can_merge(app, state));
    ImGui::End();
  } else {
    end_collapsed_canvas_dialog();
  }
  // A frame reported as no longer open counts as Cancel, so that way out goes through
  // settle_merge_review too.
  clicks.cancel = clicks.cancel || !frame.open;
  // Runs after the window has ended, so a merge and the interface refresh it causes do not happen
  // halfway through drawing it.
  if (settle_merge_review(app, state, clicks)) app.actions.dialogs.merge_layers = std::move(state);
}

}  // namespace tavelu::desktop
